# Helpers shared by the layers.

# The system's own code keeps every text as CP932 bytes: Japanese literals in
# the UTF-8 sources are turned into CP932 by the compiler. Code that includes
# Qt headers stays UTF-8 and must not use this.
function(quill_cp932 target)
  target_compile_options(${target} PRIVATE -fexec-charset=CP932)
endfunction()

# A GoogleTest program registered with CTest, one test case per CTest test.
# Usage: quill_test(NAME name SOURCES a.cc b.cc LIBS lib... [UTF8])
include(GoogleTest)
function(quill_test)
  cmake_parse_arguments(T "UTF8" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # g++ 12 at -O3 reports overlapping copies inside libstdc++'s own string
  # concatenation, which the tests use freely (GCC bug 105651).
  target_compile_options(${T_NAME} PRIVATE
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
  if(NOT T_UTF8)
    quill_cp932(${T_NAME})
  endif()
  # Under Wine the tests share the prefix's drive C (tests/support's
  # TempWorld): they take turns on it, and one that hangs (a window waiting
  # for a user) is stopped.
  set(extra)
  set(env "QUILL_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  if(WIN32)
    set(env "QUILL_TEST_SCRATCH_PREFIX=1")
    # The prefix ctest runs in is the tests' own (scripts/test.sh makes a
    # throw-away one): a test world may clear its drive C.
    set(extra RESOURCE_LOCK quill_drive_c TIMEOUT 120)
  endif()
  # Under Wine the tests are listed when ctest runs, in its Wine prefix, not
  # at build time in whatever prefix the build happens to see.
  set(mode)
  if(WIN32)
    set(mode DISCOVERY_MODE PRE_TEST)
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 ${mode}
    PROPERTIES ENVIRONMENT "${env}"
              ENVIRONMENT_MODIFICATION "QUILL_BIN_DIR=set:${CMAKE_BINARY_DIR}/bin" ${extra})
  quill_unprivileged_test(${T_NAME} $<TARGET_FILE:${T_NAME}> --gtest_brief=1)
endfunction()

# The unprivileged pass. Run by root (as CI runs), the tests would never meet
# a refused permission, so each test program runs a second time as nobody
# (uid 65534), as ${name}_unprivileged. Nobody need not reach the checkout,
# so those runs use a copy of the build and the sources in a folder of their
# own under /tmp (tests/support/unprivileged_copy.sh, a CTest fixture that
# makes the copy first and removes it last); tests/support/as_user.sh turns
# the paths into the copy's. Run by anybody else, the tests already run
# unprivileged and there is no such pass. Label: unprivileged.
# Windows has no such pass: its tests run under Wine, as whoever runs them.
if(NOT WIN32)
  execute_process(COMMAND id -u OUTPUT_VARIABLE _quill_uid OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
if(NOT WIN32 AND _quill_uid STREQUAL "0")
  set(QUILL_UNPRIVILEGED_PASS ON)
else()
  set(QUILL_UNPRIVILEGED_PASS OFF)
endif()

# Usage: quill_unprivileged_test(name COMMAND_AND_ARGUMENTS...), paths
# absolute, in the build or the source tree.
function(quill_unprivileged_test name)
  if(NOT QUILL_UNPRIVILEGED_PASS)
    return()
  endif()
  add_test(NAME ${name}_unprivileged COMMAND ${CMAKE_SOURCE_DIR}/tests/support/as_user.sh ${ARGN})
  set_tests_properties(${name}_unprivileged PROPERTIES
    ENVIRONMENT "QUILL_SOURCE_DIR=${CMAKE_SOURCE_DIR};QUILL_BUILD_DIR=${CMAKE_BINARY_DIR}"
    FIXTURES_REQUIRED quill_unprivileged_copy
    LABELS unprivileged)
endfunction()

# The fixture: the copy the unprivileged tests run from. Called once.
function(quill_unprivileged_fixture)
  if(NOT QUILL_UNPRIVILEGED_PASS)
    return()
  endif()
  set(copy ${CMAKE_SOURCE_DIR}/tests/support/unprivileged_copy.sh)
  add_test(NAME unprivileged_copy_make COMMAND ${copy} make ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  add_test(NAME unprivileged_copy_remove COMMAND ${copy} remove ${CMAKE_BINARY_DIR})
  set_tests_properties(unprivileged_copy_make PROPERTIES
    FIXTURES_SETUP quill_unprivileged_copy LABELS unprivileged)
  set_tests_properties(unprivileged_copy_remove PROPERTIES
    FIXTURES_CLEANUP quill_unprivileged_copy LABELS unprivileged)
endfunction()
