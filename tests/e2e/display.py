#!/usr/bin/env python3
"""The test display itself: it takes every connection while clients come and
go one at a time, as the drivers' short xdotool calls and the program's
starts do."""
import os
import socket
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from desktop import Checks, Desktop, test_paths  # noqa: E402

CONNECTIONS = 500


def accepted(path):
    """True when the X server on the Unix socket `path` accepts a connection setup."""
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
        try:
            s.connect(path)
            # Little-endian, protocol 11.0, no authorisation.
            s.sendall(struct.pack("<BxHHHH2x", ord("l"), 11, 0, 0, 0))
            return s.recv(1) == b"\x01"
        except OSError:
            return False


def main():
    checks = Checks()
    _, _, _, shots = test_paths("display")
    desk = Desktop(shots)
    try:
        path = "/tmp/.X11-unix/X" + desk.display[1:]
        taken = sum(accepted(path) for _ in range(CONNECTIONS))
        checks.check(taken == CONNECTIONS, f"the display accepts connections one after another ({taken} of {CONNECTIONS})")
    finally:
        desk.close()
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
