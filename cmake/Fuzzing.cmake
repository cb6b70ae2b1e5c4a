# Fuzzing builds: where the compiler knows -fsanitize=fuzzer (clang), every target of the tree is
# compiled with coverage and the address and undefined-behaviour sanitizers, and the fuzz targets
# under fuzz/ are built. With g++ (the normal build) nothing changes and they are skipped.
#   cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer")
check_cxx_source_compiles("
  #include <cstddef>
  #include <cstdint>
  extern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }" ZW_HAVE_LIBFUZZER)
unset(CMAKE_REQUIRED_FLAGS)
if(ZW_HAVE_LIBFUZZER)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
