#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Each make target's package lists are enough: every file its steps use comes from a package
that those lists bring in.

The steps run under strace on this machine, which has every list installed; each file they open
or start successfully is mapped to its Debian package, and that package must be one of the
target's lists, a dependency of one of them (Depends, Pre-Depends, recursively), or part of every
Debian system (Essential or Priority required). A package missing from a list shows with a file
that needed it.

A program may open what is merely there: Qt opens every plugin of its platforms folder (those
of qt6-wayland too) to read which platform each one is, fontconfig reads every font. So a package
of no list whose files were used counts only if the steps that used them fail without it: they
run again, one package at a time, in a mount namespace where each file of it that they used is
empty. Where no mount namespace can be made (not root), such a package counts as needed.

  package_lists_test.py SOURCE_DIR [program|windows]...
"""
import glob
import os
import re
import subprocess
import sys
import tempfile

SOURCE = os.path.abspath(sys.argv[1])
LISTS = os.path.join(SOURCE, "tools", "packages")
JOBS = "4"
# Files no package ships: caches and data made at run or install time.
OUTSIDE_PACKAGES = ("/proc/", "/sys/", "/dev/", "/run/", "/tmp/", "/var/")
# Packages whose files are read when they are there and never needed: a machine without them
# runs the same steps.
READ_WHEN_PRESENT = {
    "locales": "glibc reads its locale.alias",
    "python3-setuptools": "Python's start-up runs its .pth file, which loads a hook",
    "python3-certifi": "Python's start-up runs a .pth file of the machine's own configuration, "
                       "which imports it where it is installed",
}
TRACED_CALLS = "execve,open,openat,openat2"
EXITED = re.compile(r"^(\d+) +\+\+\+ exited with (\d+) \+\+\+")
OPENED = re.compile(r'^\d+ +(?:execve|open|openat2?)\((?:[A-Z_]+, )?"((?:[^"\\]|\\.)*)"')


def list_packages(name):
    with open(os.path.join(LISTS, name + ".txt")) as listed:
        return {word for line in listed for word in line.split("#")[0].split()}


def bare(package):
    return package.split(":")[0]


def dependency_names(field):
    """The package names a Depends-like field names, every alternative included."""
    return {bare(alternative.split("(")[0].strip())
            for alternative in re.split(r"[,|]", field) if alternative.strip()}


def installed_relations():
    """{package: the packages it draws in as apt installs it}, and {virtual: providers}."""
    output = subprocess.run(
        ["dpkg-query", "-W", "-f", "${Package}\t${Pre-Depends}, ${Depends}, ${Recommends}"
         "\t${Provides}\n"], check=True, capture_output=True, text=True).stdout
    draws, providers = {}, {}
    for line in output.splitlines():
        package, relations, provides = line.split("\t")
        draws.setdefault(package, set()).update(dependency_names(relations))
        for virtual in dependency_names(provides):
            providers.setdefault(virtual, set()).add(package)
    return draws, providers


def dependency_closure(packages):
    """The installed packages that installing `packages` brings in: what apt-get install does,
    Recommends included, as install-deps.sh does not turn them off."""
    draws, providers = installed_relations()
    closure, todo = set(), [bare(package) for package in packages]
    while todo:
        package = todo.pop()
        if package in closure:
            continue
        closure.add(package)
        todo.extend(draws.get(package, ()))
        todo.extend(providers.get(package, ()))
    return closure


def base_system():
    output = subprocess.run(["dpkg-query", "-W", "-f", "${Package} ${Essential} ${Priority}\\n"],
                            check=True, capture_output=True, text=True).stdout
    return {fields[0] for fields in map(str.split, output.splitlines())
            if len(fields) == 3 and (fields[1] == "yes" or fields[2] == "required")}


def file_owners():
    """Every file dpkg knows, by path, with /usr-merged twins: {path: package}."""
    owners = {}
    for listing in glob.glob("/var/lib/dpkg/info/*.list"):
        package = bare(os.path.basename(listing)[:-len(".list")])
        with open(listing, errors="replace") as files:
            for path in files:
                path = path.rstrip("\n")
                owners.setdefault(path, package)
                # /lib is /usr/lib: the same file by its other name, but not a link's target,
                # which is another package's file (a -dev package's libfoo.so).
                if not os.path.islink(path):
                    owners.setdefault(os.path.realpath(path), package)
    return owners


def locally_configured_folders():
    """Folders in which the machine's administrator has replaced a package's file by a local
    diversion: files beside it that no package ships are that local configuration (an image that
    diverts openssl.cnf to settings of its own, which include more files), not a package that a
    list lacks."""
    listing = subprocess.run(["dpkg-divert", "--list"], capture_output=True, text=True).stdout
    return tuple(os.path.dirname(match[1]) + "/"
                 for match in re.finditer(r"^local diversion of (\S+) to ", listing, re.M))


def owner_of(path, owners):
    for candidate in (path, os.path.realpath(path)):
        if candidate in owners:
            return owners[candidate]
        # Byte-code made when the package was installed belongs with its source.
        match = re.fullmatch(r"(.*)/__pycache__/([^./]+)\.[^/]*\.pyc", candidate)
        if match and f"{match[1]}/{match[2]}.py" in owners:
            return owners[f"{match[1]}/{match[2]}.py"]
    return None


def traced_files(trace, ignored):
    """The files that the traced processes ending well used. One that fails has looked for
    something that is not there (pkg-config reads every .pc file in vain), and the step goes on
    without it."""
    with open(trace, errors="replace") as lines:
        lines = lines.readlines()
    failed = {match[1] for match in map(EXITED.match, lines) if match and match[2] != "0"}
    files = set()
    for line in lines:
        match = OPENED.match(line)
        if not match or line.split(" ", 1)[0] in failed:
            continue
        path = os.path.normpath(match[1].encode().decode("unicode_escape"))
        if path.startswith("/") and not path.startswith(ignored + OUTSIDE_PACKAGES) and \
                os.path.isfile(path):
            files.add(path)
    return files


def succeeded(options, returncode):
    """A step succeeds with exit code 0, or the code it expects (a run ended by its timeout)."""
    return returncode == options.get("expect", 0)


def step_options(options):
    return {key: value for key, value in options.items() if key != "expect"}


def run_traced(trace, command, **options):
    print("+", " ".join(command), flush=True)
    return subprocess.run(["strace", "-f", "-q", "-e", f"trace={TRACED_CALLS}", "-e",
                           "status=successful", "-o", trace, *command], **options)


def steps_of_program(work):
    """The steps of make run, make demo and make package, in `work`."""
    build, prefix = f"{work}/build", f"{work}/prefix"
    log = f"{work}/vvf.txt"
    runtime = f"{work}/run"
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    with open(log, "w", newline="") as text:
        text.write("00:00:00 12600\r\n00:00:05 12560\r\n")
    quiet = {"check": True, "stdout": subprocess.DEVNULL}
    return [
        # The package preset builds what build-program builds, and with what make package adds:
        # Debian's flags and the commit's time.
        (["cmake", "--preset", "package", "-B", build], {"cwd": SOURCE, **quiet}),
        (["cmake", "--build", build, "-j", JOBS], quiet),
        (["cmake", "--install", build, "--prefix", prefix], quiet),
        (["cpack", "-G", "DEB", "--config", f"{build}/CPackConfig.cmake", "-B", f"{work}/deb"],
         {"cwd": work, **quiet}),
        ([f"{prefix}/bin/cellwarden-plot", log, "-o", f"{work}/curve.png", "--threshold", "11500"],
         quiet),
        # The window, drawn off screen, on the demo battery for a few seconds; with a runtime
        # folder of its own, where no other guard of the session keeps it from starting.
        # A program that ran until the timeout ended it (124) showed its window all that time.
        (["timeout", "4", f"{SOURCE}/tools/demo-battery.sh", f"{prefix}/bin/cellwarden", "11500",
          "1", "0", "0", "0"],
         {"env": {**os.environ, "QT_QPA_PLATFORM": "offscreen", "XDG_RUNTIME_DIR": runtime},
          "expect": 124}),
    ]


def steps_of_windows(work):
    """The steps of make windows: the cross-builds, here the 32-bit one, program and GoogleTest."""
    build = f"{work}/win32"
    quiet = {"check": True, "stdout": subprocess.DEVNULL}
    return [
        (["cmake", "--preset", "win32", "-B", build], {"cwd": SOURCE, **quiet}),
        (["cmake", "--build", build, "-j", JOBS, "--target", "Cellwarden", "gtest", "gtest_main"],
         quiet),
    ]


TARGETS = {
    "program": (["program"], steps_of_program),
    "windows": (["program", "windows"], steps_of_windows),
}


def is_build(command):
    return command[0] in ("cmake", "cpack")


def run_steps(steps, work):
    """Runs the steps in `work`, each traced; the files each one used."""
    used = []
    for number, (command, options) in enumerate(steps(work)):
        if not is_build(command):
            # A first run fills the caches (matplotlib reads every font then); the one traced
            # is a run like every later one.
            subprocess.run(command, **step_options(options))
        trace = f"{work}/trace.{number}"
        run_traced(trace, command, **step_options(options))
        used.append(traced_files(trace, (work, SOURCE)))
    return used


def succeed_without(files, steps, work, numbers):
    """Whether the steps `numbers` of `steps(work)` succeed where `files` are empty: each in a
    mount namespace of its own, so that nothing outside sees them emptied."""
    for number, (command, options) in enumerate(steps(work)):
        if number not in numbers:
            continue
        hidden = ["unshare", "-m", "sh", "-c",
                  'while [ "$1" != -- ]; do mount --bind /dev/null "$1" || exit 125; shift; done; '
                  'shift; exec "$@"', "sh", *sorted(files), "--", *command]
        result = subprocess.run(hidden, **{**step_options(options), "check": False,
                                           "stdout": subprocess.DEVNULL,
                                           "stderr": subprocess.DEVNULL})
        if not succeeded(options, result.returncode):
            print(f"  without them, step {number + 1} ends with {result.returncode}")
            return False
    return True


def needed_though_unlisted(used_of, used, steps, work):
    """Of the packages in `used_of` ({package: files used}), those without which the steps that
    used them fail. A run step runs again in `work` after the builds; a build step would find its
    work done there, so then every step runs again in a folder of its own."""
    if os.geteuid() != 0 or subprocess.run(["unshare", "-m", "true"],
                                           capture_output=True).returncode:
        print("  no mount namespace here: each counts as needed")
        return used_of
    commands = [command for command, _ in steps(work)]
    needed = {}
    for package, paths in sorted(used_of.items()):
        numbers = {number for number, files in enumerate(used) if files & set(paths)}
        if any(is_build(commands[number]) for number in numbers):
            fine = in_fresh_work(lambda fresh: succeed_without(
                paths, steps, fresh, set(range(len(commands)))))
        else:
            fine = succeed_without(paths, steps, work, numbers)
        print(f"  {package}: {'present, not needed' if fine else 'needed'}")
        if not fine:
            needed[package] = paths
    return needed


def in_fresh_work(function):
    """function(work) in a temporary folder, with a home of its own."""
    home = os.environ.get("HOME")
    with tempfile.TemporaryDirectory() as work:
        os.environ["HOME"] = f"{work}/home"  # caches of matplotlib and fontconfig land here
        os.mkdir(os.environ["HOME"])
        try:
            return function(work)
        finally:
            if home is not None:
                os.environ["HOME"] = home


def check(target, owners, base):
    lists, steps = TARGETS[target]
    listed = set().union(*(list_packages(name) for name in lists))
    allowed = dependency_closure(listed | base) | set(READ_WHEN_PRESENT)
    return in_fresh_work(lambda work: check_in(work, target, lists, steps, owners, allowed))


def check_in(work, target, lists, steps, owners, allowed):
    used = run_steps(steps, work)
    used_of, unowned = {}, []
    local = locally_configured_folders()
    for path in sorted(set().union(*used)):
        package = owner_of(path, owners)
        if package is None:
            # Python's start-up reads every .pth file it finds.
            if path.startswith(("/usr/", "/opt/")) and not path.endswith(".pth") and \
                    not (local and path.startswith(local)):
                unowned.append(path)
        elif package not in allowed:
            used_of.setdefault(package, []).append(path)
    print(f"{target}: {len(set().union(*used))} files used, from packages of the lists "
          f"{', '.join(lists)} and their dependencies")
    needed = {}
    if used_of:
        print(f"{target}: used, though in none of its lists: {', '.join(sorted(used_of))}; "
              "the steps again without their files")
        needed = needed_though_unlisted(used_of, used, steps, work)
    for package, paths in sorted(needed.items()):
        print(f"FAILED {target}: {package} is in none of its lists, but {paths[0]} is used")
    for path in unowned:
        print(f"FAILED {target}: {path} is used and belongs to no Debian package")
    return not needed and not unowned


def main():
    for tool in ("strace", "apt-cache", "dpkg-query"):
        if subprocess.run(["sh", "-c", f"command -v {tool}"], capture_output=True).returncode:
            print(f"SKIP: {tool} is missing")
            return 77
    owners, base = file_owners(), base_system()
    results = [check(target, owners, base) for target in (sys.argv[2:] or TARGETS)]
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
