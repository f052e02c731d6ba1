#!/usr/bin/env python3
"""The Apple side of the CMake files, configured on Linux.

Configures the whole project with CMAKE_SYSTEM_NAME=Darwin (generation only, nothing is
built): the Mac layer in place of the simulated Mac, the bundle and its Info.plist, the
Mac-only tests, and no backend stand-in. What only a Mac has is stood in for: a Sparkle
folder of the archive's layout (so nothing is downloaded), Linux's Qt, OpenGL and ICU
files for the package look-ups, and `true` for Apple's tools.

    check-darwin-configure.py SOURCE_DIR QT6_DIR OPENGL_LIBRARY OPENGL_INCLUDE ICU_UC ICU_I18N ICU_INCLUDE
"""
import os
import plistlib
import re
import shutil
import subprocess
import sys
import tempfile


def main(argv):
    if len(argv) != 7:
        raise SystemExit(__doc__)
    source, qt6_dir, gl_lib, gl_include, icu_uc, icu_i18n, icu_include = argv
    clang, clangxx = shutil.which("clang"), shutil.which("clang++")
    true = shutil.which("true")
    with tempfile.TemporaryDirectory() as work:
        framework = os.path.join(work, "sparkle", "Sparkle.xcframework", "macos-arm64_x86_64",
                                 "Sparkle.framework")
        os.makedirs(framework)
        open(os.path.join(framework, "Sparkle"), "w").close()
        build = os.path.join(work, "build")
        result = subprocess.run([
            "cmake", "-S", source, "-B", build, "-G", "Ninja",
            "-DCMAKE_SYSTEM_NAME=Darwin",
            f"-DCMAKE_C_COMPILER={clang}", f"-DCMAKE_CXX_COMPILER={clangxx}",
            f"-DCMAKE_OBJCXX_COMPILER={clangxx}", f"-DCMAKE_INSTALL_NAME_TOOL={true}",
            f"-DMACDEPLOYQT={true}",
            f"-DFETCHCONTENT_SOURCE_DIR_SPARKLE={os.path.join(work, 'sparkle')}",
            f"-DQt6_DIR={qt6_dir}", f"-DCMAKE_PREFIX_PATH={os.path.dirname(qt6_dir)}",
            f"-DOPENGL_gl_LIBRARY={gl_lib}", f"-DOPENGL_INCLUDE_DIR={gl_include}",
            f"-DICU_UC_LIBRARY_RELEASE={icu_uc}", f"-DICU_I18N_LIBRARY_RELEASE={icu_i18n}",
            f"-DICU_INCLUDE_DIR={icu_include}",
            "-DVANTORIA_SUPABASE_URL=https://darwin.example", "-DVANTORIA_SUPABASE_ANON_KEY=key",
            "-DVANTORIA_DEV_BUILD=ON",
        ], capture_output=True, text=True)
        errors = [line for line in result.stderr.splitlines() if "CMake Error" in line]
        if result.returncode != 0 or errors:
            print(result.stdout[-4000:], result.stderr[-8000:])
            print("FAIL  the Darwin configure failed")
            return 1
        print("ok    configured and generated for Darwin")

        failures = 0

        def check(ok, what):
            nonlocal failures
            print(("ok    " if ok else "FAIL  ") + what)
            failures += 0 if ok else 1

        with open(os.path.join(build, "src/app/bundle/Info.plist"), "rb") as f:
            info = plistlib.load(f, fmt=plistlib.FMT_XML)
        check(info.get("SupabaseURL") == "https://darwin.example" and info.get("VTDevBuild") is True,
              "the bundle's Info.plist carries the build's settings")
        ninja = open(os.path.join(build, "build.ninja"), encoding="utf-8").read()
        mm_rule = re.search(r"build \S*MacServicesMac\.mm\.o:.*?\n(?:  .*\n)+", ninja)
        check(bool(mm_rule) and "-fobjc-arc" in mm_rule.group(0),
              "the Mac layer compiles as Objective-C++ with ARC")
        check("Vantoria.app/Contents/Info.plist" in ninja and "Sparkle.framework" in ninja,
              "the built bundle gets the checked Info.plist and Sparkle")
        for target in ("vantoria_sim", "vantoria-server", "vantoria_server_core", "libsecret"):
            check(target not in ninja, f"no {target} on macOS")
        tests = subprocess.run(["ctest", "--test-dir", build, "-N"], capture_output=True,
                               text=True).stdout
        for name in ("macos_services", "macos_update_bridge", "macos_bundled_config",
                     "macos_launch", "account_store"):
            check(f": {name}\n" in tests, f"test {name} is registered")
        for name in ("journey_", "server_", "account_store_secret_service", "macos_objc_gate"):
            check(name not in tests, f"no {name}* test on macOS")
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
