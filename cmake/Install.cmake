# What `cmake --install` (and so `make install` and the .deb) puts where: the programs in
# bin/, the assets in share/corvel-puzzle/ (the game looks there beside its own bin/), the
# desktop entry, the AppStream metainfo, the icon theme's sizes and the man page.
include(GNUInstallDirs)

set(CORVEL_APP_ID "com.corvel.puzzle")

# A build tree's programs find the assets through a link beside each one.
foreach(program corvel-puzzle corvel-sim artgen)
  if(TARGET ${program})
    get_target_property(dir ${program} BINARY_DIR)
    if(NOT EXISTS "${dir}/assets")
      file(CREATE_LINK "${CMAKE_SOURCE_DIR}/assets" "${dir}/assets" SYMBOLIC)
    endif()
  endif()
endforeach()

install(TARGETS corvel-puzzle corvel-sim corvel-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/corvel-puzzle)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${CORVEL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${CORVEL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The man page, compressed as Debian keeps them.
set(CORVEL_MAN_PAGE ${CMAKE_BINARY_DIR}/man/corvel-puzzle.6.gz)
add_custom_command(OUTPUT ${CORVEL_MAN_PAGE}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
                   COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" gzip ${CMAKE_SOURCE_DIR}/packaging/corvel-puzzle.6
                           ${CORVEL_MAN_PAGE}
                   DEPENDS ${CMAKE_SOURCE_DIR}/packaging/corvel-puzzle.6 VERBATIM)
add_custom_target(corvel-man ALL DEPENDS ${CORVEL_MAN_PAGE})
install(FILES ${CORVEL_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The icon, painted by artgen from the same shapes as the window's icon.
if(TARGET artgen)
  install(TARGETS artgen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(icons)
  foreach(size 16 22 24 32 48 64 128 256 512)
    list(APPEND icons ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps/${CORVEL_APP_ID}.png)
  endforeach()
  list(APPEND icons ${CMAKE_BINARY_DIR}/icons/scalable/apps/${CORVEL_APP_ID}.svg)
  add_custom_command(OUTPUT ${icons} COMMAND artgen --icons ${CMAKE_BINARY_DIR}/icons DEPENDS artgen
                     COMMENT "Painting the app icon" VERBATIM)
  add_custom_target(corvel-icons ALL DEPENDS ${icons})
  install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
endif()

# `make package`: a .deb of the release build. Its libraries' packages come from
# dpkg-shlibdeps; the fonts are read at run time, so they are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvel-puzzle)
set(CPACK_PACKAGE_VENDOR "Corvel")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "10 x 10 block puzzle with a reward economy")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Drag pieces from a tray of three onto a 10 x 10 board; full rows and columns clear and the "
       "round ends when nothing fits. Coins, a cash balance, a lucky wheel, scratch cards and gifts "
       "sit around the puzzle.")
set(CPACK_PACKAGE_CONTACT "Corvel Puzzle developers <corvel-puzzle@corvel.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei, ca-certificates")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnome-keyring")
include(CPack)

# The installed tree from a temporary prefix: programs, assets, desktop files, icons, man page.
add_test(NAME InstalledTree COMMAND ${CMAKE_SOURCE_DIR}/scripts/installed_tree_test.sh ${CMAKE_BINARY_DIR}
         ${PROJECT_VERSION})
set_tests_properties(InstalledTree PROPERTIES TIMEOUT 300)
