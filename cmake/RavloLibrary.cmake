# One object library per folder; program/ joins them into the one shared
# library that the program, the companions, the tests and the benchmarks link.
# Sources are picked up by glob so that a new class only needs its .h/.cpp
# pair; files named *_main.cpp are program entries.
#
# To keep the build cheap each library is compiled
#  - with a precompiled header (cmake/pch/: Qt for the platform, the platform
#    for app/, the data module as well for the feature folders, which share
#    one), and
#  - as unity units: the .cpp files of one subfolder are compiled together, in
#    runs of RAVLO_UNITY_BATCH sorted by name. A new file thus joins only the
#    files of its own subfolder.
# -DRAVLO_UNITY=OFF -DRAVLO_PCH=OFF compile every file on its own, which
# shows a missing #include; a unity unit shows a name that two files of one
# subfolder both give their unnamed namespaces, which is renamed or moved to
# one place.
set(RAVLO_UNITY_BATCH 8 CACHE STRING "Most .cpp files in one unity unit")

# The precompiled header for a target: cmake/pch/<level>.h.
function(ravlo_precompile target level)
  if(RAVLO_PCH)
    target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/${level}.h)
  endif()
endfunction()

# The run of files that the next file counted under key joins: files are
# counted per key in the order they come, and every size of them make one
# run. Sets out to the run's number.
function(ravlo_next_run key size out)
  get_property(_count GLOBAL PROPERTY RAVLO_RUN_COUNT_${key})
  if(NOT _count)
    set(_count 0)
  endif()
  math(EXPR _run "${_count} / ${size}")
  math(EXPR _count "${_count} + 1")
  set_property(GLOBAL PROPERTY RAVLO_RUN_COUNT_${key} ${_count})
  set(${out} ${_run} PARENT_SCOPE)
endfunction()

function(ravlo_library name dir)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
  list(FILTER _src EXCLUDE REGEX "_main\\.cpp$")
  if(NOT _src)
    # A folder whose classes have not been written yet still yields a library.
    set(_empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${_empty} "namespace { [[maybe_unused]] int ${name}_empty; }\n")
    set(_src ${_empty})
  endif()
  add_library(${name} OBJECT ${_src})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  # Code of a shared library may be replaced by another library's at load
  # time, so the compiler neither inlines nor calls directly a function it
  # defines itself; nothing replaces ours. (Variables still go through the
  # GOT: the programs may hold their own copy.)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${name} PRIVATE -fno-semantic-interposition)
  endif()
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

  if(name MATCHES "^ravlo_platform")
    ravlo_precompile(${name} Qt)
  elseif(name STREQUAL "ravlo_app")
    ravlo_precompile(${name} Platform)
  else()
    # The folders above app/ compile App.h with the same flags (they link the
    # same Qt modules): the first of them compiles it, the others load that
    # one. A flag that came to differ would show as an invalid header
    # (-Winvalid-pch, an error under RAVLO_WERROR).
    get_property(_owner GLOBAL PROPERTY RAVLO_APP_PCH_OWNER)
    if(RAVLO_PCH AND _owner)
      target_precompile_headers(${name} REUSE_FROM ${_owner})
    else()
      ravlo_precompile(${name} App)
      set_property(GLOBAL PROPERTY RAVLO_APP_PCH_OWNER ${name})
    endif()
  endif()

  if(RAVLO_UNITY)
    # Files without a group (moc's output) compile alone.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # GCC takes an included .cpp for a header and warns about its classes
      # holding types of the file's unnamed namespace; in a unity unit that
      # is the file's own business.
      target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
    foreach(_f ${_src})
      if(NOT _f MATCHES "\\.cpp$")
        continue()
      endif()
      file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${_f})
      get_filename_component(_sub ${_rel} DIRECTORY)
      string(MAKE_C_IDENTIFIER "${_sub}" _key)
      ravlo_next_run(${_key} ${RAVLO_UNITY_BATCH} _batch)
      set_source_files_properties(${_f} PROPERTIES UNITY_GROUP ${_key}_${_batch})
    endforeach()
  endif()
endfunction()
