# Read by cpack (CPACK_PROJECT_CONFIG_FILE, cmake/KapPackage.cmake): adds to the package's Depends
# the packages of the libraries the programs link, with the least versions their symbols need,
# as dpkg-shlibdeps reads them from the two binaries. (CPack's own CPACK_DEBIAN_PACKAGE_SHLIBDEPS
# gives the same line but first runs `file` on every installed file, some 300 pictures and
# sounds, which takes ten times as long.)
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
find_program(KAP_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT KAP_DPKG_SHLIBDEPS)
  message(FATAL_ERROR "dpkg-shlibdeps not found; it comes with the Debian package dpkg-dev (scripts/setup)")
endif()
# dpkg-shlibdeps wants to run in a source package: an empty debian/control is enough.
set(kap_work "${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/shlibdeps")
file(REMOVE_RECURSE "${kap_work}")
file(MAKE_DIRECTORY "${kap_work}/debian")
file(TOUCH "${kap_work}/debian/control")
execute_process(COMMAND ${KAP_DPKG_SHLIBDEPS} -O --warnings=0 ${KAP_PACKAGE_PROGRAMS}
  WORKING_DIRECTORY "${kap_work}"
  RESULT_VARIABLE kap_rc
  OUTPUT_VARIABLE kap_out
  ERROR_VARIABLE kap_err
  OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REMOVE_RECURSE "${kap_work}")
if(NOT kap_rc EQUAL 0 OR NOT kap_out MATCHES "^shlibs:Depends=(.+)$")
  message(FATAL_ERROR "dpkg-shlibdeps could not read the libraries of ${KAP_PACKAGE_PROGRAMS}: ${kap_err}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}, ${CMAKE_MATCH_1}")
