#!/usr/bin/env python3
"""Every library the app loads is inside its bundle or the system's.

    bundle-libraries.py complete APP.app SEARCH_DIR...
        after macdeployqt: copies into Contents/Frameworks every library that a bundled
        one loads through @loader_path or @rpath and that is not there yet (macdeployqt
        skips @loader_path, so Homebrew ICU's data library stays behind), taken from the
        search folders; and drops search paths (LC_RPATH) that point outside the bundle
        from every Mach-O file of it.
    bundle-libraries.py check APP.app
        lists what every Mach-O file of the bundle loads (otool -L, so every library and
        framework is looked at, not only the app) and fails on anything that resolves
        outside the bundle and the system, or to nothing.

OTOOL and INSTALL_NAME_TOOL in the environment name the tools (default: otool,
install_name_tool).
"""
import os
import shutil
import subprocess
import sys

SYSTEM = ("/System/Library/", "/usr/lib/")
MACHO_MAGIC = {b"\xfe\xed\xfa\xce", b"\xfe\xed\xfa\xcf", b"\xce\xfa\xed\xfe",
               b"\xcf\xfa\xed\xfe", b"\xca\xfe\xba\xbe", b"\xbe\xba\xfe\xca"}


def tool(name):
    return os.environ.get(name.upper(), name)


def run(*args):
    result = subprocess.run(args, capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit(f"{' '.join(args)} failed:\n{result.stderr}")
    return result.stdout


def macho_files(app):
    found = []
    for root, _dirs, files in os.walk(app):
        for name in files:
            path = os.path.join(root, name)
            if os.path.islink(path):
                continue
            with open(path, "rb") as f:
                if f.read(4) in MACHO_MAGIC:
                    found.append(path)
    return sorted(found)


def own_id(path):
    lines = run(tool("otool"), "-D", path).splitlines()[1:]
    return {line.strip() for line in lines if line.strip()}


def loads(path):
    """The install names `path` loads, without its own identity."""
    ids = own_id(path)
    names = []
    for line in run(tool("otool"), "-L", path).splitlines():
        if not line.startswith("\t"):
            continue  # the file's name, or an "(architecture …)" heading
        name = line.strip().rsplit(" (compatibility", 1)[0].strip()
        if name not in ids and name not in names:
            names.append(name)
    return names


def rpaths(path):
    found, command = [], None
    for line in run(tool("otool"), "-l", path).splitlines():
        words = line.split()
        if words[:1] == ["cmd"]:
            command = words[1]
        elif command == "LC_RPATH" and words[:1] == ["path"]:
            found.append(line.split("path", 1)[1].rsplit(" (offset", 1)[0].strip())
    return found


def is_executable(path):
    """Whether `path` is a program (MH_EXECUTE) rather than a library or plug-in."""
    header = run(tool("otool"), "-hv", path).splitlines()[1:]
    return any("EXECUTE" in line.split() for line in header)


def executable_dir(app, path):
    """What @executable_path means for `path`: the folder of the program that runs it.
    A program (the app, a nested app, a helper such as Sparkle's Autoupdate) is its own;
    a library or plug-in runs in the app's, Contents/MacOS."""
    if is_executable(path):
        return os.path.dirname(path)
    return os.path.join(app, "Contents", "MacOS")


def expand(app, path, name):
    if name.startswith("@loader_path/"):
        return os.path.join(os.path.dirname(path), name[len("@loader_path/"):])
    if name.startswith("@executable_path/"):
        return os.path.join(executable_dir(app, path), name[len("@executable_path/"):])
    return name


def inside(app, path):
    real = os.path.realpath(path)
    return real.startswith(os.path.realpath(app) + os.sep)


def resolve(app, path, name, main_rpaths):
    """Where `name`, loaded by `path`, is found: (location or None, is a system library).
    `main_rpaths` are the main executables' search paths as (holder, path): a search path
    is expanded against the image that holds it, as the loader does."""
    if name.startswith(SYSTEM):
        return name, True
    if name.startswith("@rpath/"):
        for holder, rpath in [(path, r) for r in rpaths(path)] + main_rpaths:
            candidate = os.path.join(expand(app, holder, rpath), name[len("@rpath/"):])
            if os.path.exists(candidate):
                return candidate, False
        return None, False
    candidate = expand(app, path, name)
    return (candidate if os.path.exists(candidate) else None), False


def main_executables(app):
    folder = os.path.join(app, "Contents", "MacOS")
    return [os.path.join(folder, n) for n in sorted(os.listdir(folder))] if os.path.isdir(folder) else []


def main_search_paths(app):
    return [(exe, r) for exe in main_executables(app) for r in rpaths(exe)]


def check(app):
    failures = 0
    main_rpaths = main_search_paths(app)
    files = macho_files(app)
    for path in files:
        shown = os.path.relpath(path, os.path.dirname(app))
        for rpath in rpaths(path):
            if not rpath.startswith("@") and not inside(app, rpath):
                failures += 1
                print(f"FAIL  {shown} searches {rpath}, outside the bundle")
        for name in loads(path):
            location, system = resolve(app, path, name, main_rpaths)
            if system:
                continue
            if location is None:
                failures += 1
                print(f"FAIL  {shown} loads {name}, which is not in the bundle")
            elif not inside(app, location):
                failures += 1
                print(f"FAIL  {shown} loads {name} from {location}, outside the bundle")
    print(f"{'FAIL' if failures else 'ok  '}  {len(files)} Mach-O files looked at, "
          f"{failures} loads outside the bundle and the system")
    return 1 if failures else 0


def complete(app, search):
    frameworks = os.path.join(app, "Contents", "Frameworks")
    os.makedirs(frameworks, exist_ok=True)
    for path in macho_files(app):
        for rpath in rpaths(path):
            if not rpath.startswith("@") and not inside(app, rpath):
                run(tool("install_name_tool"), "-delete_rpath", rpath, path)
                print(f"dropped the search path {rpath} of {os.path.relpath(path, app)}")
    main_rpaths = main_search_paths(app)
    copied = True
    while copied:  # a copied library may load others in turn
        copied = False
        for path in macho_files(app):
            for name in loads(path):
                if not name.startswith(("@loader_path/", "@rpath/")):
                    continue
                if resolve(app, path, name, main_rpaths)[0] is not None:
                    continue
                file = os.path.basename(name)
                origin = next((os.path.join(d, file) for d in search
                               if os.path.exists(os.path.join(d, file))), None)
                if origin is None:
                    continue  # the check names it
                # Beside its loader when loaded through @loader_path, else in Frameworks.
                target_dir = (os.path.dirname(expand(app, path, name))
                              if name.startswith("@loader_path/") else frameworks)
                target = os.path.join(target_dir, file)
                shutil.copy(os.path.realpath(origin), target)
                os.chmod(target, 0o755)
                print(f"copied {origin} into {os.path.relpath(target, app)}")
                copied = True
    return 0


def main(argv):
    if len(argv) >= 2 and argv[0] == "check" and len(argv) == 2:
        return check(os.path.abspath(argv[1]))
    if len(argv) >= 2 and argv[0] == "complete":
        return complete(os.path.abspath(argv[1]), [os.path.abspath(d) for d in argv[2:]])
    raise SystemExit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
