#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The benchmarks behind `make bench`, printed as one table of figures.

Each figure is held against its reference measured side by side in the same run: the reading
chain against one plain read of voltage_now, the Linux program against a minimal Qt program that
shows voltage_now in a label, both monitoring the same fixture battery at the same time: first a
steady one, where a guard spends its day, then a draining one. Last come the Windows programs'
stripped sizes and imported DLLs.

  bench/run_bench.py [--build DIR] [--seconds N] [--quick] [--windows-tree DIR | --no-windows]
"""

import argparse
import contextlib
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent
CYCLE_SECONDS = 5
# The threshold box's caret blinks for this long after the start (and after any input), then
# rests; a day of monitoring is measured by what comes after.
CARET_REST_SECONDS = 10
START_MICROVOLTS = 12_600_000
# The two batteries, by what they lose per second: none, and about what a laptop battery loses on
# a light load, where the monitor sees a lower reading at every cycle and so computes and shows
# the time left each time.
BATTERIES = {"steady": 0, "draining": 1_000}
SAMPLE_SECONDS = 0.05  # short enough to see a short-lived thread before it ends

TARGETS = {
    "chain_ratio": 3.0,
    "cpu_ratio": {"steady": 1.2, "draining": 1.3},
    "wakeups_per_cycle": {"steady": 1.2},
    "rss_ratio": 1.2,
    "stripped_bytes": 300_000,
}


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=Path, default=SOURCE / "build" / "bench",
                        help="build folder holding cellwarden and bench/ (default build/bench)")
    parser.add_argument("--seconds", type=float, default=60, help="monitoring time measured")
    parser.add_argument("--quick", action="store_true",
                        help="a few seconds of everything, for a smoke test; figures mean nothing")
    parser.add_argument("--windows-tree", type=Path, default=SOURCE,
                        help="source tree whose build/win32 and build/win64 hold Cellwarden.exe")
    parser.add_argument("--no-windows", action="store_true", help="leave out the Windows rows")
    arguments = parser.parse_args()
    if arguments.quick:
        arguments.seconds = min(arguments.seconds, CYCLE_SECONDS)
    return arguments


# ---------------------------------------------------------------------------------------------
# Scratch space: a tmpfs, so the fixture's reads cost what sysfs reads cost, not a disk's.


@contextlib.contextmanager
def scratch_directory():
    path = Path(tempfile.mkdtemp(prefix="cellwarden-bench."))
    mounted = subprocess.run(
        ["mount", "-t", "tmpfs", "-o", "size=16m,mode=0700", "cellwarden-bench", str(path)],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
    if mounted:
        kind = "tmpfs"
    else:
        file_system = subprocess.run(["stat", "-f", "-c", "%T", str(path)], text=True,
                                     capture_output=True).stdout.strip()
        kind = f"temp dir on {file_system or 'an unknown file system'} (tmpfs could not be mounted)"
    try:
        yield path, kind
    finally:
        if mounted:
            subprocess.run(["umount", str(path)], check=False)
        shutil.rmtree(path, ignore_errors=True)


# ---------------------------------------------------------------------------------------------
# The reading chain: Google Benchmark, all benchmarks interleaved in one run.


def run_reading_benchmarks(build, scratch, quick):
    program = build / "bench" / "cellwarden_reading_bench"
    command = [str(program), "--benchmark_format=json"]
    if quick:
        command += ["--benchmark_min_time=0.01"]
    else:
        command += ["--benchmark_min_time=0.5", "--benchmark_repetitions=5",
                    "--benchmark_enable_random_interleaving=true",
                    "--benchmark_report_aggregates_only=true"]
    result = subprocess.run(command, env=dict(os.environ, TMPDIR=str(scratch)), text=True,
                            capture_output=True)
    if result.returncode != 0:
        sys.exit(f"{program} failed:\n{result.stderr}")
    times = {}
    for run in json.loads(result.stdout)["benchmarks"]:
        if run.get("error_occurred"):
            sys.exit(f"{run['name']}: {run.get('error_message')}")
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
            continue
        scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[run["time_unit"]]
        times[run["run_name"]] = run["cpu_time"] * scale  # µs
    return times


# ---------------------------------------------------------------------------------------------
# The fixture battery both programs monitor.


class FixtureBattery:
    def __init__(self, root, fall_microvolts_per_second):
        self.fall = fall_microvolts_per_second
        self.directory = root / "BAT0"
        self.directory.mkdir(parents=True)
        self.voltage_file = self.directory / "voltage_now"
        for name, value in [("type", "Battery"), ("present", "1"), ("status", "Discharging"),
                            ("technology", "Li-ion"), ("manufacturer", "Bench"),
                            ("model_name", "Bench battery"), ("serial_number", "0001"),
                            ("voltage_min_design", "10800000"), ("energy_full", "41340000"),
                            ("energy_full_design", "48000000")]:
            self._write(name, value)
        (root / "AC").mkdir()
        (root / "AC" / "type").write_text("Mains\n")
        self.started = time.monotonic()
        self.last_microvolts = None
        self.update()

    def _write(self, name, value):
        # In place, as a sysfs attribute changes: a file put in its place would be another file,
        # which the program's kept descriptors would not read, and which sysfs never makes. The
        # values keep their length, so one write at the start is the whole change.
        path = self.directory / name
        text = f"{value}\n".encode()
        if not path.exists():
            path.write_bytes(text)
            return
        with open(path, "r+b", buffering=0) as attribute:
            attribute.write(text)
            attribute.truncate()

    def update(self):
        seconds = int(time.monotonic() - self.started)
        microvolts = START_MICROVOLTS - seconds * self.fall
        if microvolts != self.last_microvolts:
            self._write("voltage_now", microvolts)
            self.last_microvolts = microvolts


# ---------------------------------------------------------------------------------------------
# Whole-process figures from /proc.


def process_cpu_seconds(pid):
    # The process's CPU-time clock, as clock_getcpuclockid(pid) makes it: nanosecond resolution,
    # and threads that have ended are counted too.
    return time.clock_gettime(((~pid) << 3) | 2)


def status_fields(path):
    fields = {}
    with open(path) as status:
        for line in status:
            name, _, value = line.partition(":")
            fields[name] = value.split()
    return fields


def thread_switches(pid):
    """(Voluntary, nonvoluntary) context switches by thread id; threads that end while being
    read are left out. A voluntary switch is a sleep, each followed by a wakeup; a nonvoluntary
    one is a preemption, which depends on the machine's load more than on the program."""
    switches = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            fields = status_fields(f"/proc/{pid}/task/{tid}/status")
        except (FileNotFoundError, ProcessLookupError):
            continue
        switches[int(tid)] = (int(fields["voluntary_ctxt_switches"][0]),
                              int(fields["nonvoluntary_ctxt_switches"][0]))
    return switches


