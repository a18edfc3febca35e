# Install rules and the Debian package (CPack). Debian's layout: the program in bin/, its resources
# in share/vantor/resources (found from the executable as ../share/vantor/resources), the desktop
# entry, icon, AppStream metainfo and the system file's MIME type where the desktop looks for them.
#
#   cmake --install build/release --prefix /usr/local
#   cpack --config build/release/CPackConfig.cmake -B build/release/package    # vantor_<version>_<arch>.deb
include(GNUInstallDirs)

install(TARGETS vantor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The engine's libraries where they are shared (the sanitizer configuration).
if(VANTOR_ENGINE_LIBRARY_TYPE STREQUAL "SHARED")
  get_property(VANTOR_ENGINE_LIBRARIES GLOBAL PROPERTY VANTOR_ENGINE_LIBRARIES)
  install(TARGETS ${VANTOR_ENGINE_LIBRARIES} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vantor/resources)
set(VANTOR_LINUX_DIR ${CMAKE_SOURCE_DIR}/packaging/linux)
install(FILES ${VANTOR_LINUX_DIR}/vantor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VANTOR_LINUX_DIR}/vantor.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${VANTOR_LINUX_DIR}/io.vantor.vantor.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${VANTOR_LINUX_DIR}/vantor-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME vantor.xml)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Design and run installations of networked audio processors")
set(CPACK_PACKAGE_INSTALL_DIRECTORY vantor)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vantor developers")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
# The panels' typeface, and the Qt image plugin that draws the SVG images (a plugin, so the
# library scan below does not see it).
set(VANTOR_DEB_DEPENDS "fonts-oxygen, libqt6svg6")
find_program(VANTOR_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VANTOR_DPKG_SHLIBDEPS)
  # The libraries the program links (Qt 6, Boost, OpenSSL, the C++ runtime), with their versions.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  string(APPEND VANTOR_DEB_DEPENDS ", libqt6core6, libqt6gui6, libqt6widgets6, libssl3, libstdc++6,"
         " libboost-thread1.81.0, libboost-json1.81.0, libboost-system1.81.0, libboost-date-time1.81.0,"
         " libboost-atomic1.81.0, libboost-container1.81.0")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${VANTOR_DEB_DEPENDS}")
include(CPack)
