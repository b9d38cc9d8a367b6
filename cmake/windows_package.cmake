# SPDX-License-Identifier: MIT
# `cpack -G ZIP` in a Windows build folder (make windows-zip): Cellwarden-<version>-win32.zip, or
# -win64, beside it. It holds a folder of that name with the stripped program, LICENSE.txt and
# README.txt, both with Windows line ends. The .debug file stays behind.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(cellwarden_windows_arch win64)
else()
  set(cellwarden_windows_arch win32)
endif()

set(cellwarden_package_texts ${PROJECT_BINARY_DIR}/package-texts)
# Not COPYONLY, which keeps the line ends; the licence holds no @ that could be replaced.
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${cellwarden_package_texts}/LICENSE.txt @ONLY
               NEWLINE_STYLE CRLF)
# The README's source begins with its licence line, which is the repository's, not the reader's.
set(cellwarden_readme ${PROJECT_SOURCE_DIR}/ui/resources/README-windows.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${cellwarden_readme})
file(READ ${cellwarden_readme} cellwarden_readme_text)
string(REGEX REPLACE "^SPDX-License-Identifier: [^\n]*\n" "" cellwarden_readme_text
       "${cellwarden_readme_text}")
file(CONFIGURE OUTPUT ${cellwarden_package_texts}/README.txt CONTENT "${cellwarden_readme_text}"
     @ONLY NEWLINE_STYLE CRLF)

install(TARGETS Cellwarden RUNTIME DESTINATION .)
install(FILES ${cellwarden_package_texts}/LICENSE.txt ${cellwarden_package_texts}/README.txt
        DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Cellwarden)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME Cellwarden-${PROJECT_VERSION}-${cellwarden_windows_arch})
include(CPack)
