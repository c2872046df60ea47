# SPDX-License-Identifier: MIT
"""What the tests of the zip packages (MS-DOS, Windows) share: the package
made with cpack and read whole, text as those systems read it, and each
promise checked and reported."""
import glob
import shutil
import subprocess
import sys
import zipfile

failures = []


def zip_files(cpack, build, work):
    """Makes the package of the build in BUILD with CPACK in WORK, and
    returns its files: their bytes by their paths in the zip."""
    shutil.rmtree(work, ignore_errors=True)
    subprocess.run([cpack, "--config", f"{build}/CPackConfig.cmake", "-B", work],
                   check=True, capture_output=True)
    (package,) = glob.glob(f"{work}/*.zip")
    with zipfile.ZipFile(package) as archive:
        return {name: archive.read(name) for name in archive.namelist() if not name.endswith("/")}


def crlf_text(text):
    """True for text whose every line ends in CR LF and fits 80 columns."""
    lines = text.split(b"\r\n")
    return bool(text) and text.endswith(b"\r\n") and all(
        b"\n" not in line and b"\r" not in line and len(line.decode("utf-8")) <= 80
        for line in lines)


def check(passed, what):
    """Reports one promise, and remembers it where it failed."""
    print(("PASS " if passed else "FAIL ") + what)
    if not passed:
        failures.append(what)


def finish():
    """Ends the test: status 1 where any promise failed."""
    sys.exit(1 if failures else 0)
