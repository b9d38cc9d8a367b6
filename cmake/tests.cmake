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

# Two test programs: the unit tests, and the tests whose point is threads meeting (run under TSan too).
add_executable(cellwarden_unit_tests)
add_executable(cellwarden_thread_tests)
foreach(exe cellwarden_unit_tests cellwarden_thread_tests)
  target_link_libraries(${exe} PRIVATE cellwarden_testing GTest::gmock GTest::gtest_main)
  set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
endforeach()
if(CELLWARDEN_THREAD_TESTS_ONLY)
  set_target_properties(cellwarden_unit_tests PROPERTIES EXCLUDE_FROM_ALL ON)
endif()

function(cellwarden_unit_tests)
  target_sources(cellwarden_unit_tests PRIVATE ${ARGN})
endfunction()

function(cellwarden_thread_tests)
  target_sources(cellwarden_thread_tests PRIVATE ${ARGN})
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

# Registered once every source has been added (see the end of the top-level list file).
function(cellwarden_register_tests)
  set(exes cellwarden_thread_tests)
  if(NOT CELLWARDEN_THREAD_TESTS_ONLY)
    list(APPEND exes cellwarden_unit_tests)
  endif()
  foreach(exe IN LISTS exes)
    if(CMAKE_CROSSCOMPILING)
      # One CTest entry per program: every start of a Windows program under Wine costs a second.
      add_test(NAME ${exe} COMMAND ${exe})
      cellwarden_check_imports(${exe})
    else()
      gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST)
    endif()
  endforeach()
endfunction()
