# The Debian package: CPack's DEB generator over the install rules, library dependencies from
# dpkg-shlibdeps. tools/build-deb.sh configures a build for it and runs it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Qorvane team <games@qorvane.example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/deb)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # qorvane_1.0_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.qorvane.example.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not a library, so dpkg-shlibdeps cannot see it: the Instructions and web-site buttons hand
# their address to xdg-open; without it the game plays on and those two buttons do nothing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "parcel-bomb thriller gamebook for the X11 desktop")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A parcel with no stamp lies at your fifth-floor door at dawn, and what is
inside is counting down. Qorvane is a short illustrated gamebook in thirty
sections: read each passage, look at its picture and choose what to do next
with a click. Fifteen sections end in failure and send you back to the start;
three end the game.
.
The game is played with the mouse alone in one small window, and comes with
its player's manual.")

include(CPack)