class ProcessWatch:
    """Counts from the start of the measured window to its end.

    A thread's switches are read every SAMPLE_SECONDS; one that starts during the window counts
    from zero, one that ends counts up to its last reading (what is lost is its switch into the
    exit, which wakes nothing)."""

    def __init__(self, name, process, output_file):
        self.name = name
        self.process = process
        self.pid = process.pid
        self.output_file = output_file

    def begin(self):
        self.first = thread_switches(self.pid)
        self.last = dict(self.first)
        self.cpu_before = process_cpu_seconds(self.pid)
        self.began = time.monotonic()

    def sample(self):
        self.last.update(thread_switches(self.pid))

    def end(self):
        self.sample()
        self.cpu_after = process_cpu_seconds(self.pid)
        self.ended = time.monotonic()
        self.peak_rss_kib = int(status_fields(f"/proc/{self.pid}/status")["VmHWM"][0])

    def figures(self):
        seconds = self.ended - self.began
        cycles = seconds / CYCLE_SECONDS
        started = [tid for tid in self.last if tid not in self.first]

        def per_cycle(kind, tids):
            return sum(self.last[tid][kind] - self.first.get(tid, (0, 0))[kind]
                       for tid in tids) / cycles

        return {
            "cpu_seconds_per_hour": (self.cpu_after - self.cpu_before) / seconds * 3600,
            "wakeups_per_cycle": per_cycle(0, self.last),
            "ui_thread_wakeups_per_cycle": per_cycle(0, [self.pid]),
            "started_threads_wakeups_per_cycle": per_cycle(0, started),
            "preemptions_per_cycle": per_cycle(1, self.last),
            "threads_started_per_cycle": len(started) / cycles,
            "peak_rss_mib": self.peak_rss_kib / 1024,
        }


