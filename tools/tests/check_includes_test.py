#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""tools/check_includes.py on small source trees: one that keeps the layers, and the same tree
with one wrong include each, which the check must name with its file and line; and the table of
exceptions, which lets an include pass until no file makes it."""
import importlib
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check_includes.py")

# A file of each layer, each including what its layer may.
LAYERED_TREE = {
    "monitor/base/failures.h": "",
    "monitor/base/unique_fd_linux.h": '#include "monitor/base/failures.h"\n',
    "battery/battery_driver.h": '#include "monitor/base/failures.h"\n',
    "battery/power_supply_linux.h": '#include "battery/battery_driver.h"\n',
    "battery/battery_driver_linux.cpp":
        '#include "battery/power_supply_linux.h"\n#include "monitor/base/unique_fd_linux.h"\n',
    "battery/capacity_text.h": "",
    "alarm/message_box.h": "",
    "alarm/power_management.h": "",
    "monitor/log/voltage_log.h": "",
    "monitor/log/log_writer.h": '#include "monitor/log/voltage_log.h"\n',
    "monitor/frettchen.h":
        '#include "alarm/message_box.h"\n#include "battery/battery_driver.h"\n'
        '#include "monitor/log/log_writer.h"\n',
    "monitor/monitor_settings.h": "",
    "ui/form/main_form.h": '#include <string>\n#include "monitor/monitor_settings.h"\n',
    "ui/form/text_fit.cpp": '#include "ui/form/main_form.h"\n',
    "ui/window/form_window_linux.h":
        '#include <QWidget>\n#include "ui/form/main_form.h"\n#include "alarm/message_box.h"\n',
    "ui/program/main_linux.cpp":
        '#include "ui/window/form_window_linux.h"\n#include "battery/power_supply_linux.h"\n'
        '#include "monitor/frettchen.h"\n',
    "ui/program/program_services.h": "",
    "ui/program/program_services.cpp":
        '#include "alarm/message_box.h"\n#include "battery/battery_driver.h"\n',
    "testing/fakes.h": '#include "monitor/frettchen.h"\n',
    "ui/tests/form_window_linux_test.cpp":
        '#include "testing/fakes.h"\n#include "ui/window/form_window_linux.h"\n',
    "desktop/autostart_entry.cpp": '#include "monitor/base/failures.h"\n',
    # Build folders are no sources: this one would break every rule.
    "build/linux/ui/moc_window.cpp": '#include "nowhere/window.h"\n',
}

# (what goes wrong, files that change in the layered tree, what the check must print)
WRONG_INCLUDES = [
    ("the form reaches past the monitor to the alarm",
     {"ui/form/main_form.h": '#include "monitor/monitor_settings.h"\n#include "alarm/message_box.h"\n'},
     'ui/form/main_form.h:2: #include "alarm/message_box.h": form may not include alarm'),
    ("the form includes the monitor's implementation",
     {"ui/form/main_form.h": '#include "monitor/frettchen.h"\n'},
     'ui/form/main_form.h:1: #include "monitor/frettchen.h": form may not include monitor/frettchen.h'),
    ("the form includes a toolkit's header",
     {"ui/form/text_fit.cpp": '#include "ui/form/main_form.h"\n#include <QWidget>\n'},
     "ui/form/text_fit.cpp:2: #include <QWidget>: form includes the standard library's headers only"),
    ("the form includes a system's header",
     {"ui/form/text_fit.cpp": "#include <windows.h>\n"},
     "ui/form/text_fit.cpp:1: #include <windows.h>: form includes the standard library's headers only"),
    ("a view includes the monitor's implementation",
     {"ui/window/x_linux.cpp": '#include "ui/form/main_form.h"\n#include "monitor/frettchen.h"\n'},
     'ui/window/x_linux.cpp:2: #include "monitor/frettchen.h": '
     "window may not include monitor/frettchen.h"),
    ("a view includes the alarm's implementation",
     {"ui/window/x_linux.cpp": '#include "alarm/power_management.h"\n'},
     'ui/window/x_linux.cpp:1: #include "alarm/power_management.h": '
     "window includes of alarm only alarm/message_box.h"),
    ("a view includes the battery",
     {"ui/window/x_windows.cpp": '#include "battery/battery_driver.h"\n'},
     'ui/window/x_windows.cpp:1: #include "battery/battery_driver.h": window may not include battery'),
    ("the window includes the program above it",
     {"ui/window/x_linux.cpp": '#include "ui/program/program_services.h"\n'},
     'ui/window/x_linux.cpp:1: #include "ui/program/program_services.h": '
     "window may not include entry"),
    ("a file beside the three layers of ui/",
     {"ui/loose.cpp": ""},
     "ui/loose.cpp: in no layer"),
    ("the voltage log reaches up to the monitor",
     {"monitor/log/log_writer.h": '#include "monitor/log/voltage_log.h"\n#include "monitor/frettchen.h"\n'},
     'monitor/log/log_writer.h:2: #include "monitor/frettchen.h": log may not include monitor'),
    ("the battery uses the monitor: the old cycle",
     {"battery/battery_driver.h": '\n\n#include "monitor/frettchen.h"\n'},
     'battery/battery_driver.h:3: #include "monitor/frettchen.h": battery may not include monitor'),
    ("the base includes a subsystem above it",
     {"monitor/base/failures.h": '  #  include "battery/capacity_text.h"\n'},
     'monitor/base/failures.h:1: #include "battery/capacity_text.h": base may not include battery'),
    ("a portable file includes its own subsystem's backend",
     {"battery/battery_queries.cpp": '#include "battery/power_supply_linux.h"\n'},
     'battery/battery_queries.cpp:1: #include "battery/power_supply_linux.h": '
     "a linux backend in a file that is not one"),
    ("a backend includes another subsystem's backend",
     {"alarm/mixer_linux.cpp": '#include "battery/power_supply_linux.h"\n'},
     'alarm/mixer_linux.cpp:1: #include "battery/power_supply_linux.h": '
     "alarm may not include battery"),
    ("the monitor includes the battery's backend",
     {"monitor/journal_linux.cpp": '#include "battery/power_supply_linux.h"\n'},
     'monitor/journal_linux.cpp:1: #include "battery/power_supply_linux.h": '
     "battery's linux backend outside battery"),
    ("a Windows file includes a Linux backend",
     {"battery/battery_driver_windows.cpp": '#include "battery/power_supply_linux.h"\n'},
     'battery/battery_driver_windows.cpp:1: #include "battery/power_supply_linux.h": '
     "a linux backend in a file that is not one"),
    ("the product includes a fake",
     {"monitor/frettchen.cpp": '#include "testing/fakes.h"\n'},
     'monitor/frettchen.cpp:1: #include "testing/fakes.h": a test\'s file in the product'),
    ("an include relative to its own folder",
     {"monitor/frettchen.cpp": '#include "frettchen.h"\n'},
     'monitor/frettchen.cpp:1: #include "frettchen.h": names no file from the source folder'),
    ("a file in a folder of no layer",
     {"network/socket.cpp": ""},
     "network/socket.cpp: in no layer"),
]

# An include against the layers, and the table of exceptions that lets it pass.
EXCEPTED_TREE = {
    **LAYERED_TREE,
    "ui/form/text_fit.cpp": '#include "ui/form/main_form.h"\n#include "battery/capacity_text.h"\n',
}
EXCEPTIONS = {("ui/form/text_fit.cpp", "battery/capacity_text.h"): "the widest capacity text"}


def write_tree(root, files):
    for path, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
        with open(os.path.join(root, path), "w") as source:
            source.write(text)


def run_check(files):
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, files)
        return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


def check_with_exceptions(files, exceptions):
    """The check's problems in files, with `exceptions` as its table."""
    sys.dont_write_bytecode = True  # the source tree stays as it is
    sys.path.insert(0, os.path.dirname(CHECK))
    try:
        module = importlib.import_module("check_includes")
    finally:
        sys.path.pop(0)
    module.EXCEPTIONS = exceptions
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, files)
        return module.check(root)


class CheckIncludesTest(unittest.TestCase):
    def test_a_tree_that_keeps_the_layers_passes(self):
        result = run_check(LAYERED_TREE)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_each_wrong_include_fails_naming_its_file(self):
        for what, changed, message in WRONG_INCLUDES:
            with self.subTest(what):
                result = run_check({**LAYERED_TREE, **changed})
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(message, result.stdout)
                # Only the change breaks a rule.
                self.assertEqual(len(result.stdout.splitlines()), 2, result.stdout)

    def test_an_excepted_include_passes(self):
        self.assertEqual(check_with_exceptions(EXCEPTED_TREE, EXCEPTIONS), [])

    def test_an_exception_no_longer_needed_is_named(self):
        problems = check_with_exceptions(LAYERED_TREE, EXCEPTIONS)
        self.assertEqual(len(problems), 1, problems)
        self.assertIn(
            'ui/form/text_fit.cpp: no longer includes "battery/capacity_text.h" against the layers',
            problems[0])


if __name__ == "__main__":
    unittest.main()
