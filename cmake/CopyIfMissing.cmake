if(NOT EXISTS "${DST}")
  file(COPY_FILE "${SRC}" "${DST}")
  # The shipped database is readable by every user (as the installer ships it).
  file(CHMOD "${DST}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()
