# Read by CPack once per generator. The archive holds the install tree itself (bin/,
# share/, ...) under its top directory, to unpack into any prefix; the .deb and .rpm
# install under /usr.
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_PACKAGING_INSTALL_PREFIX "")
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_PELMORA_ARCHIVE_NAME})
endif()
