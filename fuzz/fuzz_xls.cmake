zw_add_fuzzer(fuzz_xls SOURCES fuzz_xls.cpp FuzzInput.h LIBS zw_platform_excel)
