# SPDX-License-Identifier: MIT
include(GoogleTest)

if(CMAKE_CROSSCOMPILING)
  # Debian ships GoogleTest as source too; build it with the cross compiler.
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # It is not held to this project's warnings.
  get_directory_property(cellwarden_compile_options COMPILE_OPTIONS)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
  add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${cellwarden_compile_options}")
  # GoogleTest 1.12 names its targets GTest::... itself; older ones do not.
  foreach(lib gtest gmock gtest_main)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
else()
  find_package(GTest REQUIRED)
endif()

# Skips. A test that cannot run here names what is missing and skips: GTEST_SKIP() << "...", or a
# script prints it and exits 77 (a GoogleTest program linked with cellwarden_testing exits 77 when
# tests skipped and none failed). CTest reports exit code 77 as Skipped, and under CI=true as a
# failure. CI is read when the build folder is configured, which `make test` does on every run.
if("$ENV{CI}" STREQUAL "true")
  set(CELLWARDEN_SKIP_RETURN_CODE -1)  # none
else()
  set(CELLWARDEN_SKIP_RETURN_CODE 77)
endif()

function(cellwarden_settle_skips)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    set_tests_properties(${test} PROPERTIES SKIP_RETURN_CODE ${CELLWARDEN_SKIP_RETURN_CODE})
  endforeach()
endfunction()

# First in every folder that adds tests: at the folder's end its entries get the skip rule above,
# whatever they set themselves.
macro(cellwarden_test_folder)
  cmake_language(DEFER CALL cellwarden_settle_skips)
endmacro()
cellwarden_test_folder()

# GoogleTest's own main reports skipped tests as passed: a test program that links it gets
# cellwarden_testing's main in its place.
function(cellwarden_replace_gtest_main directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(libraries ${target} LINK_LIBRARIES)
    if(libraries MATCHES "(^|;)(GTest::gtest_main|gtest_main|GTest::Main)(;|$)")
      list(REMOVE_ITEM libraries GTest::gtest_main gtest_main GTest::Main)
      set_property(TARGET ${target} PROPERTY LINK_LIBRARIES cellwarden_testing ${libraries})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    cellwarden_replace_gtest_main(${subdirectory})
  endforeach()
endfunction()
cmake_language(DEFER CALL cellwarden_replace_gtest_main ${PROJECT_SOURCE_DIR})

# One CTest entry per test of a GoogleTest program, found when CTest runs.
function(cellwarden_discover_tests target)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
                       PROPERTIES SKIP_RETURN_CODE ${CELLWARDEN_SKIP_RETURN_CODE})
endfunction()

# cellwarden_test_program(<name> [SOURCES <file>...] [LIBRARIES <lib>...]
#                         [OUTPUT_DIRECTORY <dir>] [REGISTER]): a GoogleTest program with the
# fakes and the main of cellwarden_testing, built into tests/ of the build folder (or <dir>).
# REGISTER gives it its CTest entries (cellwarden_register_test_program); without it the caller
# adds them, as a test that runs inside a rig does.
function(cellwarden_test_program name)
  cmake_parse_arguments(PARSE_ARGV 1 program "REGISTER" "OUTPUT_DIRECTORY" "SOURCES;LIBRARIES")
  if(NOT program_OUTPUT_DIRECTORY)
    set(program_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  endif()
  add_executable(${name} ${program_SOURCES})
  target_link_libraries(${name} PRIVATE cellwarden_testing ${program_LIBRARIES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${program_OUTPUT_DIRECTORY})
  if(program_REGISTER)
    cellwarden_register_test_program(${name})
  endif()
endfunction()

# cellwarden_register_test_program(<name> [<argument>...]): on Linux one CTest entry per test; on
# Windows one entry per program, since every start of a Windows program under Wine costs a
# second, and a test that it imports only system DLLs.
function(cellwarden_register_test_program name)
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name} ${ARGN})
    cellwarden_check_imports(${name})
    # The ANSI code page 1252 whatever the caller's locale, and no sound device for Wine's
    # mixer whatever sound server the caller has, so that no test skips for the machine's sake.
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
      "LANG=en_US.UTF-8;LC_ALL=en_US.UTF-8;WINEDLLOVERRIDES=winepulse.drv,winealsa.drv,wineoss.drv=")
  else()
    cellwarden_discover_tests(${name})
  endif()
endfunction()

# Two test programs: the unit tests, and the tests whose point is threads meeting (run under TSan
# too). Each tests folder adds its sources and the libraries they test.
cellwarden_test_program(cellwarden_unit_tests)
cellwarden_test_program(cellwarden_thread_tests)
if(CELLWARDEN_THREAD_TESTS_ONLY)
  set_target_properties(cellwarden_unit_tests PROPERTIES EXCLUDE_FROM_ALL ON)
endif()

# cellwarden_test_sources(<program> <file>... [LIBRARIES <lib>...]): test sources for one of the
# two programs above, and the libraries they test.
function(cellwarden_test_sources program)
  cmake_parse_arguments(PARSE_ARGV 1 tests "" "" "LIBRARIES")
  target_sources(${program} PRIVATE ${tests_UNPARSED_ARGUMENTS})
  target_link_libraries(${program} PRIVATE ${tests_LIBRARIES})
endfunction()

# cellwarden_check_imports(target): a test that the Windows program imports only system DLLs.
function(cellwarden_check_imports target)
  add_test(NAME ${target}_imports
           COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DPROGRAM=$<TARGET_FILE:${target}>
                   -P ${PROJECT_SOURCE_DIR}/cmake/check_imports.cmake)
endfunction()

# cellwarden_check_size(target limit): a test that the Windows program, as shipped, is at most
# limit bytes.
function(cellwarden_check_size target limit)
  add_test(NAME ${target}_size
           COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DLIMIT=${limit}
                   -P ${PROJECT_SOURCE_DIR}/cmake/check_size.cmake)
endfunction()

# cellwarden_unit_tests_run_elsewhere(pattern...): Windows unit tests that need what the plain
# run lacks (a display, another code page) and have entries of their own; the plain run leaves
# them out rather than skipping them.
function(cellwarden_unit_tests_run_elsewhere)
  set_property(GLOBAL APPEND PROPERTY cellwarden_unit_tests_elsewhere ${ARGN})
endfunction()

# Registered once every source has been added (see the end of the top-level list file).
function(cellwarden_register_tests)
  set(exes cellwarden_thread_tests)
  if(NOT CELLWARDEN_THREAD_TESTS_ONLY)
    list(APPEND exes cellwarden_unit_tests)
  endif()
  get_property(elsewhere GLOBAL PROPERTY cellwarden_unit_tests_elsewhere)
  list(JOIN elsewhere ":" elsewhere)
  foreach(exe IN LISTS exes)
    set(filter "")
    if(CMAKE_CROSSCOMPILING AND exe STREQUAL "cellwarden_unit_tests" AND elsewhere)
      set(filter "--gtest_filter=-${elsewhere}")
    endif()
    cellwarden_register_test_program(${exe} ${filter})
  endforeach()
endfunction()
