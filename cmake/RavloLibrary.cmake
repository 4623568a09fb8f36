# One static library per folder. Sources are picked up by glob so that a new
# class only needs its .h/.cpp pair; files named *_main.cpp are program entries.
function(ravlo_library name dir)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
  list(FILTER _src EXCLUDE REGEX "_main\\.cpp$")
  if(NOT _src)
    # A folder whose classes have not been written yet still yields a library.
    set(_empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${_empty} "namespace { [[maybe_unused]] int ${name}_empty; }\n")
    set(_src ${_empty})
  endif()
  add_library(${name} STATIC ${_src})
  # A header added later must still reach moc, but the moc step does not notice
  # a changed file list by itself: when the list changes, its stamp goes.
  set(_list ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.txt)
  string(REPLACE ";" "\n" _text "${_src}")
  set(_old "")
  if(EXISTS ${_list})
    file(READ ${_list} _old)
  endif()
  if(NOT _old STREQUAL "${_text}\n")
    file(WRITE ${_list} "${_text}\n")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()
