#!/usr/bin/env python3
"""Keeps vantoria-server serving on one loopback port for the backend's whole life.

    keep-serving.py HOST PORT any|fail -- SERVER serve [options...]

Binds HOST:PORT (with "any", any free port when PORT is taken) and holds
the listening socket; runs the server on it (--listen-fd) and, whenever the
server ends, starts it again at once on the same socket. So the port is
never free while the backend runs: no other local program can take it and
receive what our clients send there (tokens, the schedule's secret). Ends
the server and itself on SIGTERM or SIGINT.
"""

import os
import signal
import socket
import subprocess
import sys
import time


def listen(host: str, port: int, any_if_taken: bool) -> socket.socket:
    family = socket.AF_INET6 if ":" in host else socket.AF_INET
    for candidate in ([port, 0] if any_if_taken and port != 0 else [port]):
        sock = socket.socket(family, socket.SOCK_STREAM)
        # Address reuse only: SO_REUSEPORT would let a second program share the port.
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            sock.bind((host, candidate))
        except OSError:
            sock.close()
            continue
        sock.listen(1024)
        return sock
    print(f"vantoria-server: cannot listen on {host} port {port} (it is taken)", file=sys.stderr)
    sys.exit(3)


def main() -> None:
    if len(sys.argv) < 6 or sys.argv[4] != "--" or sys.argv[3] not in ("any", "fail"):
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    host, port, on_taken = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    server = sys.argv[5:]
    sock = listen(host, port, on_taken == "any")
    fd = sock.fileno()
    os.set_inheritable(fd, True)

    stopping = False
    child = None

    def stop(signum, _frame):
        nonlocal stopping
        stopping = True
        if child is not None and child.poll() is None:
            child.send_signal(signum)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)

    while not stopping:
        started = time.monotonic()
        child = subprocess.Popen(server + ["--listen-fd", str(fd)], pass_fds=(fd,))
        code = child.wait()
        if stopping:
            break
        print(f"vantoria-server ended ({code}); starting it again", file=sys.stderr, flush=True)
        # One that cannot start at all is not started a hundred times a second.
        if time.monotonic() - started < 1:
            time.sleep(1)
    if child is not None:
        child.wait()


if __name__ == "__main__":
    main()
