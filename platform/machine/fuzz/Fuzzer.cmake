# The Info.plist reader's libFuzzer target, built from the reader's own sources when clang can build
# one (cmake/Fuzzing.cmake), and a short, fixed run of it in CTest over the seed corpus.
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/Fuzzing.cmake)
if(NOT WENDRIK_FUZZ_WORKS)
  message(STATUS "No clang with libFuzzer: infoplist_fuzzer is not built")
  return()
endif()

set(fuzzer "${CMAKE_CURRENT_BINARY_DIR}/fuzz/infoplist_fuzzer")
wendrik_fuzz_target(infoplist_fuzzer OUTPUT "${fuzzer}"
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/InfoPlistFuzzer.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/Bundles.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/src/FileRead.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/VolumePath.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/src/Profile.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/PlistNesting.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/src/LogText.cpp
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/include/machine/Machine.h ${CMAKE_CURRENT_SOURCE_DIR}/src/FileRead.h
          ${CMAKE_CURRENT_SOURCE_DIR}/src/PlistNesting.h
  FLAGS -I${CMAKE_CURRENT_SOURCE_DIR}/include -I${CMAKE_CURRENT_SOURCE_DIR}/src ${WENDRIK_MACHINE_PLIST_CFLAGS}
        ${WENDRIK_MACHINE_PLIST_LDFLAGS})

# New inputs go to a scratch folder of the build; the seeds stay as they are.
set(fuzzScratch "${CMAKE_CURRENT_BINARY_DIR}/fuzz/corpus")
file(MAKE_DIRECTORY "${fuzzScratch}")
add_test(NAME infoplist_fuzzer
         COMMAND "${fuzzer}" -runs=20000 -seed=1 -max_len=4096 "${fuzzScratch}" "${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus")
if(WENDRIK_TEST_ENVIRONMENT)
  set_tests_properties(infoplist_fuzzer PROPERTIES ENVIRONMENT "${WENDRIK_TEST_ENVIRONMENT}")
endif()
