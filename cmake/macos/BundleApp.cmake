# Makes the app target a macOS bundle: Info.plist from the build's settings, Sparkle in
# Contents/Frameworks found through the rpath, and a `deploy` target running macdeployqt.
include(${CMAKE_CURRENT_LIST_DIR}/BundleFiles.cmake)

set(VANTORIA_UPDATE_FEED_PUBLIC_KEY "" CACHE STRING "Sparkle's EdDSA public key of the update feed")

function(vantoria_macos_bundle target)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME Vantoria)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/bundle)
  vantoria_write_bundle_files(DIR ${dir} EXECUTABLE Vantoria VERSION "${PROJECT_VERSION}")
  set_target_properties(${target} PROPERTIES
    MACOSX_BUNDLE TRUE
    MACOSX_BUNDLE_INFO_PLIST ${dir}/Info.plist
    BUILD_RPATH "@executable_path/../Frameworks"
    INSTALL_RPATH "@executable_path/../Frameworks")
  # The checked file goes into the bundle exactly as written (the bundle generator
  # would expand ${…} and @…@ in values a second time), and Sparkle beside the app.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${dir}/Info.plist
      $<TARGET_BUNDLE_CONTENT_DIR:${target}>/Info.plist
    COMMAND ${CMAKE_COMMAND} -E rm -rf $<TARGET_BUNDLE_CONTENT_DIR:${target}>/Frameworks/Sparkle.framework
    COMMAND ditto ${VANTORIA_SPARKLE_FRAMEWORK}
      $<TARGET_BUNDLE_CONTENT_DIR:${target}>/Frameworks/Sparkle.framework
    VERBATIM)

  find_program(MACDEPLOYQT macdeployqt HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} REQUIRED)
  add_custom_target(deploy
    COMMAND ${MACDEPLOYQT} $<TARGET_BUNDLE_DIR:${target}> -qmldir=${PROJECT_SOURCE_DIR}/src
      -always-overwrite
    DEPENDS ${target}
    COMMENT "Putting Qt into the bundle")
endfunction()
