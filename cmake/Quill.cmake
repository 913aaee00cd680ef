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
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QUILL_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
              ENVIRONMENT_MODIFICATION "QUILL_BIN_DIR=set:${CMAKE_BINARY_DIR}/bin")
  # The whole program again as an ordinary user (from root: as nobody).
  add_test(NAME ${T_NAME}_unprivileged
    COMMAND ${CMAKE_SOURCE_DIR}/tests/support/as_user.sh $<TARGET_FILE:${T_NAME}> --gtest_brief=1)
  set_tests_properties(${T_NAME}_unprivileged PROPERTIES
    ENVIRONMENT "QUILL_SOURCE_DIR=${CMAKE_SOURCE_DIR};QUILL_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
endfunction()
