#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Start-up, where scripts call a program once a file: `zeplorn EMPTY.DAT`
and `zepcheck` of its one-line listing beside `cksum EMPTY.DAT`, whole
processes alternated in one run, on one CPU, in a folder that holds
nothing else. Prints the medians and each one's ratio to cksum's.

    bench/startup_bench.py [path/to/zeplorn] [runs]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

zeplorn = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else "build/bench/zeplorn")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 300
zepcheck = os.path.join(os.path.dirname(zeplorn), "zepcheck")

with tempfile.TemporaryDirectory(dir=os.environ.get("ZEPLORN_BENCH_FOLDER")) as work:
    open(os.path.join(work, "EMPTY.DAT"), "wb").close()
    listing = os.path.join(work, "one.lst")
    with open(listing, "wb") as out:
        subprocess.run([zeplorn, "EMPTY.DAT"], cwd=work, stdout=out, check=True)
    commands = {"cksum": ["cksum", "EMPTY.DAT"], "zeplorn": [zeplorn, "EMPTY.DAT"],
                "zepcheck": [zepcheck, "one.lst"]}
    cpus = os.sched_getaffinity(0)
    os.sched_setaffinity(0, {max(cpus)})
    times = {name: [] for name in commands}
    with open(os.devnull, "wb") as null:
        for _ in range(runs):
            for name, command in commands.items():
                start = time.perf_counter()
                subprocess.run(command, cwd=work, stdout=null)
                times[name].append(time.perf_counter() - start)
    floor = statistics.median(times["cksum"])
    for name, taken in times.items():
        median = statistics.median(taken)
        print(f"{name}: {median * 1e6:.0f} us, {median / floor:.3f} of cksum")
