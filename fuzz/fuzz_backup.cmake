# The backup archive reader. Its own sources are compiled into the target so that the fuzzer
# sees their coverage.
zw_add_fuzzer(fuzz_backup
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_backup.cpp
          ${PROJECT_SOURCE_DIR}/src/shell/ZWbackupUnit.cpp
          ${PROJECT_SOURCE_DIR}/src/shell/BackupBlocks.cpp
  LIBS zw_framework_data zw_platform_db ZLIB::ZLIB)
target_include_directories(fuzz_backup PRIVATE ${PROJECT_SOURCE_DIR}/src)
