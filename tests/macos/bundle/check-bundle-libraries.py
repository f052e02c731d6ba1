#!/usr/bin/env python3
"""The bundle's library completion and check (cmake/macos/bundle-libraries.py) against a
made-up deployed bundle, with stand-ins for otool and install_name_tool: each "Mach-O"
file is a Mach-O magic number followed by JSON naming its identity, what it loads and its
search paths, which is what the stand-ins read and edit.

    check-bundle-libraries.py SOURCE_DIR
"""
import json
import os
import subprocess
import sys
import tempfile

MAGIC = b"\xcf\xfa\xed\xfe"

FAKE_OTOOL = r'''#!/usr/bin/env python3
import json, sys
flag, path = sys.argv[1], sys.argv[2]
info = json.loads(open(path, "rb").read()[4:])
print(path + ":")
if flag == "-D":
    if info.get("id"):
        print(info["id"])
elif flag == "-L":
    for name in ([info["id"]] if info.get("id") else []) + info.get("loads", []):
        print("\t" + name + " (compatibility version 1.0.0, current version 1.0.0)")
elif flag == "-hv":
    print("Mach header\n      magic  cputype cpusubtype  caps    filetype ncmds sizeofcmds flags")
    print("MH_MAGIC_64    ARM64        ALL  0x00 " + info.get("type", "DYLIB") + " 1 1 NOUNDEFS")
elif flag == "-l":
    for number, rpath in enumerate(info.get("rpaths", [])):
        print(f"Load command {number}\n          cmd LC_RPATH\n      cmdsize 48\n"
              f"         path {rpath} (offset 12)")
'''

FAKE_INSTALL_NAME_TOOL = r'''#!/usr/bin/env python3
import json, sys
assert sys.argv[1] == "-delete_rpath"
rpath, path = sys.argv[2], sys.argv[3]
data = open(path, "rb").read()
info = json.loads(data[4:])
info["rpaths"].remove(rpath)
open(path, "wb").write(data[:4] + json.dumps(info).encode())
'''

QT = "@rpath/QtCore.framework/Versions/A/QtCore"
ICU_UC = "@executable_path/../Frameworks/libicuuc.74.dylib"


def macho(path, **info):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(MAGIC + json.dumps(info).encode())


def deployed(work, executable_loads=(), executable_rpaths=(), plugin_rpaths=(),
             helper_loads=()):
    """A bundle as macdeployqt leaves it with Homebrew ICU: libicuuc copied, its data
    library (loaded through @loader_path) left behind in the search folder; and a
    helper program inside a framework, as Sparkle's Autoupdate."""
    app = os.path.join(work, "Vantoria.app")
    contents = os.path.join(app, "Contents")
    helper = os.path.join(contents, "Frameworks", "Sparkle.framework", "Versions", "B")
    macho(os.path.join(helper, "Autoupdate"), type="EXECUTE",
          loads=["/usr/lib/libSystem.B.dylib", *helper_loads])
    macho(os.path.join(contents, "MacOS", "Vantoria"), type="EXECUTE",
          loads=[QT, ICU_UC, "/usr/lib/libSystem.B.dylib",
                 "/System/Library/Frameworks/AppKit.framework/Versions/C/AppKit",
                 *executable_loads],
          rpaths=["@executable_path/../Frameworks", *executable_rpaths])
    macho(os.path.join(contents, "Frameworks", "QtCore.framework", "Versions", "A", "QtCore"),
          id=QT, loads=["/usr/lib/libc++.1.dylib"])
    macho(os.path.join(contents, "Frameworks", "libicuuc.74.dylib"),
          id="/opt/homebrew/opt/icu4c/lib/libicuuc.74.dylib",
          loads=["@loader_path/libicudata.74.dylib"])
    macho(os.path.join(contents, "PlugIns", "platforms", "libqcocoa.dylib"),
          id="libqcocoa.dylib", loads=[QT], rpaths=[*plugin_rpaths])
    with open(os.path.join(contents, "Info.plist"), "w") as f:
        f.write("<plist/>")  # not Mach-O: not looked at
    icu = os.path.join(work, "icu", "lib")
    macho(os.path.join(icu, "libicudata.74.dylib"),
          id="/opt/homebrew/opt/icu4c/lib/libicudata.74.dylib", loads=[])
    return app, icu


