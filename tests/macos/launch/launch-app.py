#!/usr/bin/env python3
"""Launches the app off screen for a few seconds, then ends it with SIGTERM.

    launch-app.py [--seconds N] APP_EXECUTABLE [FLOOR_EXECUTABLE]

Fails when the app exits or is killed before it reaches its event loop (shown by its
first frame, which it reports on stderr as "first-frame <ns since the epoch>" with
VANTORIA_REPORT_FIRST_FRAME set), when it does not run for the whole time, or when it
does not end cleanly on SIGTERM (the floor may end by the signal itself). With a floor (a minimal Qt Quick window built the same
way) the floor is launched too, and both times to the first frame are printed. What the
processes write is shown as it comes, so a loader's complaint is in the log.

Qt's plug-in and QML folders of the environment (QT_PLUGIN_PATH, QML2_IMPORT_PATH, which
the workflow's Qt step exports) are not passed on: a bundle must bring its own, and a
plug-in or module it lacks must fail the launch. The offscreen platform plug-in, which a
deployed bundle does not carry, is named by QT_QPA_PLATFORM_PLUGIN_PATH when needed. Qt's
own messages go to stderr (QT_FORCE_STDERR_LOGGING), not to the unified log.
"""
import os
import queue
import signal
import subprocess
import sys
import threading
import time

# Folders that would lend a bundle plug-ins or QML modules it does not carry.
LENT_BY_THE_ENVIRONMENT = ("QT_PLUGIN_PATH", "QML2_IMPORT_PATH", "QML_IMPORT_PATH")

FIRST_FRAME_LIMIT = float(os.environ.get("VANTORIA_LAUNCH_FIRST_FRAME_LIMIT", "30"))


def launch(name, executable, seconds, must_end_cleanly):
    # Off screen with Qt Quick's software renderer, as the start-up benchmark runs: a
    # window that no screen shows still draws its frames.
    environment = {name: value for name, value in os.environ.items()
                   if name not in LENT_BY_THE_ENVIRONMENT}
    environment.update(QT_QPA_PLATFORM="offscreen", VANTORIA_REPORT_FIRST_FRAME="1",
                       QT_FORCE_STDERR_LOGGING="1")
    environment.setdefault("QT_QUICK_BACKEND", "software")
    begin = time.time_ns()
    try:
        process = subprocess.Popen([executable], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, env=environment, text=True)
    except OSError as error:
        print(f"FAIL  {name}: could not start {executable}: {error}")
        return None
    lines = queue.Queue()

    def read():
        for line in process.stderr:
            lines.put(line)
        lines.put(None)

    threading.Thread(target=read, daemon=True).start()
    frame = None
    ended = False
    deadline = time.monotonic() + FIRST_FRAME_LIMIT
    while frame is None and time.monotonic() < deadline:
        try:
            line = lines.get(timeout=0.1)
        except queue.Empty:
            continue
        if line is None:
            ended = True
            break
        print(f"      {name}: {line.rstrip()}")
        if line.startswith("first-frame "):
            frame = int(line.split()[1])
    if frame is None:
        process.kill()
        process.wait()
        why = (f"ended before its event loop (exit status {process.returncode})" if ended
               else f"showed no frame within {FIRST_FRAME_LIMIT:.0f} s")
        print(f"FAIL  {name}: {why}")
        return None
    milliseconds = (frame - begin) / 1e6
    time.sleep(max(0.0, seconds - (time.time_ns() - begin) / 1e9))
    if process.poll() is not None:
        print(f"FAIL  {name}: ended after its first frame (exit status {process.returncode})")
        return None
    process.send_signal(signal.SIGTERM)
    try:
        status = process.wait(timeout=15)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        print(f"FAIL  {name}: still running 15 s after SIGTERM")
        return None
    if must_end_cleanly and status != 0:
        print(f"FAIL  {name}: ended with status {status} on SIGTERM, not 0")
        return None
    if not must_end_cleanly and status not in (0, -signal.SIGTERM):
        print(f"FAIL  {name}: ended with status {status} on SIGTERM")
        return None
    print(f"ok    {name}: first frame after {milliseconds:.0f} ms, ran {seconds:.0f} s, "
          f"ended on SIGTERM")
    return milliseconds


def main(argv):
    seconds = 4.0
    if argv[:1] == ["--seconds"]:
        seconds, argv = float(argv[1]), argv[2:]
    if len(argv) not in (1, 2):
        raise SystemExit(__doc__)
    app = launch("app", argv[0], seconds, must_end_cleanly=True)
    if app is None:
        return 1
    if len(argv) == 2:
        floor = launch("floor", argv[1], seconds, must_end_cleanly=False)
        if floor is None:
            return 1
        print(f"time to first frame: app {app:.0f} ms, minimal Qt Quick window {floor:.0f} ms "
              f"({app / floor:.2f}x)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