@contextlib.contextmanager
def started_program(name, command, scratch, tree):
    home = scratch / name
    runtime = home / "runtime"
    runtime.mkdir(parents=True, mode=0o700)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", CELLWARDEN_POWER_SUPPLY=str(tree),
               XDG_RUNTIME_DIR=str(runtime), HOME=str(home))
    with open(home / "output.txt", "w") as output:
        process = subprocess.Popen(command, cwd=home, env=env, stdin=subprocess.DEVNULL,
                                   stdout=output, stderr=subprocess.STDOUT)
    try:
        yield ProcessWatch(name, process, home / "output.txt")
    finally:
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


def measure_processes(build, scratch, seconds, quick, battery_name):
    tree = scratch / battery_name / "power_supply"
    battery = FixtureBattery(tree, BATTERIES[battery_name])
    programs = {
        "cellwarden": [str(build / "cellwarden")],
        "minimal": [str(build / "bench" / "minimal_voltage_label"), str(battery.voltage_file)],
    }
    # Settled: both have shown a first reading, the monitor is in its pauses and the caret rests.
    warm_up = 2 if quick else CARET_REST_SECONDS + CYCLE_SECONDS + 1
    with contextlib.ExitStack() as stack:
        watches = [
            stack.enter_context(started_program(name, command, scratch / battery_name, tree))
            for name, command in programs.items()
        ]
        pace(battery, watches, warm_up)
        for watch in watches:
            watch.begin()
        pace(battery, watches, seconds)
        for watch in watches:
            watch.end()
        return {watch.name: watch.figures() for watch in watches}


