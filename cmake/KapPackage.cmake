# The Debian package: `cpack -G DEB` in the build folder makes kapitel_VERSION-1_ARCH.deb from
# the install component "kapitel" (dist/CMakeLists.txt, content/CMakeLists.txt), installed under
# /usr. docs/install.md explains the dependencies.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kapitel)
set(CPACK_PACKAGE_VENDOR "kapitel")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive story about becoming a game designer")
# Debian shows the description as it is: lines of at most 80 characters.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "An interactive story, told like a chat: the reader plays a young game\n"
  "designer, decides how the story goes on and types words that come back\n"
  "later. The reader writes the story of their own game, draws its pictures\n"
  "and records its sounds, which become the graphics and sounds of one of two\n"
  "small games made in the story: a reversed space shooter and a tree that\n"
  "grows in real time. In German and English.")
set(KAPITEL_MAINTAINER "kapitel maintainers <maintainers@kapitel.invalid>"
  CACHE STRING "The Debian package's maintainer")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KAPITEL_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Only the program's own component, whatever else a folder of the tree may install.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};kapitel;/")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The fonts are opened by name at run time, which no scan of the binaries finds: DejaVu (the
# regular and bold faces in -core, the oblique and condensed ones in -extra) and the fonts for
# emoji and symbols (src/engine/ui/FontLibrary.h). The libraries the programs link (SDL2,
# SDL2_ttf, SDL2_mixer, SQLite, libspng, Vorbis, zlib, fontconfig, the C and C++ run times) are
# read from the binaries by dpkg-shlibdeps when cpack runs (cmake/KapPackageDepends.cmake).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "fonts-dejavu-core, fonts-dejavu-extra, fonts-noto-color-emoji, fonts-symbola")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/KapPackageDepends.cmake CONTENT
  "set(KAP_PACKAGE_PROGRAMS \"$<TARGET_FILE:kapitel>;$<TARGET_FILE:kapitel-pack>\")\ninclude(\"${CMAKE_SOURCE_DIR}/cmake/KapPackageDepends.cmake\")\n")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/KapPackageDepends.cmake)
# Addresses the story opens go to xdg-open; `kapitel map` draws with Graphviz's dot (authors
# only, so merely suggested).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "graphviz")

include(CPack)
