#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Makes the Windows zip with cpack and checks that it holds the program,
the README and the licence, and nothing else.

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
failures = 0
for passed, what in (
        (sorted(files) == ["LICENSE.txt", "README.md", "zeplorn.exe"],
         f"the zip holds the program, the README and the licence: {sorted(files)}"),
        (files.get("LICENSE.txt", b"").startswith(b"MIT License\r\n"),
         "LICENSE.txt is the MIT licence, with CR LF line ends")):
    print(("PASS " if passed else "FAIL ") + what)
    failures += not passed
sys.exit(1 if failures else 0)
