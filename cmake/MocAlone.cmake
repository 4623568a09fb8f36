# Every target with AUTOMOC runs moc through cmake/moc-alone.in, which leaves
# out the include folders outside this tree (see there). Called once, after
# every target exists.
function(ravlo_moc_alone_in dir moc)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_t ${_targets})
    get_target_property(_automoc ${_t} AUTOMOC)
    if(_automoc)
      set_target_properties(${_t} PROPERTIES AUTOMOC_EXECUTABLE ${moc})
    endif()
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_d ${_subdirs})
    ravlo_moc_alone_in(${_d} ${moc})
  endforeach()
endfunction()

function(ravlo_moc_alone)
  get_target_property(RAVLO_REAL_MOC Qt6::moc LOCATION)
  set(_moc ${CMAKE_BINARY_DIR}/moc-alone)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/moc-alone.in ${_moc} @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
  ravlo_moc_alone_in(${CMAKE_SOURCE_DIR} ${_moc})
endfunction()
