# SPDX-License-Identifier: MIT
# A build for the Debian package (CELLWARDEN_PACKAGE_BUILD, the `package` preset): compiled and
# linked with the flags Debian gives its own packages, and reproducible, so that two builds of
# one commit in two folders give the same .deb byte for byte.
include(CheckCXXCompilerFlag)

# Every hardening feature dpkg-buildflags knows: stack protector, _FORTIFY_SOURCE=2, format
# checks, -z relro and -z now. It maps the folder it runs in to ".", so it runs in the sources.
function(cellwarden_dpkg_buildflags kind out)
  execute_process(COMMAND env DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get ${kind}
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE flags
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

cellwarden_dpkg_buildflags(CPPFLAGS cppflags)
cellwarden_dpkg_buildflags(CXXFLAGS cxxflags)
cellwarden_dpkg_buildflags(LDFLAGS ldflags)
add_compile_options(${cppflags} ${cxxflags})
add_link_options(${ldflags})

# What Debian 12's dpkg does not add yet and its compiler has: stack clash protection, and
# Intel's control-flow enforcement (CET) on x86.
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "cellwarden_has${flag}" has_flag)
  check_cxx_compiler_flag(${flag} ${has_flag})
  if(${has_flag})
    add_compile_options(${flag})
  endif()
endforeach()

# No folder of this build in what it makes: file names in macros (__FILE__) and in the debug
# information, from which the build id is computed, are given from the sources and the build
# folder. The last map that matches wins, so a build folder inside the sources maps as itself.
foreach(option -ffile-prefix-map -fmacro-prefix-map)
  add_compile_options(${option}=${PROJECT_SOURCE_DIR}=. ${option}=${PROJECT_BINARY_DIR}=build)
endforeach()

# The time of the build is the commit's: the package's file times and the archives' headers.
# Without git (sources from a tarball) it is the newest release's date in CHANGELOG.md.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(CELLWARDEN_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  # Only the sources' own checkout counts, not one they were copied into.
  execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} rev-parse --show-toplevel
                  OUTPUT_VARIABLE checkout OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  file(REAL_PATH "${PROJECT_SOURCE_DIR}" sources)
  if(checkout AND EXISTS "${checkout}")
    file(REAL_PATH "${checkout}" checkout)
  endif()
  if(checkout STREQUAL sources)
    execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                    OUTPUT_VARIABLE CELLWARDEN_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
  endif()
  if(NOT CELLWARDEN_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    execute_process(COMMAND date -u -d ${CELLWARDEN_RELEASE_DATE} +%s
                    OUTPUT_VARIABLE CELLWARDEN_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endif()
message(STATUS "Package build: SOURCE_DATE_EPOCH ${CELLWARDEN_SOURCE_DATE_EPOCH}")
