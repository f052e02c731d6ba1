#!/usr/bin/env python3
"""The bundle's Info.plist and entitlements, written by the build's CMake logic for
macOS (cmake/macos, run here as a script) and read back with a strict plist parser.

    check-bundle-files.py SOURCE_DIR
"""
import importlib.util
import os
import plistlib
import re
import struct
import subprocess
import sys
import tempfile

# Each case: the build's settings, and what the Info.plist must then hold.
CASES = [
    ("release with a feed", {
        "VANTORIA_SUPABASE_URL": "https://project.example.co",
        "VANTORIA_SUPABASE_ANON_KEY": "eyJhbGciOiJIUzI1NiJ9.e30.sig",
        "VANTORIA_DEV_BUILD": "OFF",
        "VANTORIA_UPDATE_FEED_URL": "https://updates.example/appcast.xml",
        "VANTORIA_UPDATE_FEED_PUBLIC_KEY": "pfIShU4dEXqPd5ObYNfDBiQWcXozk7estwzTnF9BamQ=",
    }, {"VTDevBuild": False, "SUEnableAutomaticChecks": True}),
    ("development build without a feed", {
        "VANTORIA_SUPABASE_URL": "http://127.0.0.1:54321",
        "VANTORIA_SUPABASE_ANON_KEY": "local-key",
        "VANTORIA_DEV_BUILD": "ON",
    }, {"VTDevBuild": True, "SUEnableAutomaticChecks": False, "VTUpdateFeedURL": ""}),
    ("XML's own characters in every value", {
        "VANTORIA_SUPABASE_URL": "https://a.example/?x=1&y=<2>",
        "VANTORIA_SUPABASE_ANON_KEY": "k'\"&amp;</string><true/>",
        "VANTORIA_DEV_BUILD": "OFF",
        "VANTORIA_UPDATE_FEED_URL": "https://u.example/a?b=1&c=2",
        "VANTORIA_UPDATE_FEED_PUBLIC_KEY": "<key>",
    }, {}),
    ("no settings at all", {}, {"SupabaseURL": "", "SupabaseAnonKey": "", "VTDevBuild": False}),
]

STRING_KEYS = ["CFBundleIdentifier", "CFBundleIconFile", "CFBundleExecutable", "CFBundleName",
               "CFBundlePackageType", "CFBundleShortVersionString", "CFBundleVersion",
               "CFBundleInfoDictionaryVersion", "LSMinimumSystemVersion",
               "NSAppleEventsUsageDescription", "SupabaseURL", "SupabaseAnonKey",
               "VTUpdateFeedURL", "SUPublicEDKey", "NSPrincipalClass"]
BOOL_KEYS = ["VTDevBuild", "NSHighResolutionCapable", "SUEnableAutomaticChecks"]


def write(source_dir, out, settings, expect_failure=False):
    args = ["cmake", f"-DOUT={out}", "-DVERSION=1.2.3"]
    args += [f"-D{name}={value}" for name, value in settings.items()]
    args += ["-P", os.path.join(source_dir, "cmake/macos/write-bundle-files.cmake")]
    result = subprocess.run(args, capture_output=True, text=True)
    if expect_failure:
        return result.returncode != 0
    if result.returncode != 0:
        raise AssertionError(f"cmake failed:\n{result.stdout}{result.stderr}")
    return True


def strict_load(path):
    with open(path, "rb") as f:
        return plistlib.load(f, fmt=plistlib.FMT_XML)


def check_case(source_dir, title, settings, expected):
    with tempfile.TemporaryDirectory() as out:
        write(source_dir, out, settings)
        info = strict_load(os.path.join(out, "Info.plist"))
        for key in STRING_KEYS:
            assert isinstance(info.get(key), str), f"{key} is not a string: {info.get(key)!r}"
        for key in BOOL_KEYS:
            assert isinstance(info.get(key), bool), f"{key} is not a Boolean: {info.get(key)!r}"
        assert info["CFBundleIdentifier"] == "app.vantoria.Vantoria"
        assert info["CFBundlePackageType"] == "APPL"
        assert info["CFBundleShortVersionString"] == "1.2.3"
        assert info["LSMinimumSystemVersion"] == minimum_system(source_dir), \
            f"LSMinimumSystemVersion {info['LSMinimumSystemVersion']!r}"
        assert info["CFBundleIconFile"] == "Vantoria.icns"
        assert info["NSAppleEventsUsageDescription"].strip()
        # Every value comes back exactly as the build was given it.
        for key, name in [("SupabaseURL", "VANTORIA_SUPABASE_URL"),
                          ("SupabaseAnonKey", "VANTORIA_SUPABASE_ANON_KEY"),
                          ("VTUpdateFeedURL", "VANTORIA_UPDATE_FEED_URL"),
                          ("SUPublicEDKey", "VANTORIA_UPDATE_FEED_PUBLIC_KEY")]:
            assert info[key] == settings.get(name, ""), f"{key}: {info[key]!r}"
        for key, value in expected.items():
            assert info[key] == value, f"{key}: {info[key]!r}, expected {value!r}"

        entitlements = strict_load(os.path.join(out, "Vantoria.entitlements"))
        assert entitlements == {"com.apple.security.automation.apple-events": True}, \
            f"entitlements: {entitlements!r}"
    print(f"ok    {title}")


