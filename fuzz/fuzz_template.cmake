# The reader's own sources are compiled into the target, so that they carry the fuzzer's
# coverage and the sanitizers.
set(zw_printing_reader
  ${PROJECT_SOURCE_DIR}/src/printing/TextMeasurer.cpp
  ${PROJECT_SOURCE_DIR}/src/printing/TemplateStream.cpp
  ${PROJECT_SOURCE_DIR}/src/printing/ReportControl.h
  ${PROJECT_SOURCE_DIR}/src/printing/ReportControl.cpp)
zw_add_fuzzer(fuzz_template SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_template.cpp ${zw_printing_reader}
  LIBS zw_platform_ui zw_platform_db Qt6::Widgets Qt6::PrintSupport)
