# Install rules: the game and its data under share/qorvane, a launcher in bin, the menu entry, icons.
#
#   bin/qorvane                      sh launcher: cd to share/qorvane, exec the game
#   libexec/qorvane/qorvane          the program
#   share/qorvane/Qorvane_Readme.pdf the manual the Instructions button opens
#   share/qorvane/data/media/img/    the nine illustrations
#   share/applications/qorvane.desktop, share/icons/hicolor/*/apps/qorvane.{png,svg}
#   share/metainfo/org.example.qorvane.Qorvane.metainfo.xml   what software centres show
#   share/man/man6/qorvane.6.gz, share/doc/qorvane/{copyright,changelog.gz} (LICENSE, CHANGELOG)
#
# These rules are the one list of what is installed: the Debian package (debian/rules) installs
# through them too, leaving only the copyright file and the change log to debhelper.
#
# The launcher finds the rest through paths relative to itself, so the prefix can be moved.
include(GNUInstallDirs)

foreach(dir CMAKE_INSTALL_BINDIR CMAKE_INSTALL_LIBEXECDIR CMAKE_INSTALL_DATADIR)
  if(IS_ABSOLUTE "${${dir}}")
    message(FATAL_ERROR "${dir} (${${dir}}) must be relative to the install prefix: "
                        "the qorvane launcher finds the game from its own place")
  endif()
endforeach()

set(QORVANE_INSTALL_SHARE "${CMAKE_INSTALL_DATADIR}/qorvane")
set(QORVANE_INSTALL_LIBEXEC "${CMAKE_INSTALL_LIBEXECDIR}/qorvane")

file(RELATIVE_PATH QORVANE_LAUNCHER_TO_DATA "/prefix/${CMAKE_INSTALL_BINDIR}"
     "/prefix/${QORVANE_INSTALL_SHARE}")
file(RELATIVE_PATH QORVANE_LAUNCHER_TO_BINARY "/prefix/${CMAKE_INSTALL_BINDIR}"
     "/prefix/${QORVANE_INSTALL_LIBEXEC}/qorvane")
configure_file(${PROJECT_SOURCE_DIR}/packaging/qorvane-launcher.sh.in
               ${PROJECT_BINARY_DIR}/packaging/qorvane @ONLY)

install(TARGETS qorvane RUNTIME DESTINATION ${QORVANE_INSTALL_LIBEXEC})
# The screen-reader module, which the program loads from beside itself.
install(TARGETS qorvane-a11y LIBRARY DESTINATION ${QORVANE_INSTALL_LIBEXEC})
# FLTK 1.4: the folder libdecor is pointed at, holding a link to its cairo plugin alone.
if(QORVANE_FLTK_VERSION VERSION_GREATER_EQUAL 1.4)
  install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${QORVANE_INSTALL_LIBEXEC}/decorations\")
                file(CREATE_LINK \"${QORVANE_LIBDECOR_CAIRO}\"
                     \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${QORVANE_INSTALL_LIBEXEC}/decorations/libdecor-cairo.so\"
                     SYMBOLIC)
                list(APPEND CMAKE_INSTALL_MANIFEST_FILES
                     \"\${CMAKE_INSTALL_PREFIX}/${QORVANE_INSTALL_LIBEXEC}/decorations/libdecor-cairo.so\")")
endif()
install(PROGRAMS ${PROJECT_BINARY_DIR}/packaging/qorvane DESTINATION ${CMAKE_INSTALL_BINDIR})

set(QORVANE_PLATES brownBox paperNote 3switches electronics tunerCircuit CarryingBox fire-escape
                   buildingExplosion flames)
list(TRANSFORM QORVANE_PLATES PREPEND ${PROJECT_SOURCE_DIR}/data/media/img/)
list(TRANSFORM QORVANE_PLATES APPEND .jpg)
install(FILES ${QORVANE_PLATES} DESTINATION ${QORVANE_INSTALL_SHARE}/data/media/img)
install(FILES ${PROJECT_SOURCE_DIR}/Qorvane_Readme.pdf DESTINATION ${QORVANE_INSTALL_SHARE})

# The menu entry runs the launcher through PATH, unless the launcher goes where PATH may not
# reach, as /usr/games in the Debian package: then by its full path.
option(QORVANE_DESKTOP_FULL_PATH "The menu entry names the launcher by its full installed path" OFF)
if(QORVANE_DESKTOP_FULL_PATH)
  set(QORVANE_DESKTOP_EXEC "${CMAKE_INSTALL_FULL_BINDIR}/qorvane")
else()
  set(QORVANE_DESKTOP_EXEC qorvane)
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/qorvane.desktop.in
               ${PROJECT_BINARY_DIR}/packaging/qorvane.desktop @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/qorvane.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/icons/hicolor/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor
        FILES_MATCHING PATTERN "qorvane.png" PATTERN "qorvane.svg")

install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.example.qorvane.Qorvane.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The man page and the change log go in compressed, without a time stamp in the gzip header, so
# the same sources always give the same files.
set(QORVANE_GZIPPED)
foreach(pair "docs/qorvane.6|qorvane.6.gz" "CHANGELOG|changelog.gz")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 gzipped)
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/packaging/${gzipped}
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${PROJECT_SOURCE_DIR}/${source}
            ${PROJECT_BINARY_DIR}/packaging/${gzipped}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source}
    VERBATIM)
  list(APPEND QORVANE_GZIPPED ${PROJECT_BINARY_DIR}/packaging/${gzipped})
endforeach()
add_custom_target(qorvane-gzipped-docs ALL DEPENDS ${QORVANE_GZIPPED})
# Building the game alone (tools/run-game.sh) leaves a folder that installs as it stands.
add_dependencies(qorvane qorvane-gzipped-docs)
install(FILES ${PROJECT_BINARY_DIR}/packaging/qorvane.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
option(QORVANE_INSTALL_DOCS "Install the copyright file and the change log (debhelper does)" ON)
if(QORVANE_INSTALL_DOCS)
  # From the upstream tree alone: the upstream tarball has no debian/.
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

