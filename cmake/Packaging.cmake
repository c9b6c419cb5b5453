# Installation in the freedesktop layout and the Debian package.
#
#   cmake --install build [--prefix DIR]      lays the runtime out under DIR (default /usr/local)
#   cmake --build build --target package      builds orvanta_<version>_<arch>.deb
#
# The version and release date come from the top-level CMakeLists.txt only; the manual page,
# the AppStream metadata, the Debian changelog and the package take them from there.
include(GNUInstallDirs)

set(orv_dist ${PROJECT_SOURCE_DIR}/dist)
set(orv_dist_out ${CMAKE_BINARY_DIR}/dist)
# The changelog's date is the release date, not the build time, so a rebuild is identical.
execute_process(COMMAND date -u -R -d "${ORV_RELEASE_DATE} 12:00:00"
  OUTPUT_VARIABLE ORV_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE)
configure_file(${orv_dist}/orvanta.1.in ${orv_dist_out}/orvanta.1 @ONLY)
configure_file(${orv_dist}/org.orvanta.Orvanta.metainfo.xml.in
  ${orv_dist_out}/org.orvanta.Orvanta.metainfo.xml @ONLY)
configure_file(${orv_dist}/changelog.in ${orv_dist_out}/changelog @ONLY)

# Debian wants manual pages and changelogs compressed, without a time stamp in the header.
foreach(doc orvanta.1 changelog)
  add_custom_command(OUTPUT ${orv_dist_out}/${doc}.gz
    COMMAND gzip -9nc ${orv_dist_out}/${doc} > ${orv_dist_out}/${doc}.gz
    DEPENDS ${orv_dist_out}/${doc} VERBATIM)
  list(APPEND orv_dist_files ${orv_dist_out}/${doc}.gz)
endforeach()
add_custom_target(orv_dist_files ALL DEPENDS ${orv_dist_files})

install(TARGETS orvanta RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The examples as the designer would write them: no database or settings of a run here.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/orvanta/examples
  PATTERN "sqlite.db*" EXCLUDE PATTERN "settings.ini" EXCLUDE PATTERN "*.orvc" EXCLUDE)
install(FILES ${orv_dist}/org.orvanta.Orvanta.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${orv_dist_out}/org.orvanta.Orvanta.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/src/app/resources/logo.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME org.orvanta.Orvanta.svg)
install(FILES ${orv_dist_out}/orvanta.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${orv_dist}/copyright ${orv_dist_out}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orvanta)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvanta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Orvanta team")
set(CPACK_PACKAGE_CONTACT "Orvanta developers <dev@orvanta.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "runtime for database applications made with a visual designer")
# The first line of the package's description is the summary above.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Orvanta opens a project folder written by a visual designer (forms, tables,
settings, a script and report templates) and is the application it
describes: it creates the tables in SQLite or MySQL/MariaDB, builds the
forms, lets people search, view, add, edit and delete records, prints and
exports reports, and runs the project's script.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies are computed from the executable by dpkg-shlibdeps; what is loaded at
# run time without being linked (fonts for reports, the media back end) is recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
