# The Debian package: `cpack -G DEB` in the build folder packs what the
# install rules install, under /usr. Its version is the project's version.
# QUILL_PACKAGE_MAINTAINER is set with the install rules (the changelog
# names it too).

set(CPACK_PACKAGE_NAME quill)
set(CPACK_PACKAGE_VENDOR "Quill")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QUILL_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUILL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fixed-asset export for Japanese accounting offices")
set(CPACK_PACKAGE_DESCRIPTION "Exports the depreciation ledger of the data set selected in the host
accounting application into the interchange files of a separate
depreciation application: the asset data file (CP932 CSV), the asset kind
file and a validation log of everything that had to be cut or refused.

Three programs, one per host edition, each with a desktop launcher; a
stand-in host (quill-host) keeps ledgers in an embedded database.")
# The libraries from the programs themselves (dpkg-shlibdeps), plus what they
# load at run time: Qt's window-system plugins and the dialog's Japanese font.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-ipafont-gothic")
include(CPack)
