# Restoring the data folder from a backup archive and its checksum list.
zw_add_fuzzer(fuzz_backup SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_backup.cpp LIBS zw_shell)