def minimum_system(source_dir):
    text = open(os.path.join(source_dir, "cmake/macos/MinimumSystem.cmake")).read()
    return re.search(r"set\(VANTORIA_MACOS_MINIMUM ([0-9.]+)\)", text).group(1)


def check_icon(source_dir):
    """The .icns the build makes: every rendition iconutil writes, 512 and 1024 pixels
    included, each a PNG of its size; and the committed renditions are the vector
    master's rendering today (render-icon.sh run again, pixel for pixel)."""
    spec = importlib.util.spec_from_file_location(
        "make_icns", os.path.join(source_dir, "cmake/macos/make-icns.py"))
    icns = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(icns)
    icon_dir = os.path.join(source_dir, "cmake/macos/icon")
    with tempfile.TemporaryDirectory() as out:
        path = os.path.join(out, "Vantoria.icns")
        subprocess.run([sys.executable, os.path.join(source_dir, "cmake/macos/make-icns.py"),
                        icon_dir, path], check=True)
        data = open(path, "rb").read()
        assert data[:4] == b"icns" and struct.unpack(">I", data[4:8])[0] == len(data), \
            "not an icns container of its stated length"
        at, found = 8, {}
        while at < len(data):
            kind, length = struct.unpack(">4sI", data[at:at + 8])
            png = os.path.join(out, kind.decode() + ".png")
            open(png, "wb").write(data[at + 8:at + length])
            found[kind] = icns.read_png(png)
            at += length
        assert sorted(found) == sorted(kind for kind, _size in icns.RENDITIONS), \
            f"renditions {sorted(found)}, not iconutil's"
        for kind, size in icns.RENDITIONS:
            width, height, _pixels = found[kind]
            assert (width, height) == (size, size), f"{kind.decode()} is {width}x{height}"
        assert {1024, 512} <= {size for _kind, size in icns.RENDITIONS}
        rendered = os.path.join(out, "rendered")
        os.mkdir(rendered)
        subprocess.run([os.path.join(icon_dir, "render-icon.sh"), rendered], check=True)
        for size in icns.SIZES:
            committed = icns.read_png(os.path.join(icon_dir, f"AppIcon-{size}.png"))
            fresh = icns.read_png(os.path.join(rendered, f"AppIcon-{size}.png"))
            assert committed == fresh, \
                f"AppIcon-{size}.png is not the master's rendering: run render-icon.sh"
    print("ok    the icon: an icns of every rendition up to 1024 pixels, each the vector "
          "master's rendering")


def check_refusals(source_dir):
    with tempfile.TemporaryDirectory() as out:
        # A value XML cannot carry is refused, not written.
        assert write(source_dir, out, {"VANTORIA_SUPABASE_ANON_KEY": "a\x01b"},
                     expect_failure=True), "a control character was written"
        # A feed without its public key would leave the updater unable to check.
        assert write(source_dir, out, {"VANTORIA_UPDATE_FEED_URL": "https://u.example"},
                     expect_failure=True), "a feed without a key was accepted"
    print("ok    settings that cannot make a working plist are refused")


def check_parser_is_strict(source_dir):
    with tempfile.TemporaryDirectory() as out:
        write(source_dir, out, {})
        good = open(os.path.join(out, "Info.plist"), "rb").read()
    broken = {
        "an unescaped ampersand": good.replace(b"<string>en</string>", b"<string>a & b</string>"),
        "an unclosed element": good.replace(b"</dict>", b"", 1),
        "a misspelt value element": good.replace(b"<true/>", b"<yes/>", 1),
    }
    for title, data in broken.items():
        try:
            plistlib.loads(data, fmt=plistlib.FMT_XML)
        except Exception:
            continue
        raise AssertionError(f"the parser accepted {title}")
    print("ok    the parser rejects malformed plists")


def main(argv):
    if len(argv) != 1:
        raise SystemExit(__doc__)
    source_dir = argv[0]
    failures = 0
    checks = [lambda c=c: check_case(source_dir, *c) for c in CASES]
    checks += [lambda: check_refusals(source_dir), lambda: check_parser_is_strict(source_dir),
               lambda: check_icon(source_dir)]
    for check in checks:
        try:
            check()
        except AssertionError as error:
            failures += 1
            print(f"FAIL  {error}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
