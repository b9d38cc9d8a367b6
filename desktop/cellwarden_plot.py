#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""cellwarden-plot [vvf.txt] [-o curve.png] [--threshold MV]

Draws the readings of Cellwarden's voltage log as voltage over elapsed time.

A log line is the time since the first reading in the regional long time format, one space, the
voltage in mV. The time has no days: it starts again after 24 hours, so a time smaller than the
one before starts a new day. 12-hour clocks carry their AM or PM designator before or after the
time; the first line (time zero) is always before noon, so its designator is the morning's.
"""
import argparse
import re
import sys

# Hours, a separator of at most one character (none where the regional separator is empty), and
# the same separator between minutes and seconds.
CLOCK = re.compile(r"(\d{1,2})(\D?)(\d{2})\2(\d{2})")
VOLTAGE = re.compile(r"\d+")
SECONDS_PER_DAY = 24 * 3600
# Designators seen in 12-hour locales, known without the log's help.
MORNING = {"am", "a.m.", "vorm.", "a. m."}
AFTERNOON = {"pm", "p.m.", "nachm.", "p. m."}


class LogError(Exception):
    """The log cannot be drawn at all."""


def split_designator(time_text):
    """(clock match, designator or None), or None when the text holds no clock."""
    # The designator is before the time (followed by one space) or after it (after one space).
    for match in CLOCK.finditer(time_text):
        before, after = time_text[:match.start()], time_text[match.end():]
        if not before and not after:
            return match, None
        if not before and after.startswith(" ") and after[1:].strip():
            return match, after[1:]
        if not after and before.endswith(" ") and before[:-1].strip():
            return match, before[:-1]
    return None


class LogReader:
    """Turns log lines into (elapsed seconds, mV), keeping the day count across lines."""

    def __init__(self):
        self.morning = None
        self.day = 0
        self.last = None

    def is_afternoon(self, designator):
        lowered = designator.lower()
        if lowered in AFTERNOON:
            return True
        if lowered in MORNING:
            return False
        if self.morning is None:
            self.morning = designator
        return designator != self.morning

    def clock_seconds(self, time_text):
        found = split_designator(time_text)
        if found is None:
            return None
        match, designator = found
        hours, minutes, seconds = int(match[1]), int(match[3]), int(match[4])
        if minutes > 59 or seconds > 59:
            return None
        if designator is None:
            if hours > 23:
                return None
        else:
            if not 1 <= hours <= 12:
                return None
            hours = hours % 12 + (12 if self.is_afternoon(designator) else 0)
        return hours * 3600 + minutes * 60 + seconds

    def reading(self, line):
        """(elapsed seconds, mV), or None when the line cannot be read."""
        time_text, space, voltage = line.rpartition(" ")
        if not space or not VOLTAGE.fullmatch(voltage):
            return None
        clock = self.clock_seconds(time_text)
        if clock is None:
            return None
        if self.last is not None and clock < self.last:
            self.day += 1
        self.last = clock
        return self.day * SECONDS_PER_DAY + clock, int(voltage)


def read_log(lines):
    """The series of a log's lines, and the numbers (from 1) of the lines that cannot be read."""
    reader = LogReader()
    series, unreadable = [], []
    for number, line in enumerate(lines, start=1):
        reading = reader.reading(line.rstrip("\r\n"))
        if reading is None:
            unreadable.append(number)
        else:
            series.append(reading)
    return series, unreadable


def read_log_file(path):
    try:
        # Single-byte text in the system's code page: Latin-1 reads every byte as one character.
        with open(path, encoding="latin-1", newline="") as log:
            lines = log.read().splitlines()
    except OSError as failure:
        raise LogError(f"cannot read {path}: {failure.strerror}") from failure
    if not lines:
        raise LogError(f"{path} is empty: the program writes it while its box \"log\" is checked")
    series, unreadable = read_log(lines)
    for number in unreadable:
        print(f"cellwarden-plot: {path}:{number}: cannot read this line: {lines[number - 1]!r}",
              file=sys.stderr)
    if not series:
        raise LogError(f"{path} holds no reading that can be read")
    return series


def time_axis(series):
    """The unit that suits the span of the log: (divisor, label)."""
    span = series[-1][0] - series[0][0]
    if span <= 120:
        return 1, "elapsed time (s)"
    if span <= 2 * 3600:
        return 60, "elapsed time (min)"
    return 3600, "elapsed time (h)"


def draw(series, output, threshold=None, title="vvf.txt"):
    import matplotlib

    matplotlib.use("Agg")
    from matplotlib import pyplot

    divisor, label = time_axis(series)
    figure, axes = pyplot.subplots(figsize=(8, 4.5), dpi=100)
    axes.plot([t / divisor for t, _ in series], [mv for _, mv in series], marker=".",
              label="battery voltage")
    if threshold is not None:
        axes.axhline(threshold, color="tab:red", linestyle="--", label=f"threshold {threshold} mV")
    axes.set_xlabel(label)
    axes.set_ylabel("voltage (mV)")
    axes.set_title(title)
    axes.grid(True, alpha=0.3)
    axes.legend(loc="best")
    figure.tight_layout()
    figure.savefig(output)
    pyplot.close(figure)


def has_matplotlib():
    """Whether matplotlib, which the package only recommends, is there to draw with."""
    try:
        import matplotlib  # noqa: F401
    except ImportError:
        return False
    return True


def main(argv=None):
    parser = argparse.ArgumentParser(
        prog="cellwarden-plot",
        description="Draws Cellwarden's voltage log as voltage over elapsed time.")
    parser.add_argument("log", nargs="?", default="vvf.txt", help="the log (default: vvf.txt)")
    parser.add_argument("-o", "--output", help="the picture (default: the log's name with .png)")
    parser.add_argument("--threshold", type=int, metavar="MV",
                        help="draws the threshold in mV as a line")
    arguments = parser.parse_args(argv)
    if not has_matplotlib():
        print("cellwarden-plot: drawing needs matplotlib, missing here: "
              "apt install python3-matplotlib", file=sys.stderr)
        return 1
    output = arguments.output or re.sub(r"(\.txt)?$", ".png", arguments.log, count=1)
    try:
        series = read_log_file(arguments.log)
    except LogError as failure:
        print(f"cellwarden-plot: {failure}", file=sys.stderr)
        return 1
    draw(series, output, arguments.threshold, title=arguments.log)
    print(f"cellwarden-plot: {len(series)} readings drawn in {output}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
