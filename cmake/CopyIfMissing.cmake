# cmake -DSRC=... -DDST=... [-DMODE=owner] -P CopyIfMissing.cmake
# Copies SRC to DST unless DST exists. MODE=owner: the file (new or already
# there) is readable and writable by its owner only, as it may hold passwords.
if(NOT EXISTS "${DST}")
  file(COPY_FILE "${SRC}" "${DST}")
  if(NOT MODE STREQUAL "owner")
    # The shipped database is readable by every user (as the installer ships it).
    file(CHMOD "${DST}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endif()
if(MODE STREQUAL "owner")
  file(CHMOD "${DST}" PERMISSIONS OWNER_READ OWNER_WRITE)
endif()
