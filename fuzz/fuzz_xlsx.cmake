zw_add_fuzzer(fuzz_xlsx SOURCES fuzz_xlsx.cpp FuzzInput.h LIBS zw_platform_excel)
