#!/usr/bin/env python3
"""The Apple side of the CMake files, configured on Linux.

Configures the whole project with CMAKE_SYSTEM_NAME=Darwin (generation only, nothing is
built): the Mac layer in place of the simulated Mac, the bundle and its Info.plist, the
Mac-only tests, and no backend stand-in. What only a Mac has is stood in for: a Sparkle
folder of the archive's layout (so nothing is downloaded), Linux's Qt, OpenGL and ICU
files for the package look-ups, and `true` for Apple's tools.

    check-darwin-configure.py [--seeded] SOURCE_DIR QT6_DIR OPENGL_LIBRARY OPENGL_INCLUDE ICU_UC ICU_I18N ICU_INCLUDE

With --seeded, each seeded fault is put into a copy of the sources, and the check must
fail on it, naming it.
"""
import contextlib
import glob
import io
import json
import os
import plistlib
import re
import shutil
import subprocess
import sys
import tempfile


# Each seeded fault: a title, the edits (file, text, replacement) and the line the check
# must then print.
SEEDED = [
    ("ARC given to one .mm file only, not to its precompiled header", [
        ("CMakeLists.txt", "  add_compile_options($<$<COMPILE_LANGUAGE:OBJCXX>:-fobjc-arc>)\n", ""),
        ("src/backend/CMakeLists.txt",
         "  target_sources(vantoria_backend PRIVATE MainBundleInfo.h MainBundleInfo.mm)\n",
         "  target_sources(vantoria_backend PRIVATE MainBundleInfo.h MainBundleInfo.mm)\n"
         "  set_source_files_properties(MainBundleInfo.mm PROPERTIES COMPILE_OPTIONS -fobjc-arc)\n"),
        ("src/platform/mac/CMakeLists.txt", "add_library(vantoria_mac STATIC",
         "add_compile_options($<$<COMPILE_LANGUAGE:OBJCXX>:-fobjc-arc>)\nadd_library(vantoria_mac STATIC"),
     ], "FAIL  ARC differs between src/backend/CMakeFiles/vantoria_backend.dir/MainBundleInfo.mm.o"),
    ("the bundle's minimum system written apart from the deployment target", [
        ("cmake/macos/BundleFiles.cmake", '  set(VT_PLIST_MINIMUM_SYSTEM "${minimum}")',
         '  set(VT_PLIST_MINIMUM_SYSTEM "14.0")'),
     ], "FAIL  the deployment target (15.0) is the bundle's LSMinimumSystemVersion (14.0)"),
    ("no deployment target before project()", [
        ("CMakeLists.txt", "set(CMAKE_OSX_DEPLOYMENT_TARGET ${VANTORIA_MACOS_MINIMUM} CACHE STRING",
         "set(VANTORIA_UNUSED ${VANTORIA_MACOS_MINIMUM} CACHE STRING"),
     ], "CMAKE_OSX_DEPLOYMENT_TARGET is ''; the app needs macOS 15.0 or later"),
    ("the whole source folder scanned for QML imports", [
        ("cmake/macos/BundleApp.cmake",
         "-qmldir=${PROJECT_SOURCE_DIR}/src/app -qmldir=${PROJECT_SOURCE_DIR}/src/screens",
         "-qmldir=${PROJECT_SOURCE_DIR}/src"),
     ], "FAIL  macdeployqt scans only the app's own QML"),
    ("macdeployqt's stripped copy of Sparkle left in the bundle", [
        ("cmake/macos/BundleApp.cmake",
         "    COMMAND ditto ${VANTORIA_SPARKLE_FRAMEWORK}\n"
         "      $<TARGET_BUNDLE_CONTENT_DIR:${target}>/Frameworks/Sparkle.framework\n"
         "    COMMAND ${Python3_EXECUTABLE} ${libraries} complete",
         "    COMMAND ${Python3_EXECUTABLE} ${libraries} complete"),
     ], "FAIL  deploying puts the checked Sparkle back after macdeployqt"),
    ("the launch test's old environment: the driver's folder alone as QT_PLUGIN_PATH", [
        ("tests/macos/LaunchTest.cpp",
         '        environment.insert(QStringLiteral("QT_QPA_PLATFORM_PLUGIN_PATH"),\n'
         '                           qEnvironmentVariable("VANTORIA_QT_PLATFORM_PLUGINS"));\n', ""),
     ], "FAIL  macos_launch reaches the offscreen platform plug-in"),
    ("app_launch given no platforms folder", [
        ("tests/app/CMakeLists.txt",
         '"QT_QPA_PLATFORM_PLUGIN_PATH=${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/platforms"',
         '"VANTORIA_UNUSED=${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/platforms"'),
     ], "FAIL  app_launch reaches the offscreen platform plug-in"),
    ("no icon in the bundle", [
        ("cmake/macos/BundleApp.cmake", "  target_sources(${target} PRIVATE ${dir}/Vantoria.icns)\n", ""),
     ], "FAIL  the icon is in the bundle's Resources"),
]