def pace(battery, watches, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        battery.update()
        for watch in watches:
            if watch.process.poll() is not None:
                sys.exit(f"{watch.name} ended early with exit code {watch.process.returncode}:\n"
                         f"{watch.output_file.read_text()[-2000:]}")
            if hasattr(watch, "first"):
                watch.sample()
        time.sleep(SAMPLE_SECONDS)


# ---------------------------------------------------------------------------------------------
# The Windows programs.

WINDOWS_PRESETS = [("win32", "i686-w64-mingw32"), ("win64", "x86_64-w64-mingw32")]


def has_windows_program_target(tree):
    lists = tree / "ui" / "CMakeLists.txt"
    return lists.exists() and re.search(r"add_executable\(\s*Cellwarden\b", lists.read_text())


def windows_figures(tree, scratch):
    figures = {}
    for preset, triple in WINDOWS_PRESETS:
        program = tree / "build" / preset / "Cellwarden.exe"
        if not program.exists() and has_windows_program_target(tree):
            for step in (["cmake", "--preset", preset],
                         ["cmake", "--build", "--preset", preset, "--target", "Cellwarden"]):
                subprocess.run(step, cwd=tree, stdout=subprocess.DEVNULL, check=False)
        if not program.exists():
            figures[preset] = None
            continue
        stripped = scratch / f"Cellwarden-{preset}.exe"
        shutil.copyfile(program, stripped)
        subprocess.run([f"{triple}-strip", str(stripped)], check=True)
        dump = subprocess.run([f"{triple}-objdump", "-p", str(stripped)], text=True,
                              capture_output=True, check=True).stdout
        system_only = subprocess.run(
            ["cmake", f"-DOBJDUMP={triple}-objdump", f"-DPROGRAM={stripped}", "-P",
             str(SOURCE / "cmake" / "check_imports.cmake")],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
        figures[preset] = {
            "stripped_kib": stripped.stat().st_size / 1024,
            "dlls": sorted({name.lower() for name in re.findall(r"DLL Name: (\S+)", dump)}),
            "system_only": system_only,
        }
    return figures


# ---------------------------------------------------------------------------------------------
# The table.


def verdict(met):
    return "met" if met else "**missed**"


def table(times, processes, windows, scratch_kind, seconds):
    rows = []
    chain, plain = times["ReadingChain"], times["PlainRead"]
    rows.append(("reading chain, µs CPU per reading", f"{chain:.1f}", f"{plain:.1f}",
                 f"{chain / plain:.1f}×", "≤ 3×", verdict(chain / plain <= TARGETS["chain_ratio"])))
    rows.append(("reading chain where nothing is kept (a tree on a disk), µs",
                 f"{times['ReadingChainNothingKept']:.1f}", "", "", "", ""))
    rows.append(("  of which enumeration", f"{times['BatteryPaths']:.1f}", "", "", "", ""))
    rows.append(("  one attribute read (open, read, close)", f"{times['ReadOneAttribute']:.1f}",
                 "", "", "", ""))
    rows.append(("timed pause of 0 ms off the UI thread, µs", f"{times['TimedPause']:.1f}",
                 "", "", "", ""))

    for battery_name, figures in processes.items():
        ours, theirs = figures["cellwarden"], figures["minimal"]
        rows.append((f"**{battery_name} battery**", "", "", "", "", ""))

        def compared(label, key, digits, target_text="", met=None):
            ratio = ours[key] / theirs[key] if theirs[key] else float("inf")
            ratio_text = f"{ratio:.2f}×" if theirs[key] else "—"
            rows.append((label, f"{ours[key]:.{digits}f}", f"{theirs[key]:.{digits}f}",
                         ratio_text, target_text, verdict(met(ratio)) if met else ""))

        cpu_target = TARGETS["cpu_ratio"][battery_name]
        compared("CPU seconds per hour of monitoring", "cpu_seconds_per_hour", 3,
                 f"≤ {cpu_target}×", lambda ratio: ratio <= cpu_target)
        wakeup_target = TARGETS["wakeups_per_cycle"].get(battery_name)
        if wakeup_target is None:
            compared("wakeups (voluntary context switches) per 5 s cycle", "wakeups_per_cycle", 2)
        else:
            compared("wakeups (voluntary context switches) per 5 s cycle", "wakeups_per_cycle", 2,
                     f"≤ {wakeup_target}",
                     lambda ratio: ours["wakeups_per_cycle"] <= wakeup_target)
        compared("  of which on the UI thread", "ui_thread_wakeups_per_cycle", 2)
        compared("  of which on threads started meanwhile", "started_threads_wakeups_per_cycle", 2)
        compared("preemptions (nonvoluntary switches) per cycle", "preemptions_per_cycle", 2)
        compared("threads started per cycle", "threads_started_per_cycle", 1)
        compared("peak RSS, MiB", "peak_rss_mib", 1, f"≤ {TARGETS['rss_ratio']}×",
                 lambda ratio: ratio <= TARGETS["rss_ratio"])

    for preset, figures in windows.items():
        if figures is None:
            rows.append((f"{preset} Cellwarden.exe", "not built", "", "", "", ""))
            continue
        rows.append((f"{preset} Cellwarden.exe stripped, KiB", f"{figures['stripped_kib']:.0f}",
                     "", "", "≤ 300 KB",
                     verdict(figures["stripped_kib"] * 1024 <= TARGETS["stripped_bytes"])))
        rows.append((f"{preset} imported DLLs", " ".join(figures["dlls"]), "", "",
                     "system DLLs only", verdict(figures["system_only"])))

    load = os.getloadavg()[0]
    print(f"Fixture tree on {scratch_kind}; both programs on the offscreen platform, "
          f"measured side by side for {seconds:.0f} s on each battery; {os.cpu_count()} CPUs, "
          f"load average {load:.1f} at the end.\n")
    header = ("figure", "Cellwarden", "reference", "ratio", "target", "")
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for row in rows:
        print("| " + " | ".join(row) + " |")
    print("\nReferences: one plain read of voltage_now (open, read, close); "
          "bench/minimal_voltage_label (a QLabel and a 5 s QTimer reading voltage_now).")


def main():
    arguments = parse_arguments()
    build = arguments.build.resolve()
    for program in (build / "cellwarden", build / "bench" / "cellwarden_reading_bench",
                    build / "bench" / "minimal_voltage_label"):
        if not program.exists():
            sys.exit(f"{program} is missing: build the bench preset first (make bench does)")
    with scratch_directory() as (scratch, scratch_kind):
        times = run_reading_benchmarks(build, scratch, arguments.quick)
        processes = {name: measure_processes(build, scratch, arguments.seconds, arguments.quick,
                                             name)
                     for name in BATTERIES}
        windows = {} if arguments.no_windows or arguments.quick else windows_figures(
            arguments.windows_tree.resolve(), scratch)
        table(times, processes, windows, scratch_kind, arguments.seconds)


if __name__ == "__main__":
    main()
