# Install rules (cmake --install, and the package built from them).
#
#   <prefix>/lib/quill/       the three export programs, quill-logview and
#                             VuzuroduDef.ini: the compatibility check reads the
#                             file from the program's own folder, and the
#                             programs find the viewer beside them
#   <prefix>/bin/             quill-host, and quill-tal-export, quill-mir-export,
#                             quill-sev-export and quill-logview: links to the
#                             programs above
#   <prefix>/share/...        launchers, icon, log file type, manual pages,
#                             documentation,
#                             copyright and changelog
# Compresses FILE into FILE.gz the way Debian wants documents compressed.
function(quill_gzip file)
  execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${file}")
  endif()
endfunction()

set(QUILL_INSTALL_PROGDIR lib/quill CACHE STRING
    "Folder of the export programs, the log viewer and VuzuroduDef.ini, under the prefix")

install(TARGETS QuillTalExport QuillMirExport QuillSevExport
        RUNTIME DESTINATION ${QUILL_INSTALL_PROGDIR})
if(TARGET quill-logview)
  install(TARGETS quill-logview RUNTIME DESTINATION ${QUILL_INSTALL_PROGDIR})
endif()
install(FILES ${QUILL_PROGRAM_LEVEL_FILE} DESTINATION ${QUILL_INSTALL_PROGDIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(TARGETS quill-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The commands on the PATH: relative links, so the tree can be moved (a
# package unpacked under another root); a program finds its own folder
# through the link.
file(RELATIVE_PATH _quill_bin_to_progdir ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${QUILL_INSTALL_PROGDIR})
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
foreach(pair quill-tal-export:QuillTalExport quill-mir-export:QuillMirExport
             quill-sev-export:QuillSevExport quill-logview:quill-logview)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 command)
  list(GET pair 1 program)
  set(link ${CMAKE_BINARY_DIR}/install-links/${command})
  file(CREATE_LINK ${_quill_bin_to_progdir}/${program} ${link} SYMBOLIC)
  install(FILES ${link} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

# Desktop menu: one launcher per edition, the viewer registered for the
# validation logs, and the icon.
set(_desktop_in ${PROJECT_SOURCE_DIR}/packaging/desktop)
set(_desktop_out ${CMAKE_BINARY_DIR}/packaging)
foreach(edition Tal Mir Sev)
  string(TOLOWER ${edition} QUILL_EDITION_LOWER)
  set(QUILL_EDITION ${edition})
  configure_file(${_desktop_in}/quill-export.desktop.in
                 ${_desktop_out}/quill-${QUILL_EDITION_LOWER}-export.desktop @ONLY)
  install(FILES ${_desktop_out}/quill-${QUILL_EDITION_LOWER}-export.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endforeach()
configure_file(${_desktop_in}/quill-logview.desktop.in ${_desktop_out}/quill-logview.desktop @ONLY)
install(FILES ${_desktop_out}/quill-logview.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_desktop_in}/quill.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${_desktop_in}/quill-log.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

# Manual pages, one per command on the PATH.
set(_man_pages quill-host quill-logview)
configure_file(${PROJECT_SOURCE_DIR}/packaging/man/quill-host.1.in ${_desktop_out}/quill-host.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/man/quill-logview.1.in ${_desktop_out}/quill-logview.1 @ONLY)
foreach(QUILL_EDITION Tal Mir Sev)
  string(TOLOWER ${QUILL_EDITION} QUILL_EDITION_LOWER)
  string(TOUPPER ${QUILL_EDITION} QUILL_EDITION_UPPER)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/man/quill-export.1.in
                 ${_desktop_out}/quill-${QUILL_EDITION_LOWER}-export.1 @ONLY)
  list(APPEND _man_pages quill-${QUILL_EDITION_LOWER}-export)
endforeach()
foreach(page ${_man_pages})
  quill_gzip(${_desktop_out}/${page}.1)
  install(FILES ${_desktop_out}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# Documentation, the example ledger, copyright and changelog (compressed the
# way Debian keeps them).
file(GLOB _quill_docs ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${_quill_docs} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/tests/export/data/ledger_mix.json
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${_desktop_out}/changelog @ONLY)
quill_gzip(${_desktop_out}/changelog)
install(FILES ${_desktop_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
