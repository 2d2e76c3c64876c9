# Collects the sources of a folder (recursively) so that new files need no
# edit of a shared list (platform libraries and tools).
function(rosterra_sources out)
  set(result)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${dir}/*.cpp ${dir}/*.h)
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# rosterra_logic_library(NAME SOURCES files... [LINKS targets...])
# A subsystem's logic: a shared library on the engine and the core platform
# library, without Qt Widgets. It must resolve every symbol at link time, and
# the test "logic_targets" checks that none of its sources reaches a widget.
function(rosterra_logic_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  if(NOT name STREQUAL "rosterra_engine")
    target_link_libraries(${name} PUBLIC rosterra_engine)
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_LINKS} rosterra_core)
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
  set_property(GLOBAL APPEND PROPERTY ROSTERRA_LOGIC_TARGETS ${name})
  set_property(GLOBAL APPEND PROPERTY ROSTERRA_LOGIC_SOURCES ${ARG_SOURCES})
endfunction()

# rosterra_forms_library(NAME SOURCES files... [LINKS targets...])
# A subsystem's forms: a shared library on its logic (LINKS) and the widgets
# platform library. Forms may call the main window's own services (`MainForm`,
# its flags and commands): those symbols resolve in the program, so a forms
# library may leave them undefined instead of linking the main window.
function(rosterra_forms_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS} rosterra_widgets rosterra_core)
endfunction()
