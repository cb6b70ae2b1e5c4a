# The import run into the students, the staging store and an archive's details.
zw_add_fuzzer(fuzz_import SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_import.cpp LIBS zw_archives zw_records)
