# Test executables: GoogleTest from Debian. Natively, the installed libgtest; for Windows,
# built here from the source that Debian's googletest package installs under /usr/src.
# Each test executable is one CTest test (one process), never one process per case: under
# Wine every process start is expensive.

if(WIN32)
  if(NOT TARGET gtest)
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/_googletest EXCLUDE_FROM_ALL)
  endif()
  set(REELPACK_GTEST_LIBS gtest gtest_main)
  include(${CMAKE_CURRENT_LIST_DIR}/WineTests.cmake)
else()
  find_package(GTest REQUIRED)
  set(REELPACK_GTEST_LIBS GTest::gtest GTest::gtest_main)
endif()

# reelpack_add_test(NAME SOURCES ... LIBS ...)
function(reelpack_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${REELPACK_GTEST_LIBS})
  reelpack_warnings(${name})
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  if(WIN32)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine)
  endif()
endfunction()
