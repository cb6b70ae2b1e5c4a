# The printing sources are compiled into the target, so that the run time and the cells it
# builds carry the fuzzer's coverage and the sanitizers.
file(GLOB zw_printing_sources ${PROJECT_SOURCE_DIR}/src/printing/*.cpp ${PROJECT_SOURCE_DIR}/src/printing/*.h)
zw_add_fuzzer(fuzz_report_pages SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_report_pages.cpp ${zw_printing_sources}
  LIBS zw_framework_forms zw_platform_ui zw_platform_db Qt6::Widgets Qt6::PrintSupport)
target_include_directories(fuzz_report_pages PRIVATE ${PROJECT_SOURCE_DIR}/src)
