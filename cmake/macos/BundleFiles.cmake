# The bundle's Info.plist and entitlements, written from the build's settings. Used by
# the Apple build (BundleApp.cmake) and, through write-bundle-files.cmake, by the check
# that runs on any machine.

set(VANTORIA_MACOS_DIR ${CMAKE_CURRENT_LIST_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/MinimumSystem.cmake)

# Escapes text for an XML string element.
function(vantoria_xml_escape out value)
  string(REPLACE "&" "&amp;" value "${value}")
  string(REPLACE "<" "&lt;" value "${value}")
  string(REPLACE ">" "&gt;" value "${value}")
  string(REPLACE "\"" "&quot;" value "${value}")
  string(REPLACE "'" "&apos;" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# vantoria_write_bundle_files(DIR EXECUTABLE VERSION) writes DIR/Info.plist and
# DIR/Vantoria.entitlements from the settings VANTORIA_SUPABASE_URL,
# VANTORIA_SUPABASE_ANON_KEY, VANTORIA_DEV_BUILD, VANTORIA_UPDATE_FEED_URL and
# VANTORIA_UPDATE_FEED_PUBLIC_KEY. They are read as variables, never passed as
# arguments, so a semicolon in a value stays a semicolon. LSMinimumSystemVersion is the
# deployment target the code is compiled for (CMAKE_OSX_DEPLOYMENT_TARGET), so the two
# cannot disagree.
function(vantoria_write_bundle_files)
  cmake_parse_arguments(B "" "DIR;EXECUTABLE;VERSION" "" ${ARGN})
  set(url "${VANTORIA_SUPABASE_URL}")
  set(key "${VANTORIA_SUPABASE_ANON_KEY}")
  set(feed "${VANTORIA_UPDATE_FEED_URL}")
  set(feed_key "${VANTORIA_UPDATE_FEED_PUBLIC_KEY}")
  # XML 1.0 has no way to carry most control characters; refuse them rather than write
  # a plist that no parser reads.
  set(controls "")
  foreach(code RANGE 1 31)
    if(NOT code EQUAL 9 AND NOT code EQUAL 10 AND NOT code EQUAL 13)
      string(ASCII ${code} character)
      string(APPEND controls "${character}")
    endif()
  endforeach()
  foreach(value IN ITEMS "${url}" "${key}" "${feed}" "${feed_key}" "${B_VERSION}")
    if(value MATCHES "[${controls}]")
      message(FATAL_ERROR "A bundle setting holds a control character")
    endif()
  endforeach()
  if(NOT "${feed}" STREQUAL "" AND "${feed_key}" STREQUAL "")
    message(FATAL_ERROR "An update feed needs its public key (VANTORIA_UPDATE_FEED_PUBLIC_KEY)")
  endif()
  vantoria_xml_escape(VT_PLIST_EXECUTABLE "${B_EXECUTABLE}")
  set(VT_PLIST_IDENTIFIER "app.vantoria.Vantoria")
  vantoria_xml_escape(VT_PLIST_VERSION "${B_VERSION}")
  set(minimum "${CMAKE_OSX_DEPLOYMENT_TARGET}")
  if("${minimum}" STREQUAL "")
    set(minimum "${VANTORIA_MACOS_MINIMUM}")
  endif()
  if(NOT minimum MATCHES "^[0-9]+(\\.[0-9]+)*$")
    message(FATAL_ERROR "The minimum macOS version '${minimum}' is not a version number")
  endif()
  set(VT_PLIST_MINIMUM_SYSTEM "${minimum}")
  set(VT_PLIST_ICON_FILE "Vantoria.icns")
  vantoria_xml_escape(VT_PLIST_SUPABASE_URL "${url}")
  vantoria_xml_escape(VT_PLIST_SUPABASE_ANON_KEY "${key}")
  vantoria_xml_escape(VT_PLIST_FEED_URL "${feed}")
  vantoria_xml_escape(VT_PLIST_FEED_PUBLIC_KEY "${feed_key}")
  if(VANTORIA_DEV_BUILD)
    set(VT_PLIST_DEV_BUILD true)
    set(VT_PLIST_AUTOMATIC_CHECKS false)
  else()
    set(VT_PLIST_DEV_BUILD false)
    set(VT_PLIST_AUTOMATIC_CHECKS true)
  endif()
  configure_file(${VANTORIA_MACOS_DIR}/Info.plist.in ${B_DIR}/Info.plist @ONLY)
  configure_file(${VANTORIA_MACOS_DIR}/Vantoria.entitlements ${B_DIR}/Vantoria.entitlements COPYONLY)
endfunction()
