# SPDX-License-Identifier: MIT
# cmake -DWINDRES=<windres> -DPROGRAM=<exe> -DVERSION=<x.y> -P check_version_resource.cmake
# Fails unless the program's version resource, read back from the program, holds the version:
# the numbers Windows compares and the texts its file properties show.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${WINDRES} -i ${PROGRAM} -O rc OUTPUT_VARIABLE resources
                COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "." ", " numbers "${VERSION}")
string(REGEX MATCHALL "\\." dots "${VERSION}")
list(LENGTH dots dot_count)
foreach(missing RANGE ${dot_count} 2)
  string(APPEND numbers ", 0")
endforeach()
foreach(line "FILEVERSION ${numbers}" "PRODUCTVERSION ${numbers}"
             "VALUE \"FileVersion\", \"${VERSION}\"" "VALUE \"ProductVersion\", \"${VERSION}\"")
  string(FIND "${resources}" "${line}\n" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${PROGRAM}: no line '${line}' in its resources:\n${resources}")
  endif()
endforeach()
message(STATUS "${PROGRAM}: version ${VERSION} (${numbers}) in its version resource")