def configure(source, build, work, qt6_dir, gl_lib, gl_include, icu_uc, icu_i18n, icu_include):
    clang, clangxx = shutil.which("clang"), shutil.which("clang++")
    true = shutil.which("true")
    sparkle = os.path.join(work, "sparkle")
    framework = os.path.join(sparkle, "Sparkle.xcframework", "macos-arm64_x86_64",
                             "Sparkle.framework")
    os.makedirs(framework, exist_ok=True)
    open(os.path.join(framework, "Sparkle"), "w").close()
    return subprocess.run([
        "cmake", "-S", source, "-B", build, "-G", "Ninja",
        "-DCMAKE_SYSTEM_NAME=Darwin",
        f"-DCMAKE_C_COMPILER={clang}", f"-DCMAKE_CXX_COMPILER={clangxx}",
        f"-DCMAKE_OBJCXX_COMPILER={clangxx}", f"-DCMAKE_INSTALL_NAME_TOOL={true}",
        f"-DMACDEPLOYQT={true}",
        f"-DFETCHCONTENT_SOURCE_DIR_SPARKLE={sparkle}",
        f"-DQt6_DIR={qt6_dir}", f"-DCMAKE_PREFIX_PATH={os.path.dirname(qt6_dir)}",
        f"-DOPENGL_gl_LIBRARY={gl_lib}", f"-DOPENGL_INCLUDE_DIR={gl_include}",
        f"-DICU_UC_LIBRARY_RELEASE={icu_uc}", f"-DICU_I18N_LIBRARY_RELEASE={icu_i18n}",
        f"-DICU_INCLUDE_DIR={icu_include}",
        "-DVANTORIA_SUPABASE_URL=https://darwin.example", "-DVANTORIA_SUPABASE_ANON_KEY=key",
        "-DVANTORIA_DEV_BUILD=ON",
    ], capture_output=True, text=True)


def statements(ninja):
    """Each build statement of build.ninja: (outputs, rule, inputs, its variables)."""
    found = []
    for block in re.finditer(r"^build (.*?)\n((?:  .*\n)*)", ninja, re.M):
        head, variables = block.group(1), block.group(2)
        outputs, _, rest = head.partition(": ")
        rule, _, inputs = rest.partition(" ")
        found.append((outputs.split()[0] if outputs.split() else "", rule, inputs,
                      dict(line.strip().split(" = ", 1) for line in variables.splitlines()
                           if " = " in line)))
    return found


