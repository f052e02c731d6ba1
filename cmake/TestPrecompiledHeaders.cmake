# The tests' precompiled headers: Qt Test (which brings all of Qt Core) and the standard
# headers, parsed once for all the tests instead of once a test. Two hosts, because Qt
# Test's header reads QT_GUI_LIB: one for tests without Qt Gui, one for tests with Qt Gui
# (which adds Qt Quick and Qml). A test reuses the host whose Qt modules match its own.
# GCC takes a precompiled header only where the file defines every macro the header was
# built with, the same way (-Winvalid-pch says when it does not): each host's definitions
# are the fewest its tests share.

set(VANTORIA_TEST_PCH_CORE ${VANTORIA_PCH_STD} <QtTest> <QSignalSpy> <QTemporaryDir>)
set(VANTORIA_TEST_PCH_GUI ${VANTORIA_TEST_PCH_CORE} <QGuiApplication> <QQmlEngine>
  <QQmlComponent> <QQuickItem> <QQuickWindow>)

# Qt Test defines the test's source and build folders for QFINDTESTDATA, which no test of
# ours uses; they differ from folder to folder and would make every folder's tests refuse
# the shared header, so they are left undefined.
function(vantoria_test_same_definitions target)
  target_compile_options(${target} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
endfunction()

# Defines the two hosts: object libraries of one empty file each.
function(vantoria_test_pch_hosts)
  # Clang refuses (rather than passes over) a header built with other definitions.
  if(NOT VANTORIA_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  set(stub ${CMAKE_CURRENT_BINARY_DIR}/pch_host.cpp)
  file(CONFIGURE OUTPUT ${stub} CONTENT "// Holds the tests' precompiled headers.\n")
  add_library(vantoria_test_pch_core OBJECT ${stub})
  target_link_libraries(vantoria_test_pch_core PRIVATE Qt6::Core Qt6::Network Qt6::Test)
  target_precompile_headers(vantoria_test_pch_core PRIVATE ${VANTORIA_TEST_PCH_CORE})
  # Qt Quick and Qml's headers without their definitions: the compiler takes a header
  # only where the file has every definition the header was built with.
  add_library(vantoria_test_pch_gui OBJECT ${stub})
  target_link_libraries(vantoria_test_pch_gui PRIVATE Qt6::Core Qt6::Network Qt6::Test Qt6::Gui)
  target_include_directories(vantoria_test_pch_gui SYSTEM PRIVATE
    $<TARGET_PROPERTY:Qt6::Qml,INTERFACE_INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:Qt6::Quick,INTERFACE_INCLUDE_DIRECTORIES>)
  target_precompile_headers(vantoria_test_pch_gui PRIVATE ${VANTORIA_TEST_PCH_GUI})
  foreach(host vantoria_test_pch_core vantoria_test_pch_gui)
    set_target_properties(${host} PROPERTIES AUTOMOC OFF)
    vantoria_test_same_definitions(${host})
  endforeach()
endfunction()

# True in OUT when Qt6::Gui's definitions reach a target linking LIBS (LINK_ONLY items,
# which bring no definitions, are passed over).
function(vantoria_links_qt_gui out)
  set(pending ${ARGN})
  set(seen)
  while(pending)
    list(POP_FRONT pending item)
    if(item MATCHES "^\\$<LINK_ONLY:" OR item IN_LIST seen OR NOT TARGET "${item}")
      continue()
    endif()
    list(APPEND seen "${item}")
    get_target_property(aliased "${item}" ALIASED_TARGET)
    if(aliased)
      set(item "${aliased}")
    endif()
    if(item STREQUAL "Qt6::Gui")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    get_target_property(links "${item}" INTERFACE_LINK_LIBRARIES)
    if(links)
      list(APPEND pending ${links})
    endif()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# vantoria_test_precompile(TARGET LIBS...): TARGET reuses the host that matches LIBS.
function(vantoria_test_precompile target)
  if(NOT VANTORIA_PCH OR NOT TARGET vantoria_test_pch_core)
    return()
  endif()
  vantoria_links_qt_gui(gui ${ARGN})
  set(host vantoria_test_pch_core)
  if(gui)
    set(host vantoria_test_pch_gui)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${host})
  vantoria_test_same_definitions(${target})
  # A test's moc output is included by its own file; the file automatic moc compiles
  # beside it is all but empty, and loading the header would be its whole cost.
  get_target_property(binary_dir ${target} BINARY_DIR)
  set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
