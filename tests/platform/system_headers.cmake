# Fails when a source file under SRC includes a header of the POSIX system
# interface or of the Windows API outside the seam to the operating system
# (platform/posix/sys*.cc, the Windows side under platform/win32/) and the
# user interfaces (ui/), so the rest of the program keeps calling the system
# only through platform/sys.h and the Windows API only as wintypes.h gives it.
#
#   cmake -DSRC=<source tree>/src -P system_headers.cmake
if(NOT SRC)
  message(FATAL_ERROR "SRC is not set")
endif()

set(posix "unistd|fcntl|dirent|signal|csignal|iconv|pthread|pwd|grp|spawn|poll|termios|dlfcn")
set(posix "${posix}|semaphore|sched|syslog|netdb|sys/[A-Za-z0-9_/]+|netinet/[A-Za-z0-9_/]+")
set(posix "${posix}|arpa/[A-Za-z0-9_/]+")
set(posix "${posix}|windows|winbase|winuser|shlwapi|shlobj|commdlg|objbase|bcrypt|aclapi|io|direct")
set(include_re "^[ \t]*#[ \t]*include[ \t]*<(${posix})(\\.h)?>")

file(GLOB_RECURSE sources RELATIVE "${SRC}" "${SRC}/*.cc" "${SRC}/*.h" "${SRC}/*.cpp" "${SRC}/*.c")
set(checked 0)
set(offenders "")
foreach(rel IN LISTS sources)
  if(rel MATCHES "^platform/posix/sys(_[a-z_]+)?\\.cc$" OR rel MATCHES "^platform/win32/"
     OR rel MATCHES "^ui/")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(STRINGS "${SRC}/${rel}" lines REGEX "#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "${include_re}")
      string(APPEND offenders "\n  src/${rel}: ${line}")
    endif()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no source files found under ${SRC}")
endif()
if(offenders)
  message(FATAL_ERROR "system headers outside the seam (platform/sys.h is the way to the system):"
                      "${offenders}")
endif()
message(STATUS "${checked} files include no system header outside the seam")