def run(script, tools, *args):
    env = dict(os.environ, OTOOL=tools["otool"], INSTALL_NAME_TOOL=tools["install_name_tool"])
    result = subprocess.run([sys.executable, script, *args], capture_output=True, text=True,
                            env=env)
    return result.returncode, result.stdout + result.stderr


def main(argv):
    if len(argv) != 1:
        raise SystemExit(__doc__)
    script = os.path.join(argv[0], "cmake/macos/bundle-libraries.py")
    failures = 0

    def expect(ok, what, output):
        nonlocal failures
        print(("ok    " if ok else "FAIL  ") + what)
        if not ok:
            failures += 1
            print(output)

    with tempfile.TemporaryDirectory() as work:
        tools = {}
        for name, text in (("otool", FAKE_OTOOL), ("install_name_tool", FAKE_INSTALL_NAME_TOOL)):
            tools[name] = os.path.join(work, name)
            with open(tools[name], "w") as f:
                f.write(text)
            os.chmod(tools[name], 0o755)

        # Seeded faults: each bundle must be refused, naming what is wrong.
        seeded = [
            ("ICU's data library left behind (@loader_path)", {},
             "libicuuc.74.dylib loads @loader_path/libicudata.74.dylib, which is not in the bundle"),
            ("a library loaded from Homebrew by its full path",
             {"executable_loads": ["/opt/homebrew/opt/icu4c/lib/libicui18n.74.dylib"]},
             "loads /opt/homebrew/opt/icu4c/lib/libicui18n.74.dylib"),
            ("a search path into the build machine's Qt",
             {"executable_rpaths": ["/Users/runner/Qt/6.8.3/macos/lib"]},
             "searches /Users/runner/Qt/6.8.3/macos/lib, outside the bundle"),
            # A helper program's @executable_path is its own folder, not the app's.
            ("a helper that would load the app's Qt through its own @executable_path",
             {"helper_loads": ["@executable_path/../Frameworks/QtCore.framework/Versions/A/QtCore"]},
             "Autoupdate loads @executable_path/../Frameworks/QtCore.framework/Versions/A/QtCore, "
             "which is not in the bundle"),
        ]
        for number, (title, shape, line) in enumerate(seeded):
            app, _icu = deployed(os.path.join(work, f"seeded{number}"), **shape)
            status, output = run(script, tools, "check", app)
            expect(status != 0 and line in output, f"check refuses: {title}", output)
            if status != 0 and line in output:
                print("      " + next(l for l in output.splitlines() if line in l))

        # Completed after deployment: the data library is copied beside its loader, the
        # outside search path dropped, and the check passes.
        app, icu = deployed(os.path.join(work, "completed"),
                            executable_rpaths=["/Users/runner/Qt/6.8.3/macos/lib"],
                            plugin_rpaths=["/Users/runner/Qt/6.8.3/macos/lib"])
        status, output = run(script, tools, "complete", app, icu)
        expect(status == 0 and os.path.exists(os.path.join(
            app, "Contents", "Frameworks", "libicudata.74.dylib")),
            "completion copies the data library beside libicuuc", output)
        expect("dropped the search path /Users/runner/Qt/6.8.3/macos/lib of "
               "Contents/PlugIns/platforms/libqcocoa.dylib" in output,
               "completion drops a plug-in's search path outside the bundle too", output)
        status, output = run(script, tools, "check", app)
        expect(status == 0, "the completed bundle loads nothing from outside", output)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
