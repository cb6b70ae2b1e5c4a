# zw_platform_excel is instrumented in fuzz_xls.cmake.
zw_add_fuzzer(fuzz_xlsx_sheet SOURCES fuzz_xlsx_sheet.cpp LIBS zw_platform_excel)