def check_build(source, build, check):
    """The generated build against what a Mac build needs."""
    with open(os.path.join(build, "src/app/bundle/Info.plist"), "rb") as f:
        info = plistlib.load(f, fmt=plistlib.FMT_XML)
    check(info.get("SupabaseURL") == "https://darwin.example" and info.get("VTDevBuild") is True,
          "the bundle's Info.plist carries the build's settings")
    ninja = open(os.path.join(build, "build.ninja"), encoding="utf-8").read()
    built = statements(ninja)

    # ARC: every Objective-C++ compile of every target (its precompiled header included)
    # has it, and each .mm uses a precompiled header built with the same setting.
    by_output = {out: (rule, variables) for out, rule, _inputs, variables in built}
    objcxx = [(out, variables) for out, rule, _inputs, variables in built
              if rule.startswith("OBJCXX_COMPILER")]
    mm_sources = sorted(os.path.relpath(os.path.join(root, name), source)
                        for root, _dirs, files in os.walk(os.path.join(source, "src"))
                        for name in files if name.endswith(".mm"))
    compiled = [out for out, _v in objcxx if out.endswith(".mm.o")]
    for mm in mm_sources:
        check(any(out.endswith("/" + os.path.basename(mm) + ".o") for out in compiled),
              f"{mm} is compiled as Objective-C++")
    for out, variables in objcxx:
        arc = "-fobjc-arc" in variables.get("FLAGS", "")
        check(arc, f"ARC for {out}")
        pch = re.search(r"-include-pch (?:-Xclang )?(\S+)", variables.get("FLAGS", ""))
        if pch:
            pch_path = os.path.relpath(pch.group(1), build) if os.path.isabs(pch.group(1)) \
                else pch.group(1)
            pch_rule = by_output.get(pch_path)
            pch_arc = pch_rule is not None and "-fobjc-arc" in pch_rule[1].get("FLAGS", "")
            check(pch_rule is not None and pch_arc == arc,
                  f"ARC differs between {out} and its precompiled header" if pch_arc != arc
                  else f"ARC alike in {out} and its precompiled header {pch_path}")
    check(any(out.endswith(".pch") for out, _v in objcxx),
          "an Objective-C++ precompiled header is among the rules looked at")

    # One minimum system, set before project(): the compiler's target and the bundle's.
    cache = open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8").read()
    target = re.search(r"^CMAKE_OSX_DEPLOYMENT_TARGET:\w+=(.*)$", cache, re.M)
    minimum = re.search(r"set\(VANTORIA_MACOS_MINIMUM ([0-9.]+)\)",
                        open(os.path.join(source, "cmake/macos/MinimumSystem.cmake")).read())
    check(bool(target) and bool(minimum) and target.group(1) == minimum.group(1)
          == info.get("LSMinimumSystemVersion"),
          f"the deployment target ({target.group(1) if target else 'unset'}) is the bundle's "
          f"LSMinimumSystemVersion ({info.get('LSMinimumSystemVersion')}) and the project's "
          f"minimum ({minimum.group(1) if minimum else '?'})")
    compiles = [v.get("FLAGS", "") for _o, rule, _i, v in built
                if rule.startswith(("OBJCXX_COMPILER", "CXX_COMPILER"))]
    flag = f"-mmacosx-version-min={info.get('LSMinimumSystemVersion')}"
    check(bool(compiles) and all(flag in flags for flags in compiles),
          f"every C++ and Objective-C++ compile targets that system ({flag})")

    check(info.get("CFBundleIconFile") == "Vantoria.icns" and
          "Vantoria.app/Contents/Resources/Vantoria.icns" in ninja,
          "the icon is in the bundle's Resources and named by CFBundleIconFile")
    check("Vantoria.app/Contents/Info.plist" in ninja and "Sparkle.framework" in ninja,
          "the built bundle gets the checked Info.plist and Sparkle")
    deploy = next((v.get("COMMAND", "") for out, rule, _i, v in built
                   if out.endswith("CMakeFiles/deploy")), "")
    qmldirs = re.findall(r"-qmldir=(\S+)", deploy)
    check(sorted(os.path.relpath(d, source) for d in qmldirs) == ["src/app", "src/screens"],
          f"macdeployqt scans only the app's own QML (src/app, src/screens): {qmldirs}")
    check("bundle-libraries.py complete" in deploy and "bundle-libraries.py check" in deploy,
          "deploying completes the bundle's libraries and checks them")
    restored = re.search(r"-always-overwrite .*ditto \S*Sparkle\.framework \S*Frameworks/Sparkle\.framework"
                         r".*bundle-libraries\.py complete", deploy)
    check(bool(restored), "deploying puts the checked Sparkle back after macdeployqt")
    for target_name in ("vantoria_sim", "vantoria-server", "vantoria_server_core", "libsecret"):
        check(target_name not in ninja, f"no {target_name} on macOS")
    tests = subprocess.run(["ctest", "--test-dir", build, "-N"], capture_output=True,
                           text=True).stdout
    for name in ("macos_services", "macos_update_bridge", "macos_bundled_config",
                 "macos_launch", "account_store"):
        check(f": {name}\n" in tests, f"test {name} is registered")
    for name in ("journey_", "server_", "account_store_secret_service", "macos_objc_gate"):
        check(name not in tests, f"no {name}* test on macOS")
    listed = json.loads(subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"],
                                       capture_output=True, text=True).stdout).get("tests", [])

    def environment(name):
        test = next((t for t in listed if t.get("name") == name), {})
        return dict(p.split("=", 1) for prop in test.get("properties", [])
                    if prop.get("name") == "ENVIRONMENT" for p in prop.get("value", []))

    check(environment("macos_services").get("QT_EVENT_DISPATCHER_CORE_FOUNDATION") == "1",
          "the Mac services test turns the main run loop (QT_EVENT_DISPATCHER_CORE_FOUNDATION=1)")

    # The deployed bundle holds only the Cocoa platform plug-in, and its PlugIns and
    # qt.conf are all Qt searches besides these folders: offscreen must be in one of them.
    # macos_launch hands its own variables on to the app under Qt's names.
    launch = open(os.path.join(source, "tests/macos/LaunchTest.cpp"), encoding="utf-8").read()
    handed = re.findall(r'insert\(QStringLiteral\("(\w+)"\),\s*qEnvironmentVariable\("(\w+)"\)\)',
                        launch)
    launch_env = environment("macos_launch")
    launch_env.update({qt: launch_env.get(ours, "") for qt, ours in handed})
    for name, env in (("macos_launch", launch_env), ("app_launch", environment("app_launch"))):
        folders = [f for f in [env.get("QT_QPA_PLATFORM_PLUGIN_PATH")] + [
            os.path.join(p, "platforms") for p in env.get("QT_PLUGIN_PATH", "").split(":") if p]
            if f]
        found = [f for folder in folders
                 for f in glob.glob(os.path.join(folder, "libqoffscreen.*"))]
        check(bool(found), f"{name} reaches the offscreen platform plug-in: "
              f"{found or folders or 'no platforms folder given'}")


