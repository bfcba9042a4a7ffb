# Builds infoplist_fuzzer from the reader's own sources with clang's -fsanitize=fuzzer (plus address and undefined
# behaviour checks), whatever compiler builds the rest, and adds it to CTest as a short, fixed run.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(WENDRIK_FUZZ_CXX "${CMAKE_CXX_COMPILER}" CACHE FILEPATH "clang++ that builds the libFuzzer targets")
else()
  find_program(WENDRIK_FUZZ_CXX NAMES clang++ clang++-16 clang++-15 clang++-14
               DOC "clang++ that builds the libFuzzer targets")
endif()

if(WENDRIK_FUZZ_CXX AND NOT DEFINED WENDRIK_FUZZ_WORKS)
  set(probe "${CMAKE_CURRENT_BINARY_DIR}/fuzz-probe.cpp")
  file(WRITE "${probe}" "#include <cstddef>\n#include <cstdint>\n"
       "extern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")
  execute_process(COMMAND "${WENDRIK_FUZZ_CXX}" -fsanitize=fuzzer,address,undefined "${probe}"
                          -o "${CMAKE_CURRENT_BINARY_DIR}/fuzz-probe"
                  RESULT_VARIABLE probeResult OUTPUT_QUIET ERROR_QUIET)
  if(probeResult EQUAL 0)
    set(WENDRIK_FUZZ_WORKS ON CACHE INTERNAL "")
  else()
    set(WENDRIK_FUZZ_WORKS OFF CACHE INTERNAL "")
  endif()
endif()

if(NOT WENDRIK_FUZZ_WORKS)
  message(STATUS "No clang with libFuzzer: infoplist_fuzzer is not built")
  return()
endif()

set(fuzzer "${CMAKE_CURRENT_BINARY_DIR}/fuzz/infoplist_fuzzer")
set(fuzzSources
  ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/InfoPlistFuzzer.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/Bundles.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/FileRead.cpp)
add_custom_command(
  OUTPUT "${fuzzer}"
  COMMAND "${WENDRIK_FUZZ_CXX}" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
          -I${CMAKE_CURRENT_SOURCE_DIR}/include -I${CMAKE_CURRENT_SOURCE_DIR}/src ${WENDRIK_MACHINE_PLIST_CFLAGS}
          ${fuzzSources} ${WENDRIK_MACHINE_PLIST_LDFLAGS} -o "${fuzzer}"
  DEPENDS ${fuzzSources} ${CMAKE_CURRENT_SOURCE_DIR}/include/machine/Machine.h
          ${CMAKE_CURRENT_SOURCE_DIR}/src/FileRead.h
  COMMENT "Building the libFuzzer target infoplist_fuzzer with ${WENDRIK_FUZZ_CXX}"
  COMMAND_EXPAND_LISTS VERBATIM)
add_custom_target(infoplist_fuzzer ALL DEPENDS "${fuzzer}")

# New inputs go to a scratch folder of the build; the seeds stay as they are.
set(fuzzScratch "${CMAKE_CURRENT_BINARY_DIR}/fuzz/corpus")
file(MAKE_DIRECTORY "${fuzzScratch}")
add_test(NAME infoplist_fuzzer
         COMMAND "${fuzzer}" -runs=20000 -seed=1 -max_len=4096 "${fuzzScratch}"
                 "${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus")
if(WENDRIK_TEST_ENVIRONMENT)
  set_tests_properties(infoplist_fuzzer PROPERTIES ENVIRONMENT "${WENDRIK_TEST_ENVIRONMENT}")
endif()
