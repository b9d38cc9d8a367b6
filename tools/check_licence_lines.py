#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Holds every tracked file that can carry a comment to the project's licence line.

  check_licence_lines.py [--add] [SOURCE_DIR]

Prints each tracked source, header, script, build or configuration file whose first lines lack
"SPDX-License-Identifier: MIT", and exits 1 if there was one. With --add it writes the line into
those files instead: as a comment in the file's own syntax, after a #! line or an XML
declaration. Files that allow no comment (JSON, the fuzzers' seeds, images, the package and
installed-file lists) are not asked for it.
"""
import os
import subprocess
import sys

TAG = "SPDX-License-Identifier: MIT"

# The comment that carries the tag, by the file's name or its last suffix.
COMMENT_BY_NAME = {
    "CMakeLists.txt": "# {}",
    "Makefile": "# {}",
    ".clang-format": "# {}",
    ".gitignore": "# {}",
}
COMMENT_BY_SUFFIX = {
    ".c": "// {}",
    ".cpp": "// {}",
    ".h": "// {}",
    ".rc": "// {}",
    ".cmake": "# {}",
    ".py": "# {}",
    ".sh": "# {}",
    ".desktop": "# {}",
    ".svg": "<!-- {} -->",
    ".xml": "<!-- {} -->",
    ".inf": "; {}",
    ".1": '.\\" {}',
}
SCRIPT_COMMENT = "# {}"

# The tag counts only near the top, where a reader and the SPDX tools look for it.
HEAD_LINES = 3


# The exit code of a check that cannot run: not a git checkout, so no list of tracked files.
CANNOT_RUN = 77


def tracked_files(source_dir):
    """The tracked files' paths, or None outside a git checkout."""
    try:
        listing = subprocess.run(["git", "-C", source_dir, "ls-files", "-z"], check=True,
                                 capture_output=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return None
    return [path for path in listing.decode().split("\0") if path]


def comment_of(path, head):
    """The comment form the file takes, or None if it takes none."""
    if "/corpus/" in path:
        return None  # a fuzzer's seed is its input byte for byte
    name = os.path.basename(path)
    if name in COMMENT_BY_NAME:
        return COMMENT_BY_NAME[name]
    if name.endswith(".in"):
        name = name[:-len(".in")]
    suffix = os.path.splitext(name)[1]
    if suffix in COMMENT_BY_SUFFIX:
        return COMMENT_BY_SUFFIX[suffix]
    if head.startswith(b"#!"):
        return SCRIPT_COMMENT
    return None


def has_tag(text):
    return any(TAG in line for line in text.splitlines()[:HEAD_LINES])


def with_tag(text, comment):
    """The text with the tag's line after a #! line or an XML declaration, else first."""
    line = comment.format(TAG) + "\n"
    first, newline, rest = text.partition("\n")
    if first.startswith("#!") or first.startswith("<?xml"):
        return first + newline + line + rest
    return line + text


def main(args):
    add = "--add" in args
    args = [arg for arg in args if arg != "--add"]
    source_dir = args[0] if args else os.path.join(os.path.dirname(__file__), "..")
    paths = tracked_files(source_dir)
    if paths is None:
        print(f"skipped: {source_dir} is not a git checkout, so it has no list of tracked files")
        return CANNOT_RUN
    lacking = []
    for path in paths:
        full = os.path.join(source_dir, path)
        if not os.path.isfile(full):
            continue  # deleted in the work tree but not yet in the index
        with open(full, "rb") as file:
            content = file.read()
        comment = comment_of(path, content[:2])
        if comment is None:
            continue
        text = content.decode("utf-8")
        if has_tag(text):
            continue
        if add:
            with open(full, "w", encoding="utf-8", newline="") as file:
                file.write(with_tag(text, comment))
            print(f"{path}: licence line added")
        else:
            lacking.append(path)
    for path in lacking:
        print(f"{path}: no '{TAG}' line in its first {HEAD_LINES} lines")
    if lacking:
        print(f"{len(lacking)} files lack the licence line; "
              f"tools/check_licence_lines.py --add writes it", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
