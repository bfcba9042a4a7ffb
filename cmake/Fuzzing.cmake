# libFuzzer targets, built with clang beside the rest of the tree (whatever compiler that uses) when
# that clang links -fsanitize=fuzzer; WENDRIK_FUZZ_WORKS says whether it does.
#
#   wendrik_fuzz_target(<target> OUTPUT <executable> SOURCES <sources...>
#                       [DEPENDS <headers...>] [FLAGS <include folders, libraries...>])
#
# builds <executable> with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer (any finding
# ends the run), and a target of that name that is part of the whole build.
include_guard(GLOBAL)

if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(WENDRIK_FUZZ_CXX "${CMAKE_CXX_COMPILER}" CACHE FILEPATH "clang++ that builds the libFuzzer targets")
else()
  find_program(WENDRIK_FUZZ_CXX NAMES clang++ clang++-16 clang++-15 clang++-14
               DOC "clang++ that builds the libFuzzer targets")
endif()
if(WENDRIK_FUZZ_CXX AND NOT DEFINED WENDRIK_FUZZ_WORKS)
  set(probe "${CMAKE_BINARY_DIR}/fuzz_probe.cpp")
  file(WRITE "${probe}" "extern \"C\" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n")
  execute_process(COMMAND "${WENDRIK_FUZZ_CXX}" -fsanitize=fuzzer,address,undefined "${probe}"
                          -o "${CMAKE_BINARY_DIR}/fuzz_probe"
                  RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
  if(probe_result EQUAL 0)
    set(WENDRIK_FUZZ_WORKS ON CACHE INTERNAL "clang links libFuzzer targets")
  else()
    set(WENDRIK_FUZZ_WORKS OFF CACHE INTERNAL "clang links libFuzzer targets")
  endif()
endif()

function(wendrik_fuzz_target target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "OUTPUT" "SOURCES;DEPENDS;FLAGS")
  add_custom_command(
    OUTPUT "${arg_OUTPUT}"
    COMMAND "${WENDRIK_FUZZ_CXX}" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
            ${arg_FLAGS} ${arg_SOURCES} -o "${arg_OUTPUT}"
    DEPENDS ${arg_SOURCES} ${arg_DEPENDS}
    COMMENT "Building the libFuzzer target ${target} with ${WENDRIK_FUZZ_CXX}"
    COMMAND_EXPAND_LISTS VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${arg_OUTPUT}")
endfunction()
