# Installing Album as a desktop application: the program, its two libraries in a private
# folder, the French help, the desktop entry, the icons and the AppStream metainfo.
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME album)

set(ALBUM_APP_ID fr.talvik.Album)
set(ALBUM_DESKTOP_SOURCES ${PROJECT_SOURCE_DIR}/program/bureau)
# The help is the program's own data (it opens it), so it does not live in the documentation
# folder, which a system may leave out; the copyright and the change log do.
set(ALBUM_HELPDIR ${CMAKE_INSTALL_DATADIR}/album)
set(ALBUM_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/album)
# The libraries are the program's own: they live in a folder of their own under the library
# folder, found through a run path relative to the program, so the install can move.
set(ALBUM_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/album)
set(ALBUM_LIBEXECDIR ${CMAKE_INSTALL_LIBEXECDIR}/album)
file(RELATIVE_PATH _album_bin_to_lib
  ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/album)
file(RELATIVE_PATH _album_libexec_to_lib
  ${CMAKE_INSTALL_FULL_LIBEXECDIR}/album ${CMAKE_INSTALL_FULL_LIBDIR}/album)
set_target_properties(Album PROPERTIES INSTALL_RPATH "$ORIGIN/${_album_bin_to_lib}")
set_target_properties(platform Ramivue PROPERTIES INSTALL_RPATH "$ORIGIN")

set_target_properties(ramivue-regsvr PROPERTIES INSTALL_RPATH "$ORIGIN/${_album_libexec_to_lib}")

install(TARGETS Album RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS platform Ramivue LIBRARY DESTINATION ${ALBUM_PRIVATE_LIBDIR} NAMELINK_SKIP)
install(TARGETS ramivue-regsvr RUNTIME DESTINATION ${ALBUM_LIBEXECDIR})

# The control library is registered by the registration tool itself, at install time, in the
# registry of the install's own tree, <sysconfdir>/xdg/album/classes.reg, with its path
# relative to the registry, so a staged install (DESTDIR, the package's staging tree) works
# where it stands and the package ships the registry as a file of its own. A program finds
# that registry from its own folder (<bindir>/../etc/xdg), or through XDG_CONFIG_DIRS for the
# prefix /usr, whose registry is /etc/xdg/album/classes.reg. The per-user registry still wins
# where both name the control.
set(ALBUM_SYSTEM_REGISTRY ${CMAKE_INSTALL_FULL_SYSCONFDIR}/xdg/album/classes.reg)
set(ALBUM_INSTALLED_RAMIVUE
  ${CMAKE_INSTALL_FULL_LIBDIR}/album/libRamivue.so.${PROJECT_VERSION_MAJOR})
set(ALBUM_REGISTER_TOOL ${CMAKE_INSTALL_FULL_LIBEXECDIR}/album/ramivue-regsvr)
install(CODE "
  execute_process(
    COMMAND \${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            \"\$ENV{DESTDIR}${ALBUM_REGISTER_TOOL}\"
            --registry \"\$ENV{DESTDIR}${ALBUM_SYSTEM_REGISTRY}\" --relative
            \"\$ENV{DESTDIR}${ALBUM_INSTALLED_RAMIVUE}\"
    RESULT_VARIABLE registered)
  if(NOT registered EQUAL 0)
    message(FATAL_ERROR \"Ramivue could not be registered\")
  endif()"
  COMPONENT registration)

# cmake --build <build> --target uninstall: unregisters the control library, then removes
# every file the last install wrote (DESTDIR honoured).
configure_file(${PROJECT_SOURCE_DIR}/cmake/Uninstall.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/install/Uninstall.cmake @ONLY)
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -P ${CMAKE_CURRENT_BINARY_DIR}/install/Uninstall.cmake)

# The help lies at ../share/album from the program, in the build tree as once installed.
install(FILES ${PROJECT_SOURCE_DIR}/program/aide/Album.html DESTINATION ${ALBUM_HELPDIR})
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/install)
# The manual page, the copyright and the change log, where a Debian system looks for them.
execute_process(COMMAND gzip -9n -c ${ALBUM_DESKTOP_SOURCES}/Album.1
  OUTPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/install/Album.1.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/install/Album.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
execute_process(COMMAND gzip -9n -c ${ALBUM_DESKTOP_SOURCES}/debian/changelog
  OUTPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/install/changelog.gz)
install(FILES ${ALBUM_DESKTOP_SOURCES}/debian/copyright ${CMAKE_CURRENT_BINARY_DIR}/install/changelog.gz
  DESTINATION ${ALBUM_DOCDIR})

# The desktop starts the program through the launcher, in the folder ./run uses too.
file(RELATIVE_PATH ALBUM_PROGRAM_FROM_LAUNCHER
  ${CMAKE_INSTALL_FULL_LIBEXECDIR}/album ${CMAKE_INSTALL_FULL_BINDIR}/Album)
configure_file(${ALBUM_DESKTOP_SOURCES}/album-bureau.in
  ${CMAKE_CURRENT_BINARY_DIR}/install/album-bureau @ONLY)
install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/install/album-bureau DESTINATION ${ALBUM_LIBEXECDIR})

set(ALBUM_LAUNCHER ${CMAKE_INSTALL_FULL_LIBEXECDIR}/album/album-bureau)
configure_file(${ALBUM_DESKTOP_SOURCES}/${ALBUM_APP_ID}.desktop.in
  ${CMAKE_CURRENT_BINARY_DIR}/install/${ALBUM_APP_ID}.desktop @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/install/${ALBUM_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ALBUM_DESKTOP_SOURCES}/${ALBUM_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${ALBUM_DESKTOP_SOURCES}/${ALBUM_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${ALBUM_DESKTOP_SOURCES}/icon-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${ALBUM_APP_ID}.png)
endforeach()

include(cmake/Package.cmake)
