#!/usr/bin/env python3
"""The workflow's launch step (launch-app.py), run here: the Linux app and the minimal
window pass it; programs that end before their event loop, or never draw, fail it.

    check-launch-step.py APP_EXECUTABLE FLOOR_EXECUTABLE
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# A stand-in that shows a frame and runs until SIGTERM only while $variable is set.
LENT = """if [ -z "${{{variable}:-}}" ]; then echo '{missing}' >&2; exit 1; fi
echo "first-frame $(date +%s%N)" >&2
sleep 60 & child=$!
trap 'kill $child; exit 0' TERM
wait"""

# Each seeded fault: a stand-in for the app, and the line the step must print.
SEEDED = [
    ("a library the loader cannot find",
     "echo 'dyld: Library not loaded: @rpath/libicudata.74.dylib' >&2; exit 134",
     "FAIL  app: ended before its event loop (exit status 134)"),
    ("an app that never shows a frame", "sleep 60", "FAIL  app: showed no frame within"),
    # Stand-ins that start only with a folder of the Qt installation lent to them, as a
    # bundle missing a QML module or a plug-in would; the environment lends it.
    ("a QML module found only through QML2_IMPORT_PATH", LENT.format(
        variable="QML2_IMPORT_PATH",
        missing="module \"QtQuick.Shapes\" is not installed"),
     "FAIL  app: ended before its event loop (exit status 1)"),
    ("a plug-in found only through QT_PLUGIN_PATH", LENT.format(
        variable="QT_PLUGIN_PATH",
        missing="Could not find the Qt platform plugin \"cocoa\""),
     "FAIL  app: ended before its event loop (exit status 1)"),
]


def launch(*args, env=None):
    result = subprocess.run([sys.executable, os.path.join(HERE, "launch-app.py"), *args],
                            capture_output=True, text=True, env=env)
    return result.returncode, result.stdout + result.stderr


def main(argv):
    if len(argv) != 2:
        raise SystemExit(__doc__)
    app, floor = argv
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)
        # As a Mac user runs it: no simulated Mac windows, no Secret Service.
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, VANTORIA_NO_SIM_WINDOWS="1",
                   DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/bus")
        status, output = launch("--seconds", "2", app, floor, env=env)
        print(output.rstrip())
        if status != 0 or "time to first frame: app" not in output:
            failures += 1
            print("FAIL  the app and the minimal window did not pass the launch step")
        for title, body, line in SEEDED:
            fake = os.path.join(work, "fake-app")
            with open(fake, "w") as f:
                f.write("#!/bin/sh\n" + body + "\n")
            os.chmod(fake, 0o755)
            # As the workflow's Qt step leaves them for every later step.
            env_fast = dict(env, VANTORIA_LAUNCH_FIRST_FRAME_LIMIT="3",
                            QT_PLUGIN_PATH=work, QML2_IMPORT_PATH=work)
            status, output = launch("--seconds", "2", fake, env=env_fast)
            caught = [l for l in output.splitlines() if l.startswith(line)]
            if status != 0 and caught:
                print(f"ok    refused: {title}\n      {caught[0]}")
            else:
                failures += 1
                print(f"FAIL  not refused: {title}\n{output}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
