# The unit tests of the Windows build: GoogleTest and GoogleMock built from
# Debian's sources (googletest package, /usr/src/googletest) with the cross
# compiler, and every test program run under Wine, by ctest as by
# gtest_discover_tests.
set(QUILL_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest's sources, built with the cross compiler for the Windows tests")
if(NOT EXISTS "${QUILL_GTEST_SOURCE_DIR}/googletest/CMakeLists.txt")
  message(FATAL_ERROR "GoogleTest's sources are missing: apt-get install googletest")
endif()
find_program(QUILL_WINE wine)
if(NOT QUILL_WINE)
  message(FATAL_ERROR "the Windows tests run under Wine: apt-get install wine wine64")
endif()
# Debian's wine wrapper picks wine64 for a 64-bit program.
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILL_WINE})

# GoogleTest is not the program's own code: built as it comes, without the
# program's warnings, and not installed.
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${QUILL_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/third_party/googletest EXCLUDE_FROM_ALL)
foreach(t gtest gtest_main gmock gmock_main)
  target_compile_options(${t} PRIVATE -w)
  if(NOT TARGET GTest::${t})
    add_library(GTest::${t} ALIAS ${t})
  endif()
endforeach()
