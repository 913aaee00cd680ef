# A clang build (the Release check and the fuzz build) compiles the system
# with clang, which has no execution character set but UTF-8. This lays out a
# copy of src/ in the build folder in which the sources of the layers that g++
# builds with -fexec-charset=CP932 carry their texts as CP932 escapes
# (cmake/cp932_escape.cc), so clang's programs hold the very bytes g++'s do.
# The copy is redone whenever a source changes (the files are configure
# dependencies).
#
# Sets QUILL_SOURCE_TREE to the copy.

set(_cp932_layers platform textio export dialog app)
set(_tree ${CMAKE_BINARY_DIR}/cp932src)
set(_tool ${CMAKE_BINARY_DIR}/cp932_escape)

if(NOT EXISTS ${_tool} OR ${CMAKE_SOURCE_DIR}/cmake/cp932_escape.cc IS_NEWER_THAN ${_tool})
  execute_process(
    COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -O1 -o ${_tool} ${CMAKE_SOURCE_DIR}/cmake/cp932_escape.cc
    RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "cannot build the CP932 escaper")
  endif()
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/cp932_escape.cc)

file(GLOB_RECURSE _files RELATIVE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/*)
foreach(_rel ${_files})
  set(_in ${CMAKE_SOURCE_DIR}/src/${_rel})
  set(_out ${_tree}/${_rel})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_in})
  if(EXISTS ${_out} AND NOT ${_in} IS_NEWER_THAN ${_out})
    continue()
  endif()
  get_filename_component(_dir ${_out} DIRECTORY)
  file(MAKE_DIRECTORY ${_dir})
  string(REGEX MATCH "^[^/]+" _layer ${_rel})
  get_filename_component(_ext ${_rel} EXT)
  if(_layer IN_LIST _cp932_layers AND (_ext STREQUAL ".h" OR _ext STREQUAL ".cc"))
    execute_process(COMMAND ${_tool} ${_in} ${_out} RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
      message(FATAL_ERROR "cannot escape ${_in}")
    endif()
  elseif(_rel MATCHES "CMakeLists.txt$")
    # The layers name the source root through CMAKE_SOURCE_DIR.
    file(READ ${_in} _text)
    string(REPLACE "\${CMAKE_SOURCE_DIR}/src" "${_tree}" _text "${_text}")
    file(WRITE ${_out} "${_text}")
  else()
    configure_file(${_in} ${_out} COPYONLY)
  endif()
endforeach()

set(QUILL_SOURCE_TREE ${_tree})
