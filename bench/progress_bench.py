#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What the progress line costs: a cached listing of eight names for one
1 GiB file (8 GiB read, long enough for the line to be drawn), timed with
standard error on a pseudo-terminal, where the line is drawn, and on
/dev/null, where it is not, alternately in one run. Prints the medians
of the wall time and of the CPU time, which a busy machine disturbs less,
and their ratios.

    bench/progress_bench.py [path/to/zeplorn] [runs]
"""
import fcntl
import os
import statistics
import subprocess
import sys
import tempfile
import termios
import threading
import time

zeplorn = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else "build/release/zeplorn")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 9

with tempfile.TemporaryDirectory() as work:
    first = os.path.join(work, "0.bin")
    with open(first, "wb") as out:
        chunk = os.urandom(1 << 20)
        for _ in range(1024):
            out.write(chunk)
    for i in range(1, 8):
        os.link(first, os.path.join(work, f"{i}.bin"))

    master, slave = os.openpty()
    drawn_bytes = []

    def drain():
        while chunk := os.read(master, 65536):
            drawn_bytes.append(len(chunk))

    threading.Thread(target=drain, daemon=True).start()

    def own_terminal():
        """The pseudo-terminal as the child's controlling one, the child in
        its foreground, as a program run from a shell is."""
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)

    def timed(stderr):
        """The run's wall time and its CPU time (user and system)."""
        start = time.perf_counter()
        child = subprocess.Popen([zeplorn, "*"], cwd=work, stdout=subprocess.DEVNULL,
                                 stderr=stderr, preexec_fn=own_terminal)
        _, status, usage = os.wait4(child.pid, 0)
        if status != 0:
            sys.exit(f"zeplorn failed: {status}")
        return time.perf_counter() - start, usage.ru_utime + usage.ru_stime

    with open(os.devnull, "wb") as null:
        timed(null)  # into the page cache
        drawn, quiet = [], []
        for _ in range(runs):
            drawn.append(timed(slave))
            quiet.append(timed(null))

if not drawn_bytes:
    sys.exit("the progress line was never drawn")
for what, index in (("wall", 0), ("CPU", 1)):
    drawn_median = statistics.median(run[index] for run in drawn)
    quiet_median = statistics.median(run[index] for run in quiet)
    print(f"8 GiB cached, {what} time: progress drawn {drawn_median:.3f} s, "
          f"none {quiet_median:.3f} s, ratio {drawn_median / quiet_median:.3f}")
