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

# Each seeded fault: a stand-in for the app, and the line the step must print.
SEEDED = [
    ("a library the loader cannot find",
     "echo 'dyld: Library not loaded: @rpath/libicudata.74.dylib' >&2; exit 134",
     "FAIL  app: ended before its event loop (exit status 134)"),
    ("an app that never shows a frame", "sleep 60", "FAIL  app: showed no frame within"),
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
            env_fast = dict(env, VANTORIA_LAUNCH_FIRST_FRAME_LIMIT="3")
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
