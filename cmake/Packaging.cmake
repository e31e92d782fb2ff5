# Installation layout and the Debian package.
#   cmake --install build --prefix P       bin/korven, its manual page, bash completion
#   cd build && cpack -G DEB               korven_<version>_<arch>.deb, binary stripped
include(GNUInstallDirs)

install(TARGETS korven RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/doc/korven.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/korven.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME korven)

set(CPACK_PACKAGE_NAME korven)
set(CPACK_PACKAGE_VERSION 1.08b)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interpreter for CLIST command-list scripts")
set(CPACK_PACKAGE_CONTACT "korven maintainers <korven@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION interpreters)
# dpkg-shlibdeps names the C and C++ run-time libraries the binary needs.
find_program(KORVEN_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KORVEN_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6")
endif()
include(CPack)
