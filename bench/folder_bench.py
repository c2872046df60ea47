#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A folder's listing beside the floor (bench/folder_floor.c), alternately
in one run: 20,000 files of 1 B to 8 KiB in the page cache, and 2,000
files of 4 to 16 KiB pushed out of it before each run
(posix_fadvise DONTNEED on each file, which needs no privilege), against
the floor that asks for the next 16 files ahead. Prints the medians and
the ratios. Then a tree, `tree/**/*`: 20,000 files of 1 B to 8 KiB in
2,000 folders (ten levels of ten below the top), cached, and 2,000 files
of 4 to 16 KiB in 200 folders, cold, against the floor walking the same
tree (`folder_floor --tree`). Then the check: `zepcheck` of a saved listing,
and its audit with the pattern, beside `zeplorn` listing the same files,
2,000 files of 1 B to 8 KiB in one folder and in a tree of 200 folders,
cached. Given the program as built before a change, it also times
the same folders, the cached tree, and a long file, 512 MiB cached and
256 MiB cold, with both builds alternately, and the check and the audit of
the tree of 200 folders with the zepcheck built beside each.

    bench/folder_bench.py [path/to/zeplorn] [path/to/folder_floor] [runs] [path/to/zeplorn/before]
"""
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

zeplorn = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else "build/bench/zeplorn")
floor = os.path.realpath(sys.argv[2] if len(sys.argv) > 2 else "build/bench/folder_floor")
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 9
before = os.path.realpath(sys.argv[4]) if len(sys.argv) > 4 else None
zepcheck = os.path.join(os.path.dirname(zeplorn), "zepcheck")


def fill(folder, count, smallest, largest, seed):
    """`count` files of `smallest` to `largest` bytes, from a fixed seed."""
    os.makedirs(folder)
    chance = random.Random(seed)
    block = chance.randbytes(largest)
    for i in range(count):
        size = chance.randint(smallest, largest)
        with open(os.path.join(folder, f"f{i:05d}.dat"), "wb") as out:
            out.write(block[:size])


def fill_tree(folder, folders, files, smallest, largest, seed):
    """`folders` folders, ten to a folder below the top, `files` files of
    `smallest` to `largest` bytes in each."""
    made = [folder]
    fill(folder, files, smallest, largest, seed)
    for number in range(1, folders):
        below = os.path.join(made[(number - 1) // 10], f"d{number:04d}")
        made.append(below)
        fill(below, files, smallest, largest, seed + number)


def evict(folder):
    """Pushes the files below the folder out of the page cache: written back
    first, as pages not yet on the disk cannot be dropped."""
    os.sync()
    for path, _, names in os.walk(folder):
        for name in names:
            descriptor = os.open(os.path.join(path, name), os.O_RDONLY)
            os.posix_fadvise(descriptor, 0, 0, os.POSIX_FADV_DONTNEED)
            os.close(descriptor)


def timed(command, folder, cold):
    if cold:
        evict(folder)
    with open(os.devnull, "wb") as null:
        start = time.perf_counter()
        subprocess.run(command, cwd=folder, stdout=null, check=True)
        return time.perf_counter() - start


def compare(label, folder, ours, theirs, cold, names=("zeplorn", "floor")):
    timed(ours, folder, False)
    timed(theirs, folder, False)
    mine, floor_times = [], []
    for _ in range(runs):
        mine.append(timed(ours, folder, cold))
        floor_times.append(timed(theirs, folder, cold))
    a, b = statistics.median(mine), statistics.median(floor_times)
    print(f"{label}: {names[0]} {a * 1000:.1f} ms, {names[1]} {b * 1000:.1f} ms, ratio {a / b:.3f}")


with tempfile.TemporaryDirectory(dir=os.environ.get("ZEPLORN_BENCH_FOLDER")) as work:
    warm = os.path.join(work, "warm")
    cold = os.path.join(work, "cold")
    fill(warm, 20000, 1, 8192, 1991)
    fill(cold, 2000, 4096, 16384, 2026)
    compare("20,000 files of 1 B to 8 KiB, cached", warm, [zeplorn, "*"], [floor, "."], False)
    compare("2,000 files of 4 to 16 KiB, cold, floor 16 ahead", cold, [zeplorn, "*"],
            [floor, ".", "16"], True)
    compare("2,000 files of 4 to 16 KiB, cold, floor reading in turn", cold, [zeplorn, "*"],
            [floor, "."], True)
    warm_tree = os.path.join(work, "warm_tree")
    cold_tree = os.path.join(work, "cold_tree")
    fill_tree(os.path.join(warm_tree, "tree"), 2000, 10, 1, 8192, 1991)
    fill_tree(os.path.join(cold_tree, "tree"), 200, 10, 4096, 16384, 2026)
    compare("a tree of 20,000 files in 2,000 folders, cached", warm_tree, [zeplorn, "tree/**/*"],
            [floor, "--tree", "tree"], False)
    compare("a tree of 2,000 files in 200 folders, cold, floor 16 ahead", cold_tree,
            [zeplorn, "tree/**/*"], [floor, "--tree", "tree", "16"], True)
    for label, pattern, make in (
            ("2,000 files of 1 B to 8 KiB", "*", lambda top: fill(top, 2000, 1, 8192, 1993)),
            ("a tree of 2,000 files in 200 folders", "tree/**/*",
             lambda top: fill_tree(os.path.join(top, "tree"), 200, 10, 1, 8192, 1993))):
        top = checked = os.path.join(work, "check " + label)
        make(top)
        listing = os.path.join(work, "check.lst")
        with open(listing, "wb") as out:
            subprocess.run([zeplorn, pattern], cwd=top, stdout=out, check=True)
        # On one CPU, both: where the system moves a run between CPUs of
        # unlike speed, a few percent are lost in the noise.
        cpus = os.sched_getaffinity(0)
        os.sched_setaffinity(0, {max(cpus)})
        compare(f"{label}, cached, checked", top, [zepcheck, listing], [zeplorn, pattern], False,
                ("zepcheck", "zeplorn"))
        # The audit: the listed files checked, and the tree looked at for
        # what the listing does not list.
        compare(f"{label}, cached, audited", top, [zepcheck, listing, pattern],
                [zeplorn, pattern], False, ("zepcheck with the pattern", "zeplorn"))
        os.sched_setaffinity(0, cpus)
    if before:
        versus = ("after", "before")
        compare("20,000 files of 1 B to 8 KiB, cached", warm, [zeplorn, "*"], [before, "*"],
                False, versus)
        compare("2,000 files of 4 to 16 KiB, cold", cold, [zeplorn, "*"], [before, "*"], True,
                versus)
        compare("a tree of 20,000 files in 2,000 folders, cached", warm_tree,
                [zeplorn, "tree/**/*"], [before, "tree/**/*"], False, versus)
        zepcheck_before = os.path.join(os.path.dirname(before), "zepcheck")
        cpus = os.sched_getaffinity(0)
        os.sched_setaffinity(0, {max(cpus)})
        for label, extra in (("checked", []), ("audited", ["tree/**/*"])):
            compare(f"a tree of 2,000 files in 200 folders, cached, {label}", checked,
                    [zepcheck, listing, *extra], [zepcheck_before, listing, *extra], False, versus)
        os.sched_setaffinity(0, cpus)
        for size, cold_run in ((512, False), (256, True)):
            long = os.path.join(work, f"long{size}")
            os.makedirs(long)
            block = random.Random(size).randbytes(1 << 20)
            with open(os.path.join(long, "one.bin"), "wb") as out:
                for _ in range(size):
                    out.write(block)
            compare(f"one file of {size} MiB, {'cold' if cold_run else 'cached'}", long,
                    [zeplorn, "*"], [before, "*"], cold_run, versus)