def run_check(source, args):
    failures = []

    def check(ok, what):
        print(("ok    " if ok else "FAIL  ") + what)
        if not ok:
            failures.append(what)

    with tempfile.TemporaryDirectory() as work:
        build = os.path.join(work, "build")
        result = configure(source, build, work, *args)
        errors = [line for line in result.stderr.splitlines() if "CMake Error" in line]
        if result.returncode != 0 or errors:
            print(result.stdout[-4000:], result.stderr[-8000:])
            print("FAIL  the Darwin configure failed")
            return ["the Darwin configure failed"]
        print("ok    configured and generated for Darwin")
        check_build(source, build, check)
    return failures


def copy_sources(source, into):
    ignore = shutil.ignore_patterns(".git", "build", "build-*", "node_modules", ".local")
    for name in os.listdir(source):
        path = os.path.join(source, name)
        if name in (".git",) or name.startswith("build"):
            continue
        if os.path.isdir(path):
            shutil.copytree(path, os.path.join(into, name), ignore=ignore, symlinks=True)
        else:
            shutil.copy(path, into)
    # The symbols are only read: the copy uses the original's.
    icons = os.path.join(os.path.abspath(source), "icons", "node_modules")
    if os.path.isdir(icons):
        os.symlink(icons, os.path.join(into, "icons", "node_modules"))


def run_seeded(source, args):
    missed = 0
    for title, edits, line in SEEDED:
        with tempfile.TemporaryDirectory() as work:
            copy = os.path.join(work, "src-copy")
            os.makedirs(copy)
            copy_sources(source, copy)
            applied = True
            for relative, before, after in edits:
                path = os.path.join(copy, relative)
                text = open(path, encoding="utf-8").read()
                if text.count(before) != 1:
                    print(f"FAIL  {title}: the text to seed is not once in {relative}")
                    applied = False
                    break
                open(path, "w", encoding="utf-8").write(text.replace(before, after))
            if not applied:
                missed += 1
                continue
            output = io.StringIO()
            with contextlib.redirect_stdout(output):
                failures = run_check(copy, args)
            caught = [l.strip() for l in output.getvalue().splitlines() if line in l]
        if failures and caught:
            print(f"ok    caught: {title}\n      {caught[0]}")
        else:
            missed += 1
            print(f"FAIL  not caught: {title}\n{output.getvalue()}")
    return 1 if missed else 0


def main(argv):
    seeded = argv[:1] == ["--seeded"]
    if seeded:
        argv = argv[1:]
    if len(argv) != 7:
        raise SystemExit(__doc__)
    source, args = argv[0], argv[1:]
    if seeded:
        return run_seeded(source, args)
    return 1 if run_check(source, args) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
