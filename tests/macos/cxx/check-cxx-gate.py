#!/usr/bin/env python3
"""Every C++ source of the Mac build compiled for syntax and types twice: for
aarch64-macos at the minimum system, against macOS's own libc and libc++ headers (Zig's
toolchain), and with Debian's clang against libc++ (which does not pull in the standard
headers that libstdc++ includes by accident).

    check-cxx-gate.py ZIG [--seeded] SOURCE_DIR QT6_DIR OPENGL_LIBRARY OPENGL_INCLUDE ICU_UC ICU_I18N ICU_INCLUDE

The sources and their flags come from the project configured for Darwin (as
check-darwin-configure.py configures it): every C++ compile of that build whose source is
in the project. Qt's headers are Debian's (Linux's Qt configuration parsed with Apple's
target macros). Apple's OpenGL headers, which QtGui includes on macOS, are not in Zig's toolchain; the
Khronos headers stand in for them. The macOS compile uses each library's precompiled
header, as the Mac build does (made here with Zig); the libc++ compile uses none, so a
file must include what it uses. Moc's output, which a test file includes, is stood in
for by an empty file. With --seeded, each seeded fault is put into a copy of its file and
the named compile must refuse it.
"""
import concurrent.futures
import importlib.util
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

JOBS = int(os.environ.get("VANTORIA_GATE_JOBS", "2"))

# Each seeded fault: a title, the file, the text and its replacement, the compile that
# must refuse it ("darwin" or "libc++") and a piece of its error.
SEEDED = [
    ("a Linux-only socket flag in a source every platform builds", "src/app/UnixSignals.cpp",
     "::socketpair(AF_UNIX, SOCK_STREAM, 0, fds_)",
     "::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds_)",
     "darwin", "use of undeclared identifier 'SOCK_CLOEXEC'"),
    ("a standard header that only libstdc++ brings along (std::unordered_map, no "
     "<unordered_map>)", "src/backend/ProxyChoice.cpp",
     "namespace vt {\n\nQNetworkProxy firstTunnel(",
     "namespace vt {\n\nstd::unordered_map<QString, int> tunnelsByHost;\n\n"
     "QNetworkProxy firstTunnel(",
     "libc++", "no template named 'unordered_map' in namespace 'std'"),
]


