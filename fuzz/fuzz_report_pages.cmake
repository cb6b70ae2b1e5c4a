# The report run time building pages from a template.
zw_add_fuzzer(fuzz_report_pages SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_report_pages.cpp LIBS zw_printing)
