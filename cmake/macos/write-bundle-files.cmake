# cmake -DOUT=dir [-DVANTORIA_SUPABASE_URL=… -DVANTORIA_SUPABASE_ANON_KEY=…
#   -DVANTORIA_DEV_BUILD=ON -DVANTORIA_UPDATE_FEED_URL=… -DVANTORIA_UPDATE_FEED_PUBLIC_KEY=…
#   -DVERSION=…] -P write-bundle-files.cmake
# Writes the bundle's Info.plist and entitlements as the Apple build does, on any machine.
include(${CMAKE_CURRENT_LIST_DIR}/BundleFiles.cmake)
if(NOT DEFINED OUT)
  message(FATAL_ERROR "Give the output folder as -DOUT=…")
endif()
if(NOT DEFINED VERSION)
  set(VERSION 0.1.0)
endif()
vantoria_write_bundle_files(DIR "${OUT}" EXECUTABLE Vantoria VERSION "${VERSION}")
