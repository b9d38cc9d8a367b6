# SPDX-License-Identifier: MIT
# Cross-build for 64-bit Windows; see mingw-i686.cmake.
set(CELLWARDEN_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
