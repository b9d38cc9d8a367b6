# SPDX-License-Identifier: MIT
# The libFuzzer targets. The libraries are built with -fsanitize=fuzzer-no-link (see the fuzz
# preset); a target links libFuzzer's main as well.
set(CELLWARDEN_FUZZ_SECONDS 15 CACHE STRING "How long each fuzz test runs its target")

# cellwarden_fuzz_target(<name> SOURCES <file>... LIBRARIES <lib>...): the program fuzz_<name>,
# and a CTest entry that runs it on a scratch copy of the seeds in corpus/<name> beside it.
function(cellwarden_fuzz_target name)
  cmake_parse_arguments(PARSE_ARGV 1 fuzz "" "" "SOURCES;LIBRARIES")
  add_executable(fuzz_${name} ${fuzz_SOURCES})
  target_link_libraries(fuzz_${name} PRIVATE ${fuzz_LIBRARIES})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzzers)
  add_test(NAME fuzz_${name}
           COMMAND ${CMAKE_COMMAND} -DFUZZER=$<TARGET_FILE:fuzz_${name}>
                   -DSEEDS=${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name}
                   -DCORPUS=${PROJECT_BINARY_DIR}/corpus/${name}
                   -DARTIFACTS=${PROJECT_BINARY_DIR}/artifacts/${name}
                   -DSECONDS=${CELLWARDEN_FUZZ_SECONDS}
                   -P ${PROJECT_SOURCE_DIR}/cmake/run_fuzzer.cmake)
  math(EXPR timeout "${CELLWARDEN_FUZZ_SECONDS} + 120")
  set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT ${timeout})
endfunction()
