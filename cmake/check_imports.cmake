# SPDX-License-Identifier: MIT
# cmake -DOBJDUMP=<objdump> -DPROGRAM=<exe> -P check_imports.cmake
# Fails when a Windows program imports a DLL that Windows itself does not ship, such as mingw's
# libstdc++-6.dll or libwinpthread-1.dll: the program must run as one file on a bare system.
cmake_minimum_required(VERSION 3.25)
set(system_dlls
  advapi32 bcrypt cfgmgr32 comctl32 comdlg32 dwmapi gdi32 imm32 kernel32 msvcrt newdev ntdll ole32
  oleaut32 powrprof rpcrt4 setupapi shell32 shlwapi user32 uxtheme version winmm ws2_32)

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM}
                OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${PROGRAM} failed: ${result}")
endif()

string(REGEX MATCHALL "DLL Name: [^\r\n]+" lines "${dump}")
if(NOT lines)
  message(FATAL_ERROR "${PROGRAM}: no imported DLLs found; is this a Windows program?")
endif()
set(foreign "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^DLL Name: *" "" dll "${line}")
  string(STRIP "${dll}" dll)
  string(TOLOWER "${dll}" name)
  string(REGEX REPLACE "\\.dll$" "" name "${name}")
  if(NOT name IN_LIST system_dlls)
    list(APPEND foreign "${dll}")
  endif()
endforeach()
if(foreign)
  message(FATAL_ERROR "${PROGRAM} imports DLLs that are not part of Windows: ${foreign}")
endif()
message(STATUS "${PROGRAM}: imports only system DLLs")
