# SPDX-License-Identifier: MIT
# Shared by the mingw toolchain files, which set CELLWARDEN_MINGW_TRIPLET first.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${CELLWARDEN_MINGW_TRIPLET})
set(CMAKE_C_COMPILER ${CELLWARDEN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CELLWARDEN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${CELLWARDEN_MINGW_TRIPLET}-windres)
set(CMAKE_OBJDUMP ${CELLWARDEN_MINGW_TRIPLET}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${CELLWARDEN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest starts the test programs under Wine, each build folder with a Wine prefix of its own.
get_filename_component(cellwarden_wine_run ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run.sh ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${cellwarden_wine_run} ${CMAKE_BINARY_DIR}/wineprefix)
