# `make package`: a Debian package pounce_VERSION_ARCH.deb built by CPack, installing under /usr,
# its library dependencies worked out from the programs by dpkg-shlibdeps, plus the window's font.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pounce)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Pounce developers <pounce@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-player same-keyboard platform fighter on a text grid")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# No Homepage field until the game has a home page.
# The extended description; CPack puts the summary above it as the synopsis.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Two cats share one arena of platforms and walls on an 80 by 24 grid of
text cells: they run, jump, cling to walls, dash, stomp and fire lasers.
A stomp from above scores; the first to ten points wins. It plays in a
window (SFML) or in a terminal, with sound and music, and comes with
pounce-sim, which plays scripted matches without a screen, and
pounce-server, where players meet online by a room code.")
set(CPACK_SOURCE_IGNORE_FILES "/build" "/\\\\.git/")
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/dist/debian-layout.cmake)
include(CPack)
