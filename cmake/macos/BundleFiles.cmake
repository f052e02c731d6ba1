# The bundle's Info.plist and entitlements, written from the build's settings. Used by
# the Apple build (BundleApp.cmake) and, through write-bundle-files.cmake, by the check
# that runs on any machine.

set(VANTORIA_MACOS_DIR ${CMAKE_CURRENT_LIST_DIR})

# Escapes text for an XML string element.
function(vantoria_xml_escape out value)
  string(REPLACE "&" "&amp;" value "${value}")
  string(REPLACE "<" "&lt;" value "${value}")
  string(REPLACE ">" "&gt;" value "${value}")
  string(REPLACE "\"" "&quot;" value "${value}")
  string(REPLACE "'" "&apos;" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# vantoria_write_bundle_files(DIR EXECUTABLE VERSION URL KEY DEV FEED FEED_KEY) writes
# DIR/Info.plist and DIR/Vantoria.entitlements.
function(vantoria_write_bundle_files)
  cmake_parse_arguments(B "" "DIR;EXECUTABLE;VERSION;URL;KEY;DEV;FEED;FEED_KEY" "" ${ARGN})
  # XML 1.0 has no way to carry most control characters; refuse them rather than write
  # a plist that no parser reads.
  set(controls "")
  foreach(code RANGE 1 31)
    if(NOT code EQUAL 9 AND NOT code EQUAL 10 AND NOT code EQUAL 13)
      string(ASCII ${code} character)
      string(APPEND controls "${character}")
    endif()
  endforeach()
  foreach(value IN ITEMS "${B_URL}" "${B_KEY}" "${B_FEED}" "${B_FEED_KEY}" "${B_VERSION}")
    if(value MATCHES "[${controls}]")
      message(FATAL_ERROR "A bundle setting holds a control character")
    endif()
  endforeach()
  if(NOT B_FEED STREQUAL "" AND B_FEED_KEY STREQUAL "")
    message(FATAL_ERROR "An update feed needs its public key (VANTORIA_UPDATE_FEED_PUBLIC_KEY)")
  endif()
  vantoria_xml_escape(VT_PLIST_EXECUTABLE "${B_EXECUTABLE}")
  set(VT_PLIST_IDENTIFIER "app.vantoria.Vantoria")
  vantoria_xml_escape(VT_PLIST_VERSION "${B_VERSION}")
  set(VT_PLIST_MINIMUM_SYSTEM "14.0")
  vantoria_xml_escape(VT_PLIST_SUPABASE_URL "${B_URL}")
  vantoria_xml_escape(VT_PLIST_SUPABASE_ANON_KEY "${B_KEY}")
  vantoria_xml_escape(VT_PLIST_FEED_URL "${B_FEED}")
  vantoria_xml_escape(VT_PLIST_FEED_PUBLIC_KEY "${B_FEED_KEY}")
  if(B_DEV)
    set(VT_PLIST_DEV_BUILD true)
    set(VT_PLIST_AUTOMATIC_CHECKS false)
  else()
    set(VT_PLIST_DEV_BUILD false)
    set(VT_PLIST_AUTOMATIC_CHECKS true)
  endif()
  configure_file(${VANTORIA_MACOS_DIR}/Info.plist.in ${B_DIR}/Info.plist @ONLY)
  configure_file(${VANTORIA_MACOS_DIR}/Vantoria.entitlements ${B_DIR}/Vantoria.entitlements COPYONLY)
endfunction()
