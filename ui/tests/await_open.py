#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""await_open.py DIRECTORY NAME SECONDS: waits until something opens NAME in DIRECTORY.

Exits 0 at the first open of NAME (a file or a directory), 1 when SECONDS have passed without
one.
"""
import ctypes
import os
import select
import struct
import sys
import time

IN_OPEN = 0x20
EVENT = struct.Struct("iIII")  # watch, mask, cookie, length of the name that follows


def main(directory, name, seconds):
    libc = ctypes.CDLL(None, use_errno=True)
    inotify = libc.inotify_init1(os.O_CLOEXEC)
    if inotify < 0 or libc.inotify_add_watch(inotify, os.fsencode(directory), IN_OPEN) < 0:
        print(f"await_open.py: cannot watch {directory}: {os.strerror(ctypes.get_errno())}",
              file=sys.stderr)
        return 1
    deadline = time.monotonic() + seconds
    while (left := deadline - time.monotonic()) > 0:
        if not select.select([inotify], [], [], left)[0]:
            break
        events = os.read(inotify, 65536)
        while events:
            _, _, _, length = EVENT.unpack_from(events)
            opened = events[EVENT.size:EVENT.size + length].rstrip(b"\0")
            if opened == os.fsencode(name):
                return 0
            events = events[EVENT.size + length:]
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], float(sys.argv[3])))
