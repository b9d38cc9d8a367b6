# SPDX-License-Identifier: MIT
# cmake -DPROGRAM=<exe> -DLIMIT=<bytes> -P check_size.cmake
# Fails when the shipped (stripped) Windows program is larger than its limit.
cmake_minimum_required(VERSION 3.25)
file(SIZE ${PROGRAM} size)
if(size GREATER LIMIT)
  message(FATAL_ERROR "${PROGRAM} is ${size} bytes, more than the ${LIMIT} allowed")
endif()
message(STATUS "${PROGRAM}: ${size} bytes, within ${LIMIT}")
