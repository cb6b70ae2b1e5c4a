zw_add_fuzzer(fuzz_xlsx SOURCES fuzz_xlsx.cpp FuzzInput.h FuzzCells.h LIBS zw_platform_excel)
