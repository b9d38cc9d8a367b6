# SPDX-License-Identifier: MIT
# CHANGELOG.md's newest entry is this release: its version must be the project's, and its date is
# CELLWARDEN_RELEASE_DATE, the date of the man pages, the AppStream release and, without git, of
# the package's files.
set(cellwarden_changelog ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${cellwarden_changelog})
file(STRINGS ${cellwarden_changelog} cellwarden_newest_release REGEX "^## " LIMIT_COUNT 1)
if(NOT cellwarden_newest_release MATCHES "^## ([0-9.]+) \\(([0-9]+-[0-9]+-[0-9]+)\\)$")
  message(FATAL_ERROR "CHANGELOG.md: the newest entry's heading '${cellwarden_newest_release}' "
                      "is not '## VERSION (YYYY-MM-DD)'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md's newest entry is ${CMAKE_MATCH_1}, the project's version "
                      "${PROJECT_VERSION}: each release has its entry")
endif()
set(CELLWARDEN_RELEASE_DATE ${CMAKE_MATCH_2})
