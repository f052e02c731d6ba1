#!/usr/bin/env python3
"""The syntax-and-type gate of the Mac layer, on a machine without a Mac.

Every .mm under src/ goes through clang as Objective-C++ with -fsyntax-only -Werror,
against Debian's GNUstep headers plus AppleDeclarations.h (what GNUstep lacks, restated
from Apple's documentation) and the Sparkle declarations in include/.

    check-objc.py SOURCE_DIR QT_INCLUDE_DIR...           check every .mm
    check-objc.py --seeded SOURCE_DIR QT_INCLUDE_DIR...  the gate must reject each seeded fault

GNUstep is built for GCC's Objective-C runtime, whose headers do not compile under ARC,
so the gate checks without ARC; the Apple build compiles the same files with -fobjc-arc.
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
GNUSTEP = "/usr/include/GNUstep"

# Each seeded fault: the file, the text replaced, its replacement, and a piece of the
# diagnostic clang must give. A header fault replaces a copy of that header.
SEEDED = [
    ("misspelt selector", "src/platform/mac/MacServicesMac.mm",
     "[running activateWithOptions:0]", "[running activateWithOption:0]",
     "instance method '-activateWithOption:' not found"),
    ("wrong argument type", "src/platform/mac/MacServicesMac.mm",
     "URLForApplicationWithBundleIdentifier:toNSString(bundleIdentifier)",
     "URLForApplicationWithBundleIdentifier:bundleIdentifier",
     "no viable conversion from 'const QString' to 'NSString *'"),
    ("wrong Objective-C argument type", "src/platform/mac/MacServicesMac.mm",
     "[[NSWorkspace sharedWorkspace] openURL:url]",
     "[[NSWorkspace sharedWorkspace] openURL:toNSString(address.toString())]",
     "cannot initialize a parameter of type 'NSURL *' with an rvalue of type 'NSString *'"),
    ("interface drifts from the Mac layer", "src/automation/MacServices.h",
     "virtual bool isAccessibilityTrusted() = 0;",
     "virtual bool isAccessibilityTrusted() const = 0;",
     "marked 'override' hides virtual member function"),
    ("Mac layer drifts from the interface", "src/platform/mac/KeychainStore.h",
     "bool save(const QByteArray& bytes, const QString& account) override;",
     "bool save(const QString& account, const QByteArray& bytes) override;",
     "marked 'override' hides virtual member function"),
    ("misspelt delegate method", "src/platform/mac/SparkleUpdateFramework.mm",
     "- (nullable NSString*)feedURLStringForUpdater:(SPUUpdater*)updater {",
     "- (nullable NSString*)feedURLStringForUpdate:(SPUUpdater*)updater {",
     "method definition for 'feedURLStringForUpdater:' not found"),
    ("definition drifts from its declaration", "src/platform/mac/MacServicesMac.mm",
     "MacServicesMac::automationStatus(const QString& bundleIdentifier, bool askUser)",
     "MacServicesMac::automationStatus(const QString& bundleIdentifier, int askUser)",
     "does not match any declaration"),
    ("misspelt menu validation", "src/platform/mac/WindowChromeMac.mm",
     "- (BOOL)validateMenuItem:(NSMenuItem*)menuItem {",
     "- (BOOL)validateMenuitem:(NSMenuItem*)menuItem {",
     "method definition for 'validateMenuItem:' not found"),
]


def objc_runtime_headers():
    # GCC's objc/objc.h, which GNUstep's headers include.
    gcc = shutil.which("gcc")
    if gcc:
        path = subprocess.run([gcc, "-print-file-name=include"], capture_output=True,
                              text=True).stdout.strip()
        if os.path.isfile(os.path.join(path, "objc", "objc.h")):
            return path
    raise SystemExit("GCC's Objective-C runtime headers are missing (install gobjc / "
                     "libgnustep-base-dev)")


def command(source, source_dir, qt_includes, overlay=None, quote_dir=None):
    args = ["clang", "-x", "objective-c++", "-std=c++20", "-fsyntax-only",
            "-Werror", "-Wall", "-Wextra", "-fobjc-runtime=gcc", "-fblocks",
            "-fPIC", "-fno-color-diagnostics",
            "-DGNUSTEP", "-DGNUSTEP_BASE_LIBRARY=1", "-DGNU_GUI_LIBRARY=1",
            "-DGNU_RUNTIME=1", "-D_NATIVE_OBJC_EXCEPTIONS"]
    if quote_dir:
        args += ["-iquote", quote_dir]
    if overlay:
        args += ["-I", overlay]
    args += ["-I", os.path.join(HERE, "include"),
             "-include", os.path.join(HERE, "AppleDeclarations.h"),
             "-I", GNUSTEP, "-I", objc_runtime_headers(),
             "-I", os.path.join(source_dir, "src")]
    for include in qt_includes:
        args += ["-I", include]
    return args + [source]


def sources(source_dir):
    found = []
    for root, _dirs, files in os.walk(os.path.join(source_dir, "src")):
        found += [os.path.join(root, name) for name in files if name.endswith(".mm")]
    return sorted(found)


def check_declarations():
    """Each declaration line of the restated headers names the header it restates."""
    failed = 0
    for relative in ("AppleDeclarations.h", "include/Sparkle/Sparkle.h"):
        body = False
        for number, line in enumerate(open(os.path.join(HERE, relative), encoding="utf-8"), 1):
            text = line.strip()
            if text.startswith("// clang-format off"):
                body = True
                continue
            if not body or not text or text.startswith(("//", "#")):
                continue
            if text in ("extern \"C\" {", "}"):
                continue
            source = text.rpartition("//")[2].strip()
            if "//" not in text or not source.split()[0].endswith(".h"):
                failed += 1
                print(f"FAIL  {relative}:{number} names no SDK header: {text}")
    return failed


def check_all(source_dir, qt_includes):
    files = sources(source_dir)
    if not files:
        print("no .mm files found")
        return 1
    failed = check_declarations()
    for source in files:
        result = subprocess.run(command(source, source_dir, qt_includes),
                                capture_output=True, text=True)
        name = os.path.relpath(source, source_dir)
        if result.returncode == 0:
            print(f"ok    {name}")
        else:
            failed += 1
            print(f"FAIL  {name}\n{result.stdout}{result.stderr}")
    return 1 if failed else 0


def check_seeded(source_dir, qt_includes):
    missed = 0
    for title, relative, before, after, diagnostic in SEEDED:
        original = os.path.join(source_dir, relative)
        text = open(original, encoding="utf-8").read()
        if text.count(before) != 1:
            print(f"FAIL  {title}: the text to seed is not once in {relative}")
            missed += 1
            continue
        with tempfile.TemporaryDirectory() as work:
            seeded = text.replace(before, after)
            if relative.endswith(".mm"):
                target = os.path.join(work, os.path.basename(relative))
                overlay = None
                checked = target
            else:
                # A header: a changed copy at the same include path, found first.
                target = os.path.join(work, os.path.relpath(original, os.path.join(source_dir, "src")))
                overlay = work
                checked = None
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "w", encoding="utf-8") as out:
                out.write(seeded)
            # Quoted includes of a seeded .mm still find the headers beside the original.
            quote_dir = os.path.dirname(original)
            to_check = [checked] if checked else [
                os.path.join(source_dir, "src/platform/mac", name)
                for name in ("MacServicesMac.mm", "KeychainStore.mm")]
            outputs = []
            rejected = False
            for source in to_check:
                if overlay and os.path.basename(relative) in ("KeychainStore.h", "MacServicesMac.h"):
                    # Quoted includes look beside the file first: check a copy that sits
                    # beside the changed header.
                    copy = os.path.join(os.path.dirname(target), os.path.basename(source))
                    shutil.copy(source, copy)
                    source = copy
                result = subprocess.run(
                    command(source, source_dir, qt_includes, overlay, quote_dir),
                    capture_output=True, text=True)
                outputs.append(result.stdout + result.stderr)
                rejected = rejected or (result.returncode != 0 and diagnostic in outputs[-1])
        shown = "\n".join(line for out in outputs for line in out.splitlines()
                          if "error:" in line)
        if rejected:
            print(f"ok    rejected: {title}\n      {shown.splitlines()[0] if shown else ''}")
        else:
            missed += 1
            print(f"FAIL  not rejected: {title}\n" + "\n".join(outputs))
    return 1 if missed else 0


def main(argv):
    seeded = argv[:1] == ["--seeded"]
    if seeded:
        argv = argv[1:]
    if not argv:
        raise SystemExit(__doc__)
    if not os.path.isdir(os.path.join(GNUSTEP, "AppKit")):
        raise SystemExit("GNUstep headers are missing (libgnustep-gui-dev)")
    source_dir, qt_includes = argv[0], argv[1:]
    return check_seeded(source_dir, qt_includes) if seeded else check_all(source_dir, qt_includes)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
