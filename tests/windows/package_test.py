#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Makes the Windows zip with cpack and checks that it holds the program,
its README.txt and the licence, and nothing else, as Windows reads text.

  package_test.py CPACK BUILD_FOLDER WORK_FOLDER
"""
import glob
import shutil
import subprocess
import sys
import zipfile

cpack, build, work = sys.argv[1:4]
shutil.rmtree(work, ignore_errors=True)
subprocess.run([cpack, "--config", f"{build}/CPackConfig.cmake", "-B", work],
               check=True, capture_output=True)
(package,) = glob.glob(f"{work}/*.zip")
with zipfile.ZipFile(package) as archive:
    files = {name.split("/")[-1]: archive.read(name)
             for name in archive.namelist() if not name.endswith("/")}
readme = files.get("README.txt", b"")


def crlf_text(text):
    """True for text whose every line ends in CR LF and fits 80 columns."""
    lines = text.split(b"\r\n")
    return bool(text) and text.endswith(b"\r\n") and all(
        b"\n" not in line and len(line.decode("utf-8")) <= 80 for line in lines)


failures = 0
for passed, what in (
        (sorted(files) == ["LICENSE.txt", "README.txt", "zeplorn.exe"],
         f"the zip holds the program, the README and the licence: {sorted(files)}"),
        (files.get("LICENSE.txt", b"").startswith(b"MIT License\r\n"),
         "LICENSE.txt is the MIT licence, with CR LF line ends"),
        (crlf_text(readme),
         "README.txt has CR LF line ends, and no line past 80 columns"),
        (all(word in readme for word in (b"cmd.exe", b"PowerShell", b"EXIT STATUS", b"LICENSE.txt")),
         "README.txt speaks of cmd.exe and PowerShell, the exit statuses and the licence"),
        (b"docs/" not in readme and
         not any(b"'" in line for line in readme.split(b"\r\n") if line.lstrip().startswith(b"C:\\>")),
         "README.txt points at no file the zip lacks, and quotes for cmd.exe as it reads them")):
    print(("PASS " if passed else "FAIL ") + what)
    failures += not passed
sys.exit(1 if failures else 0)
