# The Windows installer and archive: `cpack` in the Windows build folder
# (cpack -G NSIS, cpack -G ZIP) packs what these install rules install.
#
#   <program folder>\   QuillTalExport.exe, QuillMirExport.exe,
#                       QuillSevExport.exe, VuzuroduDef.ini (the compatibility
#                       check reads it from the programs' own folder) and
#                       quill-host.exe
#
# The installer (Quill-<version>-win64.exe) puts them into
# C:\Program Files\Quill unless told otherwise (/D=...), adds a Start-menu
# entry per edition and registers its uninstaller with Windows, which
# removes every file it installed, the entries and the registration. The
# archive (Quill-<version>-win64.zip) holds the same files for a copy by
# hand.
install(TARGETS QuillTalExport QuillMirExport QuillSevExport quill-host
        RUNTIME DESTINATION .)
install(FILES ${QUILL_PROGRAM_LEVEL_FILE} DESTINATION .)

# The installer script: CPack's own, as a 64-bit installer (cmake/nsis/).
list(PREPEND CMAKE_MODULE_PATH ${PROJECT_SOURCE_DIR}/cmake/nsis)
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME Quill)
set(CPACK_PACKAGE_VENDOR "Quill")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME "Quill-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fixed-asset export for Japanese accounting offices")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Quill")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Quill")
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# A Start-menu entry per edition, for the programs in the program folder.
set(CPACK_PACKAGE_EXECUTABLES
    QuillTalExport "Quill Tal Export"
    QuillMirExport "Quill Mir Export"
    QuillSevExport "Quill Sev Export")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_DISPLAY_NAME "Quill ${PROJECT_VERSION}")
set(CPACK_NSIS_PACKAGE_NAME "Quill")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
include(CPack)
