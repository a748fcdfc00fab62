# The Debian package, made by `cpack -G DEB` in a Release build configured with the prefix /usr
# and the distribution's build flags (scripts/package.sh). It needs no maintainer script: the
# class registry that names the control library is a file of the package, written by the
# registration tool into the staging tree.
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
# Stripped. The debugging information stays in the build folder's programs, which carry the same
# build id as the packaged ones. (CPack's own -dbgsym package is not used: its md5sums list the
# staging tree's absolute paths and it has no copyright file, which dpkg and lintian refuse.)
set(CPACK_STRIP_FILES TRUE)

# A file under /etc is a configuration file of the package: dpkg replaces it in one step on an
# upgrade (the registry is never missing) and removes it on purge.
file(WRITE ${CMAKE_BINARY_DIR}/debian/conffiles "${ALBUM_SYSTEM_REGISTRY}\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

# Every component, the registration included, staged under DESTDIR: the registry lands in the
# staging tree's /etc, not in the building machine's.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};Album;ALL;/")

include(CPack)
