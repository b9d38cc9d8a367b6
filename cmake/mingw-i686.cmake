# SPDX-License-Identifier: MIT
# Cross-build for 32-bit Windows. The -posix compilers carry std::thread and std::mutex; the
# plain ones (win32 thread model) lack them in GCC 12.
set(CELLWARDEN_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
