#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A tree listed by zeplorn, then changed as users change trees, audited
by `zepcheck LISTING PATTERN`: each file added is NEW, in the order
zeplorn lists them, each renamed or moved file (or folder) MOVED, a
moved file that was also damaged MISSING with its copy NEW, two files of
the same contents paired one to one, a file the pattern does not match
never NEW; a copy of the tree elsewhere audits where it lies; and, where
paths are POSIX's, a tree as deep as a path can reach audits as it
lists, its one folder too long to open named as the listing names it.

    audit_round_trip.py WORK SEPARATOR -- [EMULATOR...] ZEPLORN ZEPCHECK
"""
import os
import re
import shutil
import subprocess
import sys

args = sys.argv[1:]
split = args.index("--")
options, command = args[:split], args[split + 1:]
work, sep = os.path.abspath(options[0]), options[1]
emulator = command[:-2]
zeplorn, zepcheck = ([*emulator, os.path.abspath(program)] for program in command[-2:])
failures = []
LISTED = 700000000
# shutil.rmtree goes down a tree a call a level, and one tree here is
# 2,045 folders deep.
sys.setrecursionlimit(20000)


def run(program, *arguments):
    done = subprocess.run(program + list(arguments), cwd=work, capture_output=True,
                          env=dict(os.environ, TZ="UTC"), timeout=300)
    return done.stdout.decode("utf-8", "replace").replace("\r\n", "\n"), done.returncode


def expect(passed, what):
    if not passed:
        failures.append(what)
        print("FAIL", what)


def write(path, contents):
    full = os.path.join(work, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as out:
        out.write(contents)
    os.utime(full, (LISTED, LISTED))


def move(source, target):
    os.makedirs(os.path.dirname(os.path.join(work, target)), exist_ok=True)
    os.rename(os.path.join(work, source), os.path.join(work, target))


def printed(path):
    return path.replace("/", sep)


def listed_order(text):
    """The paths a listing lists, in its order."""
    folder, paths = "", []
    for line in text.splitlines():
        if line.startswith("Listing for "):
            folder = line[len("Listing for "):]
        elif line and not line.startswith(("Name ", "-----")):
            paths.append(folder + line.split("  ")[0].rstrip())
    return paths


shutil.rmtree(work, ignore_errors=True)
for folder in ("photos", "photos/2019", "photos/2020"):
    for name in ("kept.jpg", "renamed.jpg", "moved.jpg", "broken.jpg"):
        write(f"{folder}/{name}", f"{folder} {name}".encode())
write("photos/twin1.jpg", b"the same picture")
write("photos/twin2.jpg", b"the same picture")
write("photos/old/a.jpg", b"in a folder to be renamed")
write("photos/old/b.jpg", b"in it too")
pattern = printed("photos/**/*.jpg")
listing, status = run(zeplorn, pattern)
expect(status == 0, "the tree lists")
with open(os.path.join(work, "photos.lst"), "w", newline="") as saved:
    saved.write(listing)

out, status = run(zepcheck, "photos.lst", pattern)
expect(status == 0 and out.endswith(" 0 MOVED, 0 NEW; 0 without figures\n")
       and " 0 OK" not in out, f"the tree as listed audits clean: {out!r}")

move("photos/renamed.jpg", "photos/renamed again.jpg")
move("photos/2019/moved.jpg", "photos/2020/moved here.jpg")
move("photos/old", "photos/new")
move("photos/2020/broken.jpg", "photos/broken copy.jpg")
write("photos/broken copy.jpg", b"photos/2020 broken.jpX")
move("photos/twin1.jpg", "photos/2019/twin1.jpg")
move("photos/twin2.jpg", "photos/2020/twin2.jpg")
write("photos/added.jpg", b"added")
write("photos/2021/added too.jpg", b"added in a new folder")
write("photos/notes.txt", b"not a picture: the pattern does not match it")
# Damaged in place, its date kept: the audit's look at the tree, which
# opens no file, leaves the check's reading of the files as it was.
write("photos/2019/kept.jpg", b"photos/2019 kept.jpX")

out, status = run(zepcheck, "photos.lst", pattern)
now, _ = run(zeplorn, pattern)
moved = {
    "photos/renamed.jpg": "photos/renamed again.jpg",
    "photos/2019/moved.jpg": "photos/2020/moved here.jpg",
    "photos/old/a.jpg": "photos/new/a.jpg",
    "photos/old/b.jpg": "photos/new/b.jpg",
    "photos/twin1.jpg": "photos/2019/twin1.jpg",
    "photos/twin2.jpg": "photos/2020/twin2.jpg",
}
reported = {}
for line in out.splitlines()[:-1]:
    words = line.split("  ")
    reported[words[0]] = words[1:]
for source, target in moved.items():
    said = reported.pop(printed(source), None)
    expect(said == ["MOVED", printed(target)], f"{source} moved to {target}: {said}")
expect(reported.pop(printed("photos/2020/broken.jpg"), None) == ["MISSING"],
       "a moved file that was damaged is missing")
said = reported.pop(printed("photos/2019/kept.jpg"), None)
expect(said is not None and said[0] == "DAMAGED", f"a file damaged in place is damaged: {said}")
new = [path for path, said in reported.items() if said == ["NEW"]]
expect(sorted(new) == sorted(printed(p) for p in
                             ("photos/added.jpg", "photos/2021/added too.jpg", "photos/broken copy.jpg")),
       f"the added files and the damaged copy are new: {new}")
order = [path for path in listed_order(now) if path in new]
expect(new == order, f"the new files come in the listing's order: {new} against {order}")
expect(not reported.keys() - set(new), f"nothing else is said: {reported}")
expect(out.splitlines()[-1] ==
       "Checked 19: 8 OK, 0 CHANGED, 1 DAMAGED, 1 MISSING, 0 UNREADABLE, 6 MOVED, 3 NEW; "
       "0 without figures", f"the summary counts each: {out.splitlines()[-1]!r}")
expect(status == 1, "an audit that finds something ends with status 1")

# The tree copied elsewhere, with the same changes: audited where it lies,
# under an absolute path where the system's paths are this one's.
shutil.copytree(os.path.join(work, "photos"), os.path.join(work, "backup", "photos"))
top = (os.path.join(work, "backup", "photos") if sep == "/" else "backup\\photos") + sep
copy = top + "**" + sep + "*.jpg"
out_copy, status = run(zepcheck, "photos.lst", copy)
expect(out_copy == out.replace(printed("photos/"), top), f"the copy audits where it lies: {out_copy!r}")

# Without the pattern, the check is what it was.
out, status = run(zepcheck, "photos.lst")
expect(" MOVED" not in out and " NEW" not in out and out.count(" MISSING\n") == 7
       and " DAMAGED" in out,
       f"without a pattern, nothing is new or moved: {out!r}")



def make_deep(top, levels):
    """Makes `levels` folders `a` one inside the next under `top`, each
    through its parent's descriptor (the deepest paths are longer than the
    system opens), with a file at the top and one in the next to deepest."""
    os.makedirs(top)
    folder = os.open(top, os.O_RDONLY | os.O_DIRECTORY)
    for level in range(levels):
        if level == levels - 1:
            with open(os.open("b", os.O_WRONLY | os.O_CREAT, dir_fd=folder), "wb") as out:
                out.write(b"near the bottom")
        os.mkdir("a", dir_fd=folder)
        inner = os.open("a", os.O_RDONLY | os.O_DIRECTORY, dir_fd=folder)
        os.close(folder)
        folder = inner
    os.close(folder)
    write(os.path.relpath(os.path.join(top, "top.txt"), work), b"at the top")


if sep == "/":
    # The walk keeps its levels off the stack: 2,045 folders deep, where a
    # walk that spent a few kilobytes of stack a level would overflow it.
    make_deep(os.path.join(work, "deep"), 2045)
    listing, status = run(zeplorn, "deep/**/*")
    unlisted = [line for line in listing.splitlines() if line.startswith("Can't list folder ")]
    expect(status == 0 and len(unlisted) == 1 and "\nb      " in listing,
           f"the deep tree lists, but for the one folder too long: {unlisted!r}")
    with open(os.path.join(work, "deep.lst"), "w", newline="") as saved:
        saved.write(listing)
    out, status = run(zepcheck, "deep.lst", "deep/**/*")
    expect(status == 1 and out.splitlines()[:-1] == unlisted and re.fullmatch(
        r"Checked 2: 2 OK, 0 CHANGED, 0 DAMAGED, 0 MISSING, 0 UNREADABLE, 0 MOVED, 0 NEW; "
        r"0 without figures", out.splitlines()[-1]),
           f"the deep tree audits, naming the folder it could not look in: {out[-300:]!r}, {status}")
    shutil.rmtree(os.path.join(work, "deep"))

if failures:
    print(f"{len(failures)} failures")
    sys.exit(1)
print("PASS the audit of a changed tree and of its copy")
