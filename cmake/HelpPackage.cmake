# The Debian package: `cmake --build build --target package` writes
# helptools_VERSION_ARCH.deb with everything `cmake --install` puts under
# /usr, the library dependencies computed by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME helptools)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Help tools developers <helptools@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion, make, man-db")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tools for writing on-line help for a Pascal IDE")
get_property(program_lines GLOBAL PROPERTY HELP_PROGRAM_LINES)
# The long description; CPack puts the summary first and each line one
# space in, as a control file wants them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "An author writes the help as one plain-text source; these programs turn it
into the binary help file that the IDE's help window reads, and help to
write, check, preview and publish it:

${program_lines}
Editor files for Vim, Neovim, Emacs and VS Code and an example project are
in /usr/share/helptools.")

# What Debian asks of every package beyond the installed tree: the
# copyright file, a compressed change log, compressed manual pages.
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in
  ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian_files.cmake.in
  ${PROJECT_BINARY_DIR}/packaging/debian_files.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/packaging/debian_files.cmake)

include(CPack)
