# Install rules (cmake --install, and the package built from them).
#
#   <prefix>/lib/quill/   the three export programs, quill-logview and
#                         VuzuroduDef.ini: the compatibility check reads the
#                         file from the program's own folder, and the programs
#                         find the viewer beside them
#   <prefix>/bin/         quill-host; quill-tal-export, quill-mir-export,
#                         quill-sev-export and quill-logview, links to the
#                         programs above
#   <prefix>/share/       launchers, icon, log file type, manual pages,
#                         documentation, copyright and changelog
set(QUILL_INSTALL_PROGDIR lib/quill CACHE STRING
    "Folder of the export programs, the log viewer and VuzuroduDef.ini, under the prefix")
set(_pkg_in ${PROJECT_SOURCE_DIR}/packaging)
set(_pkg_out ${CMAKE_BINARY_DIR}/packaging)

# Compresses FILE into FILE.gz the way Debian keeps documents.
function(quill_gzip file)
  execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${file}")
  endif()
endfunction()

# A command on the PATH: a relative link, so the tree can be moved (a package
# unpacked under another root); the program finds its own folder through it.
file(RELATIVE_PATH _bin_to_progdir ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${QUILL_INSTALL_PROGDIR})
function(quill_install_command command program)
  set(link ${CMAKE_BINARY_DIR}/install-links/${command})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
  file(CREATE_LINK ${_bin_to_progdir}/${program} ${link} SYMBOLIC)
  install(FILES ${link} DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# A manual page from packaging/man/TEMPLATE.1.in, as PAGE.1.gz.
function(quill_install_man template page)
  configure_file(${_pkg_in}/man/${template}.1.in ${_pkg_out}/${page}.1 @ONLY)
  quill_gzip(${_pkg_out}/${page}.1)
  install(FILES ${_pkg_out}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

# The programs, their compatibility file, and per edition the command, its
# menu launcher and its manual page.
install(TARGETS QuillTalExport QuillMirExport QuillSevExport
        RUNTIME DESTINATION ${QUILL_INSTALL_PROGDIR})
install(FILES ${QUILL_PROGRAM_LEVEL_FILE} DESTINATION ${QUILL_INSTALL_PROGDIR})
foreach(QUILL_EDITION Tal Mir Sev)
  string(TOLOWER ${QUILL_EDITION} QUILL_EDITION_LOWER)
  string(TOUPPER ${QUILL_EDITION} QUILL_EDITION_UPPER)
  set(command quill-${QUILL_EDITION_LOWER}-export)
  quill_install_command(${command} Quill${QUILL_EDITION}Export)
  configure_file(${_pkg_in}/desktop/quill-export.desktop.in ${_pkg_out}/${command}.desktop @ONLY)
  install(FILES ${_pkg_out}/${command}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  quill_install_man(quill-export ${command})
endforeach()
install(FILES ${_pkg_in}/desktop/quill.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The log viewer, registered for the validation logs.
if(TARGET quill-logview)
  install(TARGETS quill-logview RUNTIME DESTINATION ${QUILL_INSTALL_PROGDIR})
  quill_install_command(quill-logview quill-logview)
  install(FILES ${_pkg_in}/desktop/quill-logview.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${_pkg_in}/desktop/quill-log.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
  quill_install_man(quill-logview quill-logview)
endif()

# The stand-in host's tool.
install(TARGETS quill-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
quill_install_man(quill-host quill-host)

# Documentation, an example ledger, copyright and changelog.
file(GLOB _docs ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${_docs} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/tests/export/data/ledger_mix.json
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES ${_pkg_in}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(QUILL_PACKAGE_MAINTAINER "Quill Developers <quill@example.org>" CACHE STRING
    "Maintainer named in the package and its changelog")
configure_file(${_pkg_in}/changelog.in ${_pkg_out}/changelog @ONLY)
quill_gzip(${_pkg_out}/changelog)
install(FILES ${_pkg_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
