#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Makes the Windows zip with cpack and checks that it holds the programs,
their README.txt and the licence, and nothing else, as Windows reads text.

  package_test.py CPACK BUILD_FOLDER WORK_FOLDER
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from zip_package import check, crlf_text, finish, zip_files  # noqa: E402

cpack, build, work = sys.argv[1:4]
files = {path.split("/")[-1]: data for path, data in zip_files(cpack, build, work).items()}
readme = files.get("README.txt", b"")

for passed, what in (
        (sorted(files) == ["LICENSE.txt", "README.txt", "zepcheck.exe", "zeplorn.exe"],
         f"the zip holds the programs, the README and the licence: {sorted(files)}"),
        (files.get("LICENSE.txt", b"").startswith(b"MIT License\r\n"),
         "LICENSE.txt is the MIT licence, with CR LF line ends"),
        (crlf_text(readme),
         "README.txt has CR LF line ends, and no line past 80 columns"),
        (all(word in readme for word in (b"cmd.exe", b"PowerShell", b"EXIT STATUS", b"LICENSE.txt",
                                         b"zepcheck")),
         "README.txt speaks of cmd.exe and PowerShell, the exit statuses, the licence and"
         " zepcheck"),
        (b"docs/" not in readme and
         not any(b"'" in line for line in readme.split(b"\r\n") if line.lstrip().startswith(b"C:\\>")),
         "README.txt points at no file the zip lacks, and quotes for cmd.exe as it reads them")):
    check(passed, what)
finish()
