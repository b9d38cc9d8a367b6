#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Stands in for the journal's socket: takes the entries that programs send to it, in the
journal's native protocol, and writes each as one line "<PRIORITY> <MESSAGE>" to a file.

  journal_listener.py SOCKET FILE

Only text fields are read (KEY=value lines); an entry sent in binary form (a value holding a
newline) is written as far as it is text. Ends with the process that started it, so that it
never outlives a test (nor holds its output open).
"""
import ctypes
import os
import signal
import socket
import sys

PR_SET_PDEATHSIG = 1


def end_with_parent():
    parent = os.getppid()
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)
    if os.getppid() != parent:  # gone already, before the request took hold
        sys.exit(0)


def fields(entry):
    found = {}
    for line in entry.split(b"\n"):
        key, equals, value = line.partition(b"=")
        if equals:
            found[key.decode(errors="replace")] = value.decode(errors="replace")
    return found


def main():
    end_with_parent()
    path, out = sys.argv[1], sys.argv[2]
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
    listener.bind(path)
    os.chmod(path, 0o666)
    with open(out, "a", buffering=1) as journal:
        while True:
            entry = fields(listener.recv(1 << 20))
            journal.write(f"{entry.get('PRIORITY', '?')} {entry.get('MESSAGE', '')}\n")


if __name__ == "__main__":
    main()
