# The release of PROJECT_VERSION: change them together. Both packages, the
# game's and the lobby's (packaging/lobby), take them from here.
set(VESPERKIN_RELEASE_DATE 2026-12-15)
set(VESPERKIN_RELEASE_TIME "Tue, 15 Dec 2026 00:00:00 +0000")
set(VESPERKIN_MAINTAINER "Vesperkin maintainers <maintainers@users.noreply.c-seed-398b5056.example>")
# Stand-ins until the game has a home on the web; the metainfo names them.
set(VESPERKIN_HOMEPAGE https://vesperkin.example)
set(VESPERKIN_APPSTREAM_ID example.vesperkin.Vesperkin)

# What both .deb files are made with, as Debian's own builds make them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT ${VESPERKIN_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VESPERKIN_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' packages come from dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)

# Debian wants manual pages and changelogs compressed, without a time stamp:
# the target makes DOCUMENT.gz of each document in the binary folder.
function(vesperkin_compressed_documents target)
  find_program(GZIP gzip REQUIRED)
  set(compressed)
  foreach(document IN LISTS ARGN)
    add_custom_command(OUTPUT ${document}.gz
      COMMAND ${GZIP} -9 -n -c ${document} > ${document}.gz
      DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${document}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    list(APPEND compressed ${CMAKE_CURRENT_BINARY_DIR}/${document}.gz)
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${compressed})
endfunction()
