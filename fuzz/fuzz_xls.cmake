# The workbook readers are instrumented too, so that libFuzzer sees their branches.
target_compile_options(zw_platform_excel PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
target_compile_options(zw_platform_db PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
zw_add_fuzzer(fuzz_xls SOURCES fuzz_xls.cpp FuzzInput.h LIBS zw_platform_excel)