def load_darwin_configure(here):
    path = os.path.join(here, "..", "darwin", "check-darwin-configure.py")
    spec = importlib.util.spec_from_file_location("darwin_configure", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def compiles(darwin, source, build):
    """(its defines, its include options, its C++ standard, the minimum system, its
    precompiled header's source or None) by source file, for every C++ compile of the
    Darwin build whose source is in the project."""
    ninja = open(os.path.join(build, "build.ninja"), encoding="utf-8").read()
    source = os.path.realpath(source)
    found = {}
    for _out, rule, inputs, variables in darwin.statements(ninja):
        if not rule.startswith("CXX_COMPILER") or not inputs.split():
            continue
        path = os.path.realpath(inputs.split()[0].replace("$ ", " "))
        if not path.startswith(source + os.sep) or not path.endswith(".cpp"):
            continue
        flags = shlex.split(variables.get("FLAGS", ""))
        standard = next((f for f in flags if f.startswith("-std=")), "-std=c++20")
        minimum = next((f.split("=", 1)[1] for f in flags
                        if f.startswith("-mmacosx-version-min=")), None)
        pch = next((flags[i + 2] for i in range(len(flags) - 2)
                    if flags[i:i + 2] == ["-include", "-Xclang"]
                    and flags[i + 2].endswith(".hxx")), None)
        found[path] = (tuple(shlex.split(variables.get("DEFINES", ""))),
                       tuple(shlex.split(variables.get("INCLUDES", ""))), standard, minimum, pch)
    return found


def include_options(includes, build, shim):
    """The include options, without the Darwin build's own folders (nothing generated is
    compiled) and without /usr/include, which would put glibc before macOS's headers: what
    the project finds there (ICU, OpenGL) comes from the shim instead."""
    kept, pending = [], None
    for item in includes:
        if pending:
            path = os.path.realpath(item)
            if path in ("/usr/include", "/usr/local/include") or path.startswith(
                    os.path.realpath(build) + os.sep):
                pass
            else:
                kept += [pending, item]
            pending = None
        elif item in ("-I", "-isystem", "-iquote"):
            pending = item
        elif item.startswith("-I"):
            kept += include_options(["-I", item[2:]], build, shim)
        elif item.startswith("-F"):
            continue
        else:
            kept.append(item)
    return kept + ["-isystem", shim]


def make_shim(folder, gl_include, icu_include, sources):
    """ICU's, OpenSSL's and the Khronos OpenGL headers, alone in a folder of their own,
    Apple's OpenGL header names pointing at them, and an empty stand-in for each moc
    output a source includes."""
    os.makedirs(os.path.join(folder, "OpenGL"))
    for name, where in (("unicode", icu_include), ("GL", gl_include), ("KHR", gl_include)):
        if os.path.isdir(os.path.join(where, name)):
            os.symlink(os.path.join(where, name), os.path.join(folder, name))
    # OpenSSL's headers, with Debian's architecture-specific ones beside them.
    os.makedirs(os.path.join(folder, "openssl"))
    for where in ("/usr/include/openssl", f"/usr/include/{os.uname().machine}-linux-gnu/openssl"):
        if os.path.isdir(where):
            for name in os.listdir(where):
                target = os.path.join(folder, "openssl", name)
                if not os.path.exists(target):
                    os.symlink(os.path.join(where, name), target)
    for path in sources:
        for moc in re.findall(r'^#include "(\w+\.moc)"', open(path, encoding="utf-8").read(), re.M):
            open(os.path.join(folder, moc), "w").close()
    for apple, khronos in (("gl.h", "GL/gl.h"), ("gl3.h", "GL/glcorearb.h"),
                           ("glext.h", "GL/glext.h")):
        with open(os.path.join(folder, "OpenGL", apple), "w") as f:
            f.write(f"#pragma once\n#include <{khronos}>\n")
    return folder


def darwin_front_end(zig, minimum, work):
    """Zig's compiler front end as `zig c++ -fsyntax-only` would run it for the target,
    called directly (zig c++ itself reports a missing output file after a syntax-only
    run). Returns the command with the place of the source marked by None."""
    probe = os.path.join(work, "probe.cpp")
    open(probe, "w").close()
    result = subprocess.run([zig, "c++", "-###", "-target", f"aarch64-macos.{minimum}",
                             "-fsyntax-only", "-fno-sanitize=all", "-w", probe],
                            capture_output=True, text=True, cwd=work)
    line = next((l for l in result.stderr.splitlines() if '"-cc1"' in l), None)
    if line is None:
        raise SystemExit(f"zig printed no compile command:\n{result.stderr}")
    command = shlex.split(line)
    if command[-1] != probe:
        raise SystemExit(f"unexpected compile command from zig: {line}")
    main_file = command.index("-main-file-name")
    return command[:main_file] + command[main_file + 2:-3] + [None]


def run_one(kind, command_for, path, extra=()):
    command = command_for(path, extra)
    began = time.monotonic()
    result = subprocess.run(command, capture_output=True, text=True)
    return kind, path, result.returncode, result.stderr, time.monotonic() - began


def make_compilers(zig, work, gl_include, icu_include, build, found):
    shim = make_shim(os.path.join(work, "shim"), gl_include, icu_include, found)
    front_ends, headers = {}, {}

    def darwin_base(flags):
        defines, includes, standard, minimum, _pch = flags
        if minimum not in front_ends:
            front_ends[minimum] = darwin_front_end(zig, minimum, work)
        return (front_ends[minimum][:-1] + [standard] + list(defines) +
                include_options(list(includes), build, shim))

    def precompile(flags, number):
        """The precompiled header of a library, made once for its flags."""
        pch = flags[4]
        out = os.path.join(work, "pch", f"{number}.pch")
        os.makedirs(os.path.dirname(out), exist_ok=True)
        command = [a for a in darwin_base(flags) if a != "-fsyntax-only"]
        result = subprocess.run(command + ["-emit-pch", "-o", out, "-x", "c++-header", pch],
                                capture_output=True, text=True)
        return out if result.returncode == 0 else result.stderr

    def darwin(path, flags, extra):
        command = darwin_base(flags) + list(extra)
        if flags[4]:
            made = headers.get(flags)
            if made and made.endswith(".pch") and os.path.exists(made):
                command += ["-include-pch", made]
            else:
                command += ["-include", flags[4]]
        return command + ["-x", "c++", path]

    def libcxx(path, flags, extra):
        defines, includes, standard, _minimum, _pch = flags
        return (["clang++", "-fsyntax-only", "-stdlib=libc++", "-w", standard] + list(defines) +
                list(extra) + include_options(list(includes), build, shim) + [path])

    def libstdcxx(path, flags, extra):
        return [a if a != "-stdlib=libc++" else "-stdlib=libstdc++"
                for a in libcxx(path, flags, extra)]

    def prepare(pool, paths):
        """Makes the precompiled headers of `paths` first; one that fails is reported,
        and its files include the header itself instead."""
        # The front end is asked for once, before the threads need it.
        for flags in found.values():
            darwin_base(flags)
        wanted = sorted({found[p] for p in paths if found[p][4]}, key=repr)
        jobs = {flags: pool.submit(precompile, flags, n) for n, flags in enumerate(wanted)}
        for flags, job in jobs.items():
            headers[flags] = job.result()
            if not headers[flags].endswith(".pch"):
                print(f"note  no precompiled header from {flags[4]}:\n{headers[flags][-1500:]}")

    # libstdc++ only tells, for a seeded fault, what the Linux build would have said.
    return {"darwin": darwin, "libc++": libcxx, "libstdc++": libstdcxx}, prepare


def first_error(stderr):
    return next((l for l in stderr.splitlines() if "error" in l), stderr.strip()[:300])


def run_check(darwin_module, zig, source, args, work, only=None):
    build = os.path.join(work, "build")
    result = darwin_module.configure(source, build, work, *args)
    if result.returncode != 0:
        print(result.stderr[-4000:])
        print("FAIL  the Darwin configure failed")
        return None
    found = compiles(darwin_module, source, build)
    gl_include, icu_include = args[2], args[5]
    compilers, prepare = make_compilers(zig, work, gl_include, icu_include, build, found)
    began = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(max_workers=JOBS) as pool:
        prepare(pool, [p for p in found if only is None or p in only])
    print(f"ok    the libraries' precompiled headers made for macOS "
          f"({time.monotonic() - began:.0f} s)")
    return found, compilers


def compile_all(found, compilers, source):
    failures, times = [], {"darwin": 0.0, "libc++": 0.0}
    began = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(max_workers=JOBS) as pool:
        jobs = [pool.submit(run_one, kind,
                            lambda p, e, k=kind: compilers[k](p, found[p], e), path)
                for path in sorted(found) for kind in ("darwin", "libc++")]
        for job in concurrent.futures.as_completed(jobs):
            kind, path, status, stderr, seconds = job.result()
            times[kind] += seconds
            if status != 0:
                failures.append((kind, os.path.relpath(path, source), stderr))
    for kind, path, stderr in sorted(failures):
        print(f"FAIL  {kind}: {path}\n{stderr[-3000:]}")
    print(f"{'ok   ' if not failures else 'FAIL '} {len(found)} sources, each compiled for "
          f"aarch64-macos against macOS's headers and with clang against libc++: "
          f"{len(failures)} refused; {time.monotonic() - began:.0f} s wall with {JOBS} jobs "
          f"(compiler time: macOS {times['darwin']:.0f} s, libc++ {times['libc++']:.0f} s)")
    return 1 if failures else 0


def run_seeded(found, compilers, source, work):
    missed = 0
    for title, relative, before, after, kind, error in SEEDED:
        original = os.path.realpath(os.path.join(source, relative))
        text = open(original, encoding="utf-8").read()
        if original not in found or text.count(before) != 1:
            print(f"FAIL  {title}: {relative} is not compiled, or the text to seed is not "
                  f"once in it")
            missed += 1
            continue
        copy = os.path.join(work, "seeded", kind, os.path.basename(relative))
        os.makedirs(os.path.dirname(copy), exist_ok=True)
        with open(copy, "w", encoding="utf-8") as f:
            f.write(text.replace(before, after))
        # Quoted includes still resolve beside the original.
        extra = ["-iquote", os.path.dirname(original)]
        verdicts = {}
        for other in compilers:
            _k, _p, status, stderr, _s = run_one(
                other, lambda p, e, k=other: compilers[k](p, found[original], e), copy, extra)
            verdicts[other] = (status, stderr)
        status, stderr = verdicts[kind]
        if status != 0 and error in stderr:
            others = ", ".join(f"{k} {'refuses' if s else 'accepts'} it"
                               for k, (s, _e) in verdicts.items() if k != kind)
            print(f"ok    caught by the {kind} compile: {title} ({relative}; {others})\n"
                  f"      {first_error(stderr)}")
        else:
            missed += 1
            print(f"FAIL  not caught by the {kind} compile: {title} ({relative})\n"
                  f"{stderr[-2000:]}")
    return 1 if missed else 0


def main(argv):
    sys.stdout.reconfigure(line_buffering=True)
    seeded = "--seeded" in argv
    argv = [a for a in argv if a != "--seeded"]
    if len(argv) != 8:
        raise SystemExit(__doc__)
    zig, source, args = argv[0], os.path.realpath(argv[1]), argv[2:]
    if not os.access(zig, os.X_OK):
        print(f"FAIL  no Zig toolchain at {zig}: run scripts/install-packages")
        return 1
    if shutil.which("clang++") is None:
        print("FAIL  no clang++")
        return 1
    darwin_module = load_darwin_configure(os.path.dirname(os.path.abspath(__file__)))
    with tempfile.TemporaryDirectory() as work:
        only = ({os.path.realpath(os.path.join(source, fault[1])) for fault in SEEDED}
                if seeded else None)
        prepared = run_check(darwin_module, os.path.abspath(zig), source, args, work, only)
        if prepared is None:
            return 1
        found, compilers = prepared
        if not found:
            print("FAIL  the Darwin build compiles no C++ source of the project")
            return 1
        if seeded:
            return run_seeded(found, compilers, source, work)
        return compile_all(found, compilers, source)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
