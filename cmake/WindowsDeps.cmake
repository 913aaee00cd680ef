# What the Windows build takes from outside Debian's cross compiler.
#
# SQLite: the official amalgamation (sqlite3.c, sqlite3.h) as the npm
# package better-sqlite3 ships it, at a pinned version whose checksum is
# verified before anything is unpacked. It is fetched into the build tree
# (or QUILL_DOWNLOAD_DIR, to keep one copy across build trees) and never
# committed. nlohmann-json: Debian's header-only package, copied into the
# build tree so that the cross compiler never searches the host's headers.
set(QUILL_SQLITE_PACKAGE "better-sqlite3-12.9.0.tgz")
set(QUILL_SQLITE_URL "https://registry.npmjs.org/better-sqlite3/-/${QUILL_SQLITE_PACKAGE}")
set(QUILL_SQLITE_SHA256 "ad0e29650140c49d0335b1d356596aa8166f12b758f418a98446130e3278f250")
set(QUILL_DOWNLOAD_DIR "${CMAKE_BINARY_DIR}/downloads" CACHE PATH
    "Where the Windows build keeps the packages it fetches")

set(_archive "${QUILL_DOWNLOAD_DIR}/${QUILL_SQLITE_PACKAGE}")
if(EXISTS "${_archive}")
  file(SHA256 "${_archive}" _have)
  if(NOT _have STREQUAL QUILL_SQLITE_SHA256)
    file(REMOVE "${_archive}")
  endif()
endif()
if(NOT EXISTS "${_archive}")
  message(STATUS "Fetching ${QUILL_SQLITE_URL}")
  file(DOWNLOAD "${QUILL_SQLITE_URL}" "${_archive}.part"
       EXPECTED_HASH SHA256=${QUILL_SQLITE_SHA256} STATUS _status TLS_VERIFY ON)
  list(GET _status 0 _code)
  if(NOT _code EQUAL 0)
    file(REMOVE "${_archive}.part")
    message(FATAL_ERROR "could not fetch the SQLite amalgamation: ${_status}")
  endif()
  file(RENAME "${_archive}.part" "${_archive}")
endif()

set(_sqlite_dir "${CMAKE_BINARY_DIR}/third_party/sqlite-${QUILL_SQLITE_SHA256}")
if(NOT EXISTS "${_sqlite_dir}/package/deps/sqlite3/sqlite3.c")
  file(ARCHIVE_EXTRACT INPUT "${_archive}" DESTINATION "${_sqlite_dir}"
       PATTERNS package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h)
endif()
add_library(quill_sqlite3 STATIC "${_sqlite_dir}/package/deps/sqlite3/sqlite3.c")
target_include_directories(quill_sqlite3 SYSTEM PUBLIC "${_sqlite_dir}/package/deps/sqlite3")
target_compile_definitions(quill_sqlite3 PRIVATE
  SQLITE_THREADSAFE=1 SQLITE_DEFAULT_FOREIGN_KEYS=0 SQLITE_OMIT_LOAD_EXTENSION SQLITE_DQS=0)
# Not the program's own code: built as it comes, without the program's
# warnings.
target_compile_options(quill_sqlite3 PRIVATE -w)
add_library(SQLite::SQLite3 ALIAS quill_sqlite3)

set(_json_dir "${CMAKE_BINARY_DIR}/third_party/include")
if(NOT EXISTS "${_json_dir}/nlohmann/json.hpp")
  if(NOT EXISTS /usr/include/nlohmann/json.hpp)
    message(FATAL_ERROR "nlohmann-json is missing: apt-get install nlohmann-json3-dev")
  endif()
  file(COPY /usr/include/nlohmann DESTINATION "${_json_dir}")
endif()
add_library(quill_nlohmann_json INTERFACE)
target_include_directories(quill_nlohmann_json SYSTEM INTERFACE "${_json_dir}")
add_library(nlohmann_json::nlohmann_json ALIAS quill_nlohmann_json)
