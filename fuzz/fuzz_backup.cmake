# The backup archive reader.
zw_add_fuzzer(fuzz_backup SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_backup.cpp LIBS zw_shell)
