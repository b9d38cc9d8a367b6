#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Holds every #include "..." of the project's C and C++ files against its layers.

                 entry          ui/program/: the programs' main files, the real monitors' factory and
                                services, the session guards and the later start's transport:
                                they wire everything below
                   |
                 window         ui/window/: the form on Qt or on Win32; of the alarm only the
                                message boxes it shows, of the monitor only its interfaces
                   |
                 form           ui/form/: the window's logic without a toolkit; its <...>
                                includes are the standard library's only
                   |
                 monitor        the loop, the pause, the hand-over, the clock, the journal
              /    |    \\
        battery  alarm   log    the devices and the voltage log (monitor/log/)
              \\    |    /
                 base           the text rules and the handle idiom (monitor/base/)

A file includes its own layer and the ones MAY_INCLUDE names for it. A platform backend
(<name>_linux.*, <name>_windows.*) is included only by a file of the same platform, in its own
layer or the entry; base's backends serve every backend of their platform. Tests, fuzzers,
benchmarks and testing/ include what they test; nothing else includes them.

  check_includes.py [SOURCE_DIR]

Prints each include that breaks a rule, with its file and line, and exits 1 if there was one.
"""
import fnmatch
import os
import re
import sys

# Where a file belongs: the first pattern that matches its path from the source folder.
LAYER_OF_PATH = [
    ("testing/*", "tests"),
    ("*/tests/*", "tests"),
    ("*/fuzz/*", "tests"),
    ("bench/*", "tests"),
    ("monitor/base/*", "base"),
    ("battery/*", "battery"),
    ("alarm/*", "alarm"),
    ("monitor/log/*", "log"),
    ("monitor/*", "monitor"),
    ("ui/program/*", "entry"),
    ("ui/window/*", "window"),
    ("ui/form/*", "form"),
    ("desktop/*", "desktop"),
]

PRODUCT = ("base", "battery", "alarm", "log", "monitor", "form", "window", "entry")

# The layers below a layer that its files may include, lowest first.
MAY_INCLUDE = {
    "base": (),
    "battery": ("base",),
    "alarm": ("base",),
    "log": ("base",),
    "monitor": ("base", "battery", "alarm", "log"),
    "form": ("base", "monitor"),  # the devices and the log only through the monitor
    "window": ("base", "alarm", "monitor", "form"),  # it shows the alarm's message boxes
    "entry": ("base", "battery", "alarm", "log", "monitor", "form", "window"),
    "desktop": ("base",),  # cellwarden-autostart reads its arguments as the program does
    "tests": PRODUCT + ("desktop", "tests"),
}

# Files of a layer that another layer may include only in part: the layer's files it may not
# include, and the only files of it it may include.
NOT_INCLUDED_BY = {
    "form": ("monitor/frettchen.h",),  # the monitor's implementation: the program makes it
    "window": ("monitor/frettchen.h",),
}
ONLY_INCLUDED_BY = {
    ("window", "alarm"): ("alarm/message_box.h",),  # the boxes the window's views implement
}

# The only <...> headers a layer may include, where it is held to some.
STANDARD_HEADERS = frozenset("""
    algorithm any array atomic bit bitset cassert cctype cerrno cfloat charconv chrono cinttypes
    climits clocale cmath compare concepts condition_variable cstddef cstdint cstdio cstdlib
    cstring ctime cwchar cwctype deque exception execution filesystem format forward_list
    fstream functional future initializer_list iomanip ios iosfwd iostream istream iterator
    latch limits list locale map memory memory_resource mutex new numbers numeric optional
    ostream queue random ranges ratio regex scoped_allocator semaphore set shared_mutex
    source_location span sstream stack stdexcept stop_token streambuf string string_view
    syncstream system_error thread tuple type_traits typeindex typeinfo unordered_map
    unordered_set utility valarray variant vector version
""".split())
ANGLE_HEADERS_OF = {"form": STANDARD_HEADERS}  # the form builds on no toolkit and no system

# Includes that break the table for now, each with its reason. One that no file makes any more
# is reported too, so that it leaves the table.
EXCEPTIONS = {}

SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".h", ".hpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
ANGLE_INCLUDE = re.compile(r"^\s*#\s*include\s*<([^>]+)>")
PLATFORM = re.compile(r"_(linux|windows)\.[a-z]+$")


def layer_of(path):
    for pattern, layer in LAYER_OF_PATH:
        if fnmatch.fnmatchcase(path, pattern):
            return layer
    return None


def platform_of(path):
    found = PLATFORM.search(path)
    return found.group(1) if found else None


def source_files(root):
    """Paths from root, '/'-separated; build folders and hidden folders are no sources."""
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(
            name for name in subfolders
            if not name.startswith(".") and not (folder == root and name == "build")
            and not os.path.exists(os.path.join(folder, name, "CMakeCache.txt")))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def includes(root, path, pattern=INCLUDE):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            found = pattern.match(line)
            if found:
                yield number, found.group(1)


def breach(root, path, layer, included):
    """Why path of layer may not include included, or None."""
    if not os.path.isfile(os.path.join(root, included)):
        return "names no file from the source folder (includes go from there)"
    target = layer_of(included)
    if target is None:
        return "names a file of no layer"
    if target == "tests" and layer != "tests":
        return "a test's file in the product"
    if target != layer and target not in MAY_INCLUDE[layer]:
        allowed = ", ".join(MAY_INCLUDE[layer]) or "nothing below it"
        return f"{layer} may not include {target} ({layer} includes {allowed})"
    if included in NOT_INCLUDED_BY.get(layer, ()):
        return f"{layer} may not include {included}"
    only = ONLY_INCLUDED_BY.get((layer, target))
    if only is not None and included not in only:
        return f"{layer} includes of {target} only {', '.join(only)}"
    platform = platform_of(included)
    if platform and layer != "tests":
        if platform_of(path) != platform:
            return f"a {platform} backend in a file that is not one"
        if target not in (layer, "base") and layer != "entry":
            return f"{target}'s {platform} backend outside {target}"
    return None


def check(root):
    problems = []
    used_exceptions = set()
    for path in source_files(root):
        layer = layer_of(path)
        if layer is None:
            problems.append(f"{path}: in no layer (add its folder to LAYER_OF_PATH)")
            continue
        for number, included in includes(root, path):
            reason = breach(root, path, layer, included)
            if reason and (path, included) in EXCEPTIONS:
                used_exceptions.add((path, included))
            elif reason:
                problems.append(f'{path}:{number}: #include "{included}": {reason}')
        allowed_headers = ANGLE_HEADERS_OF.get(layer)
        if allowed_headers is not None:
            for number, header in includes(root, path, ANGLE_INCLUDE):
                if header not in allowed_headers:
                    problems.append(f"{path}:{number}: #include <{header}>: {layer} includes "
                                    "the standard library's headers only")
    for path, included in sorted(set(EXCEPTIONS) - used_exceptions):
        problems.append(f'{path}: no longer includes "{included}" against the layers: '
                        "drop it from EXCEPTIONS")
    return problems


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
    problems = check(root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) against the layers (tools/check_includes.py)")
        return 1
    print("includes follow the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
