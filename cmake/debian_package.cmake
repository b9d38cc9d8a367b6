# SPDX-License-Identifier: MIT
# `cpack -G DEB` in the build folder (make package): cellwarden_<version>_<arch>.deb beside it.
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE cellwarden_deb_arch
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT cellwarden_deb_arch)
  set(cellwarden_deb_arch amd64)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cellwarden)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${CELLWARDEN_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "guard a laptop battery against deep discharge")
# Debian shows the lines as they are: each within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "\
Cellwarden reads the battery voltage every five seconds and shows it in a
small window with the full-charge capacity and the time left. It raises its
alarm once the voltage falls below a minimum: a beep, a warning message and a
request to hibernate, as chosen. cellwarden-autostart starts it at login;
cellwarden-plot draws its voltage log.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME cellwarden_${PROJECT_VERSION}_${cellwarden_deb_arch}.deb)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${cellwarden_deb_arch})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${CELLWARDEN_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Besides the libraries: the window asks for Liberation Sans by name, as its layout fits its
# widths. cellwarden-plot alone runs on Python and matplotlib, which double what a minimal
# system installs: recommended, and named by the command where they are missing.
# On a Wayland session the window goes through XWayland, which the desktops that have a tray
# start themselves; so neither xwayland nor qt6-wayland is named (docs/desktops.md).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "python3, python3-matplotlib")
if(CELLWARDEN_PACKAGE_BUILD)
  # CPack dates every file and archive member at SOURCE_DATE_EPOCH when it is set as it runs.
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack_source_date.cmake)
  file(WRITE ${CPACK_PROJECT_CONFIG_FILE}
       "set(ENV{SOURCE_DATE_EPOCH} ${CELLWARDEN_SOURCE_DATE_EPOCH})\n")
endif()
include(CPack)
