#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""cellwarden-plot against small logs: the series each must give, and the drawn picture."""
import contextlib
import io
import os
import struct
import sys
import tempfile
import unittest
from unittest import mock

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import cellwarden_plot  # noqa: E402

DAY = 24 * 3600

# (name, log text as the program writes it, series it must give, numbers of unreadable lines)
LOGS = [
    ("de_DE 24-hour with leading zeros",
     "00:00:00 12456\r\n00:00:05 12452\r\n00:00:10 12449\r\n",
     [(0, 12456), (5, 12452), (10, 12449)], []),
    ("24-hour without leading zero, another separator, and none at all",
     "0.00.00 12000\r\n0.01.05 11990\r\n1.00.00 11900\r\n",
     [(0, 12000), (65, 11990), (3600, 11900)], []),
    ("an empty separator",
     "000000 12000\r\n000105 11990\r\n",
     [(0, 12000), (65, 11990)], []),
    ("en_US 12-hour: 12 AM is midnight, 12 PM noon",
     "12:00:00 AM 12600\r\n12:59:55 AM 12560\r\n1:00:00 AM 12550\r\n"
     "11:59:59 AM 12000\r\n12:00:00 PM 11990\r\n1:00:05 PM 11900\r\n",
     [(0, 12600), (3595, 12560), (3600, 12550), (43199, 12000), (43200, 11990),
      (46805, 11900)], []),
    ("designators of their own, before the time: the first line's is the morning's",
     "de. 12:00:00 12000\r\nde. 11:59:55 11010\r\ndu. 12:00:00 11000\r\ndu. 1:00:00 10990\r\n",
     [(0, 12000), (43195, 11010), (43200, 11000), (46800, 10990)], []),
    ("past 24 hours the clock starts again: a new day",
     "00:00:00 12000\r\n23:59:55 11000\r\n00:00:00 10990\r\n00:00:05 10980\r\n",
     [(0, 12000), (DAY - 5, 11000), (DAY, 10990), (DAY + 5, 10980)], []),
    ("past 24 hours on a 12-hour clock",
     "12:00:00 AM 12000\r\n11:59:55 PM 11000\r\n12:00:05 AM 10990\r\n",
     [(0, 12000), (DAY - 5, 11000), (DAY + 5, 10990)], []),
    ("one broken line among good ones is left out and named",
     "00:00:00 12456\r\n00:0x:05 12452\r\n00:00:10 12449\r\n",
     [(0, 12456), (10, 12449)], [2]),
    ("lines that are no reading",
     "00:00:00 12456\r\n\r\n00:00:05\r\n00:61:00 12000\r\n25:00:00 12000\r\n13:00:00 PM 1\r\n"
     "00:00:05 -12\r\nx 00:00:05 12000 \r\n00:00:05 12440\r\n",
     [(0, 12456), (5, 12440)], [2, 3, 4, 5, 6, 7, 8]),
    ("LF alone ends a line as well",
     "00:00:00 12456\n00:00:05 12452\n",
     [(0, 12456), (5, 12452)], []),
]


def png_size(path):
    with open(path, "rb") as picture:
        header = picture.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        raise AssertionError(f"{path} is no PNG")
    return struct.unpack(">II", header[16:24])


class ReadLog(unittest.TestCase):
    def test_logs_give_their_series(self):
        for name, text, series, unreadable in LOGS:
            with self.subTest(name):
                got = cellwarden_plot.read_log(text.splitlines())
                self.assertEqual(got, (series, unreadable))


class Command(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def log(self, text):
        path = os.path.join(self.folder.name, "vvf.txt")
        with open(path, "w", encoding="latin-1", newline="") as log:
            log.write(text)
        return path

    def run_plot(self, *arguments):
        out, err = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            status = cellwarden_plot.main(list(arguments))
        return status, out.getvalue(), err.getvalue()

    def test_draws_the_picture_despite_a_broken_line_and_names_the_line(self):
        log = self.log("00:00:00 12600\r\n00:00:05 12400\r\nbroken\r\n00:00:10 12200\r\n")
        picture = os.path.join(self.folder.name, "curve.png")
        status, out, err = self.run_plot(log, "-o", picture, "--threshold", "11500")
        self.assertEqual(status, 0)
        self.assertIn("vvf.txt:3: cannot read this line: 'broken'", err)
        self.assertIn("3 readings drawn", out)
        self.assertEqual(png_size(picture), (800, 450))

    def test_picture_beside_the_log_by_default(self):
        self.log("00:00:00 12600\r\n")
        self.addCleanup(os.chdir, os.getcwd())
        os.chdir(self.folder.name)
        self.assertEqual(self.run_plot()[0], 0)
        self.assertEqual(png_size(os.path.join(self.folder.name, "vvf.png")), (800, 450))

    def test_a_log_without_readings_is_an_error(self):
        for name, text, message in [("empty", "", "is empty"),
                                    ("nothing readable", "x\r\ny\r\n", "no reading")]:
            with self.subTest(name):
                log = self.log(text)
                picture = os.path.join(self.folder.name, f"{name}.png")
                status, _, err = self.run_plot(log, "-o", picture)
                self.assertEqual(status, 1)
                self.assertIn(message, err)
                self.assertFalse(os.path.exists(picture))

    def test_a_missing_log_is_an_error(self):
        status, _, err = self.run_plot(os.path.join(self.folder.name, "none.txt"))
        self.assertEqual(status, 1)
        self.assertIn("cannot read", err)

    def test_without_matplotlib_it_says_what_to_install(self):
        log = self.log("00:00:00 12600\r\n")
        picture = os.path.join(self.folder.name, "curve.png")
        # A module set to None in sys.modules cannot be imported, as if it were not installed.
        with mock.patch.dict(sys.modules, {"matplotlib": None}):
            status, _, err = self.run_plot(log, "-o", picture)
        self.assertEqual(status, 1)
        self.assertIn("apt install python3-matplotlib", err)
        self.assertFalse(os.path.exists(picture))


if __name__ == "__main__":
    try:
        import matplotlib  # noqa: F401
    except ImportError:
        print("SKIP: python3-matplotlib is missing")
        sys.exit(77)
    unittest.main()
