# SPDX-License-Identifier: MIT
# cmake -DFUZZER=<program> -DSEEDS=<dir> -DCORPUS=<dir> -DARTIFACTS=<dir> -DSECONDS=<n>
#       -P run_fuzzer.cmake
# Runs a libFuzzer target for SECONDS on CORPUS, which starts as a copy of the seeds: libFuzzer
# writes what it finds into its corpus, and the seeds in the repository must stay as they are.
# Fails on a crash, a leak, a timeout or a divergence from the target's reference model; what
# set it off is kept in ARTIFACTS.
cmake_minimum_required(VERSION 3.25)
foreach(variable FUZZER SEEDS CORPUS ARTIFACTS SECONDS)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "run_fuzzer.cmake needs -D${variable}=...")
  endif()
endforeach()

file(MAKE_DIRECTORY ${CORPUS} ${ARTIFACTS})
file(COPY ${SEEDS}/ DESTINATION ${CORPUS})

# Temporary files of the target go into a folder of this run on tmpfs, removed here even when
# the target dies before it can remove them itself.
string(RANDOM LENGTH 8 run)
if(IS_DIRECTORY /dev/shm)
  set(scratch /dev/shm/cellwarden-fuzz-${run})
else()
  set(scratch ${CORPUS}-tmp-${run})
endif()
file(MAKE_DIRECTORY ${scratch})
set(ENV{TMPDIR} ${scratch})

execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048
          -print_final_stats=1 -artifact_prefix=${ARTIFACTS}/ ${CORPUS}
  RESULT_VARIABLE result)
file(REMOVE_RECURSE ${scratch})
if(NOT result EQUAL 0)
  file(GLOB found ${ARTIFACTS}/*)
  message(FATAL_ERROR "${FUZZER} failed (${result}); reproduce with: ${FUZZER} ${found}")
endif()
