# SPDX-License-Identifier: MIT
# cellwarden_platform_sources(target <dir> name...): adds <dir>/<name>_<platform>.cpp for each name,
# so each subsystem names its backends once and the platform being built picks the files.
function(cellwarden_platform_sources target)
  foreach(name IN LISTS ARGN)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${name}_${CELLWARDEN_PLATFORM}.cpp)
  endforeach()
endfunction()
