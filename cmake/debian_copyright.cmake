# SPDX-License-Identifier: MIT
# cellwarden_debian_copyright(OUT): LICENSE as the package's copyright file, in Debian's
# machine-readable format (DEP-5), so that the licence's text is written once.
function(cellwarden_debian_copyright out)
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
  if(NOT licence MATCHES "^MIT License\n\nCopyright \\(c\\) ([^\n]+)\n\n(.*[^\n])\n*$")
    message(FATAL_ERROR "LICENSE: not the MIT licence's title, copyright line and text")
  endif()
  set(holder "${CMAKE_MATCH_1}")
  # In a field's continuation lines an empty line is " .".
  string(REPLACE "\n\n" "\n.\n" text "${CMAKE_MATCH_2}")
  string(REPLACE "\n" "\n " text "${text}")
  file(WRITE ${out} "\
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}
Upstream-Contact: ${CELLWARDEN_MAINTAINER}
Source: ${CELLWARDEN_HOMEPAGE}

Files: *
Copyright: ${holder}
License: MIT

License: MIT
 ${text}
")
endfunction()
