# Build speed, without changing what is built.
#
# Precompiled headers: the Qt and standard headers that nearly every file of a library
# includes are parsed once per library instead of once per file. The sources still
# include what they use, so turning it off changes nothing else.
option(VANTORIA_PCH "Precompile the common Qt and standard headers of each library" ON)

set(VANTORIA_PCH_STD <algorithm> <chrono> <functional> <memory> <optional> <utility> <variant>)
set(VANTORIA_PCH_QT_CORE <QByteArray> <QDateTime> <QJsonArray> <QJsonDocument> <QJsonObject>
  <QList> <QObject> <QPointer> <QString> <QStringList> <QUrl>)
set(VANTORIA_PCH_QT_QML <QtQml/qqml.h> <QtQml/qqmlregistration.h>)
set(VANTORIA_PCH_QT_QUICK <QQuickItem> <QQuickWindow>)

# vantoria_precompile(TARGET LEVEL): LEVEL is core (Qt Core only), qml (adds the QML
# registration headers) or quick (adds Qt Quick); the target must link those modules.
function(vantoria_precompile target level)
  if(NOT VANTORIA_PCH)
    return()
  endif()
  set(headers ${VANTORIA_PCH_STD} ${VANTORIA_PCH_QT_CORE})
  if(level STREQUAL "qml" OR level STREQUAL "quick")
    list(APPEND headers ${VANTORIA_PCH_QT_QML})
  endif()
  if(level STREQUAL "quick")
    list(APPEND headers ${VANTORIA_PCH_QT_QUICK})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# The QML modules: compiled ahead of time into C++ (one generated file a QML file, the
# heaviest files of the build to compile), or loaded from resources and compiled when
# first used. Optimised builds compile ahead of time; a Debug build, by default, does not.
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(vantoria_cachegen_default OFF)
else()
  set(vantoria_cachegen_default ON)
endif()
option(VANTORIA_QML_CACHEGEN "Compile the QML files ahead of time into C++"
  ${vantoria_cachegen_default})
set(VANTORIA_QML_NO_CACHEGEN)
if(NOT VANTORIA_QML_CACHEGEN)
  set(VANTORIA_QML_NO_CACHEGEN NO_CACHEGEN)
endif()

# Debug builds carry line tables only (-g1): backtraces and test failures keep their file
# and line, and every compile and link writes and reads far less. Full debug information
# (variables, types) for a session in a debugger: -DVANTORIA_FULL_DEBUG_INFO=ON.
option(VANTORIA_FULL_DEBUG_INFO "Debug builds with full debug information (-g, not -g1)" OFF)
if(NOT VANTORIA_FULL_DEBUG_INFO AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options($<$<AND:$<CONFIG:Debug>,$<COMPILE_LANGUAGE:CXX>>:-g1>)
endif()

# mold links several times faster than the default linker; used where the compiler can
# call it (Debian ships it as the package mold).
option(VANTORIA_MOLD "Link with mold when it is installed" ON)
if(VANTORIA_MOLD AND NOT APPLE)
  find_program(VANTORIA_MOLD_PROGRAM mold)
  if(VANTORIA_MOLD_PROGRAM)
    include(CheckLinkerFlag)
    check_linker_flag(CXX -fuse-ld=mold VANTORIA_LINKER_TAKES_MOLD)
    if(VANTORIA_LINKER_TAKES_MOLD)
      add_link_options(-fuse-ld=mold)
    endif()
  endif()
endif()
