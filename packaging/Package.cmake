# The Debian package that scripts/package makes with CPack's DEB generator: everything that
# `cmake --install` puts in place, the copyright file and the changelog, with the dependencies
# that dpkg-shlibdeps finds in the executables.
set(LETTRIX_MAINTAINER "The Lettrix team <maintainers@users.noreply.c-seed-c093632c.example>")

# The changelog and the AppStream releases name the version that the build carries.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^lettrix2000 \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog does not begin with version ${PROJECT_VERSION}")
endif()
file(READ ${PROJECT_SOURCE_DIR}/app/example.lettrix.lettrix2000.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<releases>[ \n]*<release version=\"${PROJECT_VERSION}\"")
  message(FATAL_ERROR "the metainfo file's newest release is not ${PROJECT_VERSION}")
endif()

set(changelog ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog)
add_custom_command(
  OUTPUT ${changelog}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/changelog ${changelog}
  COMMAND gzip -9nf ${changelog}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${changelog}.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lettrix2000)
set(CPACK_PACKAGE_VENDOR "The Lettrix team")
set(CPACK_PACKAGE_CONTACT ${LETTRIX_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${LETTRIX_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "change the letter case of the file names in a folder")
set(CPACK_PACKAGE_DESCRIPTION
    "Lettrix! 2000 is a small desktop utility that renames every ordinary file in
one folder to the lower-case or the upper-case form of its name. Only the 26
ASCII letters change, and no file is ever replaced or lost, also on FAT and
exFAT media that ignore letter case.

The package also holds trace-viewer, a window that lists the trace lines that
the user's programs send while they run.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The theme that the icons belong to; its trigger refreshes the icon cache on install.
set(CPACK_DEBIAN_PACKAGE_DEPENDS hicolor-icon-theme)
# The faces that stand in for the window's own fonts at the same sizes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
