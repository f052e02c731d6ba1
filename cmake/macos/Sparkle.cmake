# Sparkle 2, fetched at a pinned release and checked against its published SHA-256 (the
# checksum of the Swift package archive in Sparkle's own Package.swift at that tag).
# Apple platforms only: nothing is downloaded elsewhere.
set(VANTORIA_SPARKLE_VERSION 2.6.4 CACHE STRING "Sparkle release the app links")
set(VANTORIA_SPARKLE_SHA256 eb3814726816ca2f09334ce562fff1b2cd0f7c16dd4e283256081f307accb9c4
  CACHE STRING "SHA-256 of that release's Sparkle-for-Swift-Package-Manager.zip")

include(FetchContent)
FetchContent_Declare(sparkle
  URL https://github.com/sparkle-project/Sparkle/releases/download/${VANTORIA_SPARKLE_VERSION}/Sparkle-for-Swift-Package-Manager.zip
  URL_HASH SHA256=${VANTORIA_SPARKLE_SHA256}
  DOWNLOAD_EXTRACT_TIMESTAMP ON)
FetchContent_MakeAvailable(sparkle)

# The archive holds Sparkle.xcframework; an archive with one top folder is unpacked
# without it.
unset(VANTORIA_SPARKLE_FRAMEWORK)
foreach(slice ${sparkle_SOURCE_DIR}/Sparkle.xcframework/macos-arm64_x86_64
    ${sparkle_SOURCE_DIR}/macos-arm64_x86_64)
  if(EXISTS ${slice}/Sparkle.framework/Sparkle)
    set(VANTORIA_SPARKLE_FRAMEWORK ${slice}/Sparkle.framework)
  endif()
endforeach()
if(NOT VANTORIA_SPARKLE_FRAMEWORK)
  message(FATAL_ERROR "Sparkle.framework not found in the downloaded archive")
endif()
add_library(Sparkle::Sparkle SHARED IMPORTED GLOBAL)
set_target_properties(Sparkle::Sparkle PROPERTIES
  FRAMEWORK TRUE
  IMPORTED_LOCATION ${VANTORIA_SPARKLE_FRAMEWORK}/Sparkle)
