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
  rosterra_precompiled(${name} logic)
  rosterra_batched(${name})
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
  rosterra_precompiled(${name} forms)
  rosterra_batched(${name})
endfunction()

# Precompiled headers. Nearly every source includes the same Qt and standard
# headers, and parsing them is most of a compile: each set below is parsed once
# per build, by a small object library, and every target of its kind reuses it
# (their compiler flags are the same: -fPIC everywhere, as Qt asks). The logic
# set holds no GUI header, so a logic target still sees no widget; the forms set
# adds the widgets most forms use. Only headers that rarely change belong in a
# set: a change to one rebuilds every target that reuses it. With the option
# off every source parses its own includes, as a check that none is missing.
option(ROSTERRA_PCH "Precompile the Qt and standard headers the sources share" ON)
set(ROSTERRA_PCH_LOGIC
    <algorithm> <array> <functional> <map> <memory> <optional> <utility> <vector>
    <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QLocale>
    <QObject> <QRegularExpression> <QSet> <QString> <QStringList> <QVariant>)
set(ROSTERRA_PCH_FORMS ${ROSTERRA_PCH_LOGIC}
    <QAction> <QApplication> <QCheckBox> <QCloseEvent> <QComboBox> <QDialog> <QFrame>
    <QGridLayout> <QGroupBox> <QHBoxLayout> <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit>
    <QListWidget> <QMainWindow> <QMenu> <QMenuBar> <QPlainTextEdit> <QPushButton>
    <QRadioButton> <QStatusBar> <QTabWidget> <QTableView> <QVBoxLayout> <QWidget>)

# rosterra_precompiled_set(KIND LINKS targets... HEADERS headers...)
# Builds the set KIND from HEADERS, with the include paths and macros of LINKS.
function(rosterra_precompiled_set kind)
  cmake_parse_arguments(ARG "" "" "LINKS;HEADERS" ${ARGN})
  if(NOT ROSTERRA_PCH)
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/pch/${kind}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Builds the precompiled set ${kind}.\n")
  add_library(rosterra_pch_${kind} OBJECT ${source})
  set_target_properties(rosterra_pch_${kind} PROPERTIES AUTOMOC OFF POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(rosterra_pch_${kind} PRIVATE ${ARG_LINKS})
  target_precompile_headers(rosterra_pch_${kind} PRIVATE ${ARG_HEADERS})
endfunction()

# rosterra_precompiled(TARGET KIND): the target's sources reuse the set KIND.
function(rosterra_precompiled target kind)
  if(ROSTERRA_PCH)
    target_precompile_headers(${target} REUSE_FROM rosterra_pch_${kind})
  endif()
endfunction()

rosterra_precompiled_set(logic LINKS Qt6::Core HEADERS ${ROSTERRA_PCH_LOGIC})
rosterra_precompiled_set(forms LINKS Qt6::Widgets HEADERS ${ROSTERRA_PCH_FORMS})

# Batched compiles of the libraries. Even with the precompiled sets, every
# source instantiates and emits the same Qt and standard templates again: a
# library's sources compiled in batches of eight (each batch one translation
# unit including its sources in order) cost about half the CPU time. The
# sources of a batch share one file scope, so two sources of a library whose
# file-local helpers (anonymous namespace or static) have the same name do not
# compile together: such a source is listed below and compiled alone. When a
# new helper's name clashes with another source's ("redefinition of
# '{anonymous}::...'" in a unity_*.cxx), give it a distinct name or list its
# source here. With the option off every source is compiled on its own, as a
# check that each one stands alone.
option(ROSTERRA_UNITY "Compile each library's sources in batches" ON)
set(ROSTERRA_UNITY_ALONE
    candidate/rowchecks.cpp candidate/xkddata_person.cpp candidate/xpres_rules.cpp
    checks/checkrun.cpp
    engine/xdbengine_refs.cpp
    exchange/divide.cpp exchange/groupdivision.cpp exchange/media.cpp exchange/mediumsetup.cpp
    exchange/mediumwriter.cpp exchange/transfer.cpp
    export/exportdocs.cpp
    lists/regrouprules.cpp lists/xList_drag.cpp lists/xList_moves.cpp
    mainwindow/Main_campaign.cpp
    persons/groupheader.cpp
    platform/core/dbfmemo.cpp platform/core/initext.cpp platform/core/office.cpp
    platform/core/spreadsheet.cpp
    tableeditor/listchecks.cpp tableeditor/numberrules.cpp)

# rosterra_batched(TARGET): TARGET's sources compile in batches (above).
function(rosterra_batched target)
  if(NOT ROSTERRA_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  # A source's private class may hold a type of its own anonymous namespace;
  # in a batch the compiler takes the source for a header and warns.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
    if(relative IN_LIST ROSTERRA_UNITY_ALONE)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
