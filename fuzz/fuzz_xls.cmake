zw_add_fuzzer(fuzz_xls SOURCES fuzz_xls.cpp FuzzInput.h FuzzCells.h LIBS zw_platform_excel)
