#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Makes the MS-DOS package with cpack and checks it as FreeDOS's installer
would find it: the five files in their places under upper-case 8.3 names,
the programs the build's own bytes, the LSM record whole, and the manual
plain ASCII with CR LF line ends and at most 80 columns.

  package_test.py CPACK BUILD_FOLDER WORK_FOLDER
"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from zip_package import check, crlf_text, finish, zip_files  # noqa: E402

cpack, build, work = sys.argv[1:4]
files = zip_files(cpack, build, work)

check(sorted(files) == ["APPINFO/ZEPLORN.LSM", "BIN/ZEPCHECK.COM", "BIN/ZEPLORN.COM",
                        "DOC/ZEPLORN/LICENSE.TXT", "DOC/ZEPLORN/ZEPLORN.TXT"],
      f"the package holds exactly the five files: {sorted(files)}")
eight_three = re.compile(r"^[A-Z0-9_]{1,8}(\.[A-Z0-9_]{1,3})?$")
check(all(eight_three.match(part) for name in files for part in name.split("/")),
      "every name in it is an upper-case 8.3 name")
for program, most in (("ZEPLORN.COM", 10240), ("ZEPCHECK.COM", 24576)):
    check(files.get(f"BIN/{program}") == open(f"{build}/{program}", "rb").read(),
          f"BIN/{program} is the build's own program")
    check(len(files.get(f"BIN/{program}", b"")) <= most, f"{program} is at most {most // 1024} KiB")

lsm = files.get("APPINFO/ZEPLORN.LSM", b"").decode("ascii")
lsm_lines = lsm.split("\r\n")
check(lsm_lines[0] == "Begin3" and lsm_lines[-2:] == ["End", ""], "the LSM record runs from Begin3 to End")
fields = [line.split(":")[0] for line in lsm_lines if line and not line.startswith(" ")]
check(fields[1:-1] == ["Title", "Version", "Entered-date", "Description", "Keywords", "Author",
                       "Maintained-by", "Platforms", "Copying-policy"],
      f"the LSM record has its fields in order: {fields}")
check("Platforms:      DOS" in lsm_lines, "the LSM record names DOS")
check("Copying-policy: MIT" in lsm_lines, "the LSM record gives the MIT licence")

for name, what in (("ZEPLORN.TXT", "the manual"), ("LICENSE.TXT", "the licence")):
    text = files.get(f"DOC/ZEPLORN/{name}", b"")
    check(text and all(0x20 <= byte < 0x7F or byte in (0x0D, 0x0A) for byte in text),
          f"{what} is plain ASCII")
    check(crlf_text(text), f"every line of {what} ends in CR LF and fits 80 columns")
manual = files.get("DOC/ZEPLORN/ZEPLORN.TXT", b"")
check(files.get("DOC/ZEPLORN/LICENSE.TXT", b"").startswith(b"MIT License\r\n"),
      "the licence is the MIT licence")
for needed in (b"ZEPLORN [filename]", b"ZEPCHECK [listing]", b"IF ERRORLEVEL", b"386", b"DOSBOX"):
    check(needed in manual, f"the manual speaks of {needed.decode()}")

finish()
