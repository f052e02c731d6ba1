# Makes the app target a macOS bundle: Info.plist from the build's settings, the icon
# drawn from the app's mark, Sparkle in Contents/Frameworks found through the rpath, and
# a `deploy` target that puts Qt and every other library the app loads into the bundle.
include(${CMAKE_CURRENT_LIST_DIR}/BundleFiles.cmake)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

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
  # The icon: the renditions of the vector mark (cmake/macos/icon), packed into an .icns.
  set(icon_dir ${VANTORIA_MACOS_DIR}/icon)
  set(renditions)
  foreach(size 16 32 64 128 256 512 1024)
    list(APPEND renditions ${icon_dir}/AppIcon-${size}.png)
  endforeach()
  add_custom_command(OUTPUT ${dir}/Vantoria.icns
    COMMAND ${Python3_EXECUTABLE} ${VANTORIA_MACOS_DIR}/make-icns.py ${icon_dir} ${dir}/Vantoria.icns
    DEPENDS ${renditions} ${VANTORIA_MACOS_DIR}/make-icns.py
    COMMENT "Packing the app icon's renditions"
    VERBATIM)
  target_sources(${target} PRIVATE ${dir}/Vantoria.icns)
  set_source_files_properties(${dir}/Vantoria.icns PROPERTIES MACOSX_PACKAGE_LOCATION Resources)
  # The checked file goes into the bundle exactly as written (the bundle generator
  # would expand ${…} and @…@ in values a second time), and Sparkle beside the app.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${dir}/Info.plist
      $<TARGET_BUNDLE_CONTENT_DIR:${target}>/Info.plist
    COMMAND ${CMAKE_COMMAND} -E rm -rf $<TARGET_BUNDLE_CONTENT_DIR:${target}>/Frameworks/Sparkle.framework
    COMMAND ditto ${VANTORIA_SPARKLE_FRAMEWORK}
      $<TARGET_BUNDLE_CONTENT_DIR:${target}>/Frameworks/Sparkle.framework
    VERBATIM)

  # macdeployqt takes the QML modules the app's own QML imports (not the simulated
  # Mac's); it also copies and strips Sparkle over the checked release, which is put
  # back. Then the libraries it skips (those loaded through @loader_path, such as
  # Homebrew ICU's data library) are taken from beside ICU, and the result is checked.
  find_program(MACDEPLOYQT macdeployqt HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} REQUIRED)
  set(search)
  foreach(library ICU::uc ICU::i18n ICU::data)
    if(TARGET ${library})
      list(APPEND search $<TARGET_FILE_DIR:${library}>)
    endif()
  endforeach()
  set(libraries ${VANTORIA_MACOS_DIR}/bundle-libraries.py)
  add_custom_target(deploy
    COMMAND ${MACDEPLOYQT} $<TARGET_BUNDLE_DIR:${target}>
      -qmldir=${PROJECT_SOURCE_DIR}/src/app -qmldir=${PROJECT_SOURCE_DIR}/src/screens
      -always-overwrite
    COMMAND ${CMAKE_COMMAND} -E rm -rf $<TARGET_BUNDLE_CONTENT_DIR:${target}>/Frameworks/Sparkle.framework
    COMMAND ditto ${VANTORIA_SPARKLE_FRAMEWORK}
      $<TARGET_BUNDLE_CONTENT_DIR:${target}>/Frameworks/Sparkle.framework
    COMMAND ${Python3_EXECUTABLE} ${libraries} complete $<TARGET_BUNDLE_DIR:${target}> ${search}
    COMMAND ${Python3_EXECUTABLE} ${libraries} check $<TARGET_BUNDLE_DIR:${target}>
    DEPENDS ${target}
    COMMENT "Putting Qt and every library the app loads into the bundle"
    VERBATIM)
endfunction()
