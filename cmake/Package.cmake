# The Debian package, made by `cpack -G DEB` in a Release build configured with the prefix /usr
# (scripts/package.sh). Its maintainer scripts register the control library at installation and
# remove it from the registry at removal.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME album)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Kessa)
set(CPACK_PACKAGE_CONTACT "Kessa <album@talvik.fr>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "planches contact de dossiers de photos")
set(CPACK_PACKAGE_DESCRIPTION "Album fait d'un dossier d'images un album de pages de 36 vignettes,
avec le nom de chaque fichier en légende. Il feuillette l'album, renomme
les légendes pour l'impression, imprime la page affichée, enregistre et
rouvre les albums, et agrandit une image dans une fenêtre ronde pour la
copier ou la supprimer.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.talvik.fr/album/)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/platform ${CMAKE_BINARY_DIR}/foldertree)
# Printed captions must measure as designed; the French dialogs come from Qt's translations;
# the help and the web pages open through xdg-open.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-dejavu-core, qt6-translations-l10n, xdg-utils")
set(CPACK_STRIP_FILES TRUE)

set(REGISTER_COMMAND "${ALBUM_REGISTER_TOOL} --registry ${ALBUM_SYSTEM_REGISTRY} ${ALBUM_INSTALLED_RAMIVUE}")
set(UNREGISTER_COMMAND "${ALBUM_REGISTER_TOOL} -u --registry ${ALBUM_SYSTEM_REGISTRY} ${ALBUM_INSTALLED_RAMIVUE}")
foreach(script postinst prerm)
  configure_file(${ALBUM_DESKTOP_SOURCES}/debian/${script}.in ${CMAKE_BINARY_DIR}/debian/${script} @ONLY)
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian/postinst ${CMAKE_BINARY_DIR}/debian/prerm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

# The package holds the files only: its postinst registers the control library, so the
# registration an install runs (component "registration") stays out of it.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};Album;album;/")

include(CPack)
