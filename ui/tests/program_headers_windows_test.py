#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The Windows program's headers and resources as a user's tools read them: subsystem and OS
version 6.0 or later, an application manifest that the system can parse with Common Controls 6,
asInvoker, per-monitor DPI awareness and Windows 7 to 11, and the version resource's texts.

  program_headers_windows_test.py PROGRAM.exe OBJDUMP VERSION
"""
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

PROGRAM, OBJDUMP, VERSION = sys.argv[1:4]
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
WINDOWS_7_TO_11 = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # 10 and 11
}
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def resource(kind):
    return subprocess.run(["wrestool", "-x", "--raw", "-t", kind, PROGRAM], check=True,
                          capture_output=True).stdout


if shutil.which("wrestool") is None:
    print("SKIP: wrestool is missing (Debian package icoutils)")
    sys.exit(77)

headers = subprocess.run([OBJDUMP, "-p", PROGRAM], check=True, capture_output=True,
                         text=True).stdout
for field in ("MajorSubsystemVersion", "MajorOSystemVersion"):
    found = re.search(rf"^{field}\s+(\d+)$", headers, re.M)
    check(found and int(found.group(1)) >= 6, f"{field} is not 6 or more: {found and found.group(1)}")

manifest = resource("24")
check(manifest, "no manifest (resource type 24)")
root = ElementTree.fromstring(manifest) if manifest else ElementTree.Element("none")
controls = [identity.get("version") for identity in root.iter(ASM_V1 + "assemblyIdentity")
            if identity.get("name") == "Microsoft.Windows.Common-Controls"]
check(controls == ["6.0.0.0"], f"Common Controls: {controls}")
levels = [level.get("level") for level in root.iter(ASM_V3 + "requestedExecutionLevel")]
check(levels == ["asInvoker"], f"execution level: {levels}")
systems = {system.get("Id") for system in root.iter(COMPATIBILITY + "supportedOS")}
check(WINDOWS_7_TO_11 <= systems, f"supported systems: {sorted(systems)}")
awareness = [element.text for element in root.iter(SETTINGS_2016 + "dpiAwareness")]
check(awareness and awareness[0].split(",")[0].strip() == "PerMonitorV2",
      f"dpiAwareness: {awareness}")
aware = [element.text for element in root.iter(SETTINGS_2005 + "dpiAware")]
check(aware == ["true/pm"], f"dpiAware: {aware}")

texts = resource("16").decode("utf-16-le", errors="replace")
for name, value in (("LegalCopyright", "Copyright (c) 2026 The Cellwarden developers, MIT licence"),
                    ("FileVersion", VERSION), ("ProductVersion", VERSION)):
    found = re.search(name + r"\x00+([^\x00]*)", texts)
    check(found and found.group(1) == value, f"{name}: {found and found.group(1)!r}, not {value!r}")

for failure in failures:
    print("FAIL:", failure)
if not failures:
    print("the headers, the manifest and the version texts are as they should be")
sys.exit(1 if failures else 0)
