# The Debian package (cpack -G DEB): the installed tree under /usr, its
# dependencies found from the binaries by dpkg-shlibdeps, and the copyright
# file and changelog every Debian package carries.
include(GNUInstallDirs)
set(_quill_doc ${CMAKE_INSTALL_DATADIR}/doc/quillpad)
install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/copyright DESTINATION ${_quill_doc})
set(_quill_changelog ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${_quill_changelog}
  COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/resources/debian/changelog > ${_quill_changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/resources/debian/changelog
  COMMENT "Packing the changelog")
add_custom_target(changelog ALL DEPENDS ${_quill_changelog})
install(FILES ${_quill_changelog} DESTINATION ${_quill_doc})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillpad)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quillpad developers")
set(CPACK_PACKAGE_CONTACT "Quillpad developers <quillpad@users.noreply.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "source-code editor that turns code into flowcharts")
# The long description: CPack puts the summary above it and marks its empty
# line as a Debian paragraph break.
set(CPACK_PACKAGE_DESCRIPTION
    "Quillpad opens code in 22 languages (C/C++, Java, C#, JavaScript, PHP, Perl,
Pascal, the Basics, PowerScript, FoxPro, PL/SQL, T-SQL, SQR, the Unix shells
and Fortran) and shows the flowchart of a routine or of marked lines beside
it, linked both ways with the code. Charts export to Visio, Word, Excel and
PowerPoint files and to pictures. Java sources, class files and jars become a
class diagram, XMI and an HTML documentation site.

The command-line tool quillmap draws the same charts and exports in scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The editor's first font; the opener of written files and help pages.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
