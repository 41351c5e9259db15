# The fuzzing build (scripts/fuzz.sh): clang with libc++, every library compiled
# for libFuzzer's coverage and with AddressSanitizer and UBSan. Included before the
# libraries are defined so that they all get the same flags.
option(PELMORA_FUZZ "Build the libFuzzer programs of fuzz/ (clang with -stdlib=libc++ only)" OFF)
if(PELMORA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "PELMORA_FUZZ needs clang (libFuzzer); scripts/fuzz.sh configures it")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # fmt's compiled library is built against libstdc++, so it is used header-only here.
  add_compile_definitions(FMT_HEADER_ONLY)
endif()
