#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A tree listing is the single-folder listings of its folders, one after
another: on a seeded random tree (folders outside ASCII, hidden ones,
empty ones, ones with no match, a link to a folder, a link loop, one that
cannot be read), every block of `zeplorn 'top/**/*.txt'` must be what
`zeplorn` of that block's folder prints, the folders with a match must be
those the walk should reach (links not followed), and they must come in
pre-order: in byte order where the system sorts (--sorted), else in some
pre-order, as the system's own search gives it.

    tree_same_as_folders.py WORK SEPARATOR [--sorted] [--shim SHIM] [--scale] [--no-links]
                            -- PROGRAM...

PROGRAM is the command that runs zeplorn (an emulator and its program);
SEPARATOR the one the patterns use. --no-links leaves the links out, for
Wine, which shows a link as the folder it names. --shim makes the folder `locked`
unreadable through the fault shim (Linux); --scale adds a tree 200
folders deep and one of 20,000 folders side by side, whose memory must
stay within bounds.
"""
import os
import random
import resource
import shutil
import subprocess
import sys

args = sys.argv[1:]
split = args.index("--")
options, program = args[:split], args[split + 1:]
work, separator = options[0], options[1]
sorted_order = "--sorted" in options
shim = options[options.index("--shim") + 1] if "--shim" in options else None
scale = "--scale" in options
links = "--no-links" not in options
failures = []


def run(pattern, fault=None):
    """What the program prints for `pattern`, run in WORK, and its status."""
    environment = dict(os.environ, TZ="UTC")
    command = list(program)
    if shim and fault:
        if command[0].startswith("qemu"):
            command[1:1] = ["-E", "LD_PRELOAD=" + shim, "-E", "ZEPLORN_FAULT=" + fault]
        else:
            # A sanitized program wants its runtime first among the
            # libraries; the shim goes before it.
            environment.update(LD_PRELOAD=shim, ZEPLORN_FAULT=fault,
                               ASAN_OPTIONS="verify_asan_link_order=0")
    done = subprocess.run(command + [pattern], cwd=work, env=environment, capture_output=True,
                          timeout=600)
    return done.stdout.decode("utf-8", "surrogateescape").replace("\r\n", "\n"), done.returncode


def make_tree(top, chance):
    """A random tree under `top`; returns every real folder, relative to WORK,
    ending in '/'."""
    names = ["a", "b", "Zed", "été", "漢字", ".hidden", "empty", "nomatch", "x y", "deep"]
    folders = []

    def fill(path, depth):
        folders.append(os.path.relpath(path, work) + "/")
        for index in range(chance.randint(0, 3)):
            kind = chance.choice(["txt", "txt", "dat"])
            with open(os.path.join(path, f"f{index}.{kind}"), "w") as out:
                out.write(path[-3:] * chance.randint(0, 5))
        if depth == 0:
            return
        for name in chance.sample(names, chance.randint(1, 4)):
            os.mkdir(os.path.join(path, name))
            fill(os.path.join(path, name), depth - 1)

    os.mkdir(top)
    fill(top, 3)
    os.mkdir(os.path.join(top, "locked"))
    with open(os.path.join(top, "locked", "in.txt"), "w") as out:
        out.write("locked")
    folders.append("top/locked/")
    if links:
        os.symlink("a" if os.path.isdir(os.path.join(top, "a")) else ".",
                   os.path.join(top, "link"))
        os.symlink(".", os.path.join(top, "loop"))
    return folders


def blocks_of(listing):
    """The listing's blocks: (folder, text), a folder's `Can't list` line as
    its own block."""
    blocks, folder, lines = [], "", []
    for line in listing.splitlines(keepends=True):
        if line.startswith("Listing for ") or line.startswith("Can't list folder "):
            if lines:
                blocks.append((folder, "".join(lines)))
            heading = "Listing for " if line.startswith("Listing for ") else "Can't list folder "
            folder, lines = line[len(heading):].rstrip("\n"), []
            if heading.startswith("Can't"):
                blocks.append(("!" + folder, line))
                folder = ""
                continue
        lines.append(line)
    if lines:
        blocks.append((folder, "".join(lines)))
    return blocks


def native(folder):
    return folder.replace("/", separator)


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL " + what)


def is_below(folder, parent):
    return folder != parent and folder.startswith(parent)


def check_tree():
    chance = random.Random(20261214)
    top = os.path.join(work, "top")
    folders = make_tree(top, chance)
    locked = shim is not None
    tree, status = run(native("top/**/*.txt"), "unreadable:top/locked" if locked else None)
    check(status == 0, f"the tree listing's status is {status}")
    blocks = blocks_of(tree)
    listed = [folder for folder, _ in blocks]
    for folder, text in blocks:
        if folder.startswith("!"):
            continue
        single, _ = run(folder + "*.txt")
        check(single == text, f"the block of {folder} is not what its own listing prints")
    # The folders the walk reaches with a match in them, in pre-order.
    def has_match(folder):
        path = os.path.join(work, folder)
        return any(name.endswith(".txt") and os.path.isfile(os.path.join(path, name))
                   for name in os.listdir(path))
    expected = [native(folder) for folder in folders
                if has_match(folder) and not (locked and folder.startswith("top/locked/"))]
    if locked:
        expected.append("!" + native("top/locked/"))
    check(sorted(listed) == sorted(expected), f"folders listed {listed}, expected {expected}")
    if sorted_order:
        def walk(folder):
            order = [native(folder)] if has_match(folder) else []
            if locked and folder == "top/locked/":
                return ["!" + native(folder)]
            path = os.path.join(work, folder)
            for name in sorted(os.listdir(path), key=os.fsencode):
                if os.path.isdir(os.path.join(path, name)) and not os.path.islink(
                        os.path.join(path, name)):
                    order += walk(folder + name + "/")
            return order
        check(listed == walk("top/"), f"folders in the order {listed}, not byte order")
    else:
        # Each folder's subtree comes whole, right after it.
        plain = [folder.lstrip("!") for folder in listed]
        for i, first in enumerate(plain):
            for j in range(i + 1, len(plain)):
                for k in range(j + 1, len(plain)):
                    if is_below(plain[k], first) and not is_below(plain[j], first):
                        check(False, f"{plain[j]} comes between {first} and {plain[k]}")
    shutil.rmtree(top)


def check_swapped_for_a_link():
    """A folder replaced by a link to it between the reading of its parent
    and the walk into it is not walked into: its file is not listed."""
    top = os.path.join(work, "swap")
    for folder, name in (("keep", "a.txt"), ("turn", "b.txt")):
        os.makedirs(os.path.join(top, folder))
        with open(os.path.join(top, folder, name), "w") as out:
            out.write("x")
    tree, status = run(native("swap/**/*.txt"), "linked:swap/turn")
    check(status == 0 and "a.txt" in tree and "b.txt" not in tree,
          f"a folder become a link is walked into: {tree!r}")
    shutil.rmtree(top)


def peak_kib(pattern):
    """The most memory, in KiB, that a listing of `pattern` took."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    listing, status = run(pattern)
    after = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    check(status == 0, f"{pattern} ended with status {status}")
    return listing, max(before, after)


def check_scale():
    deep = os.path.join(work, "deep")
    path = deep
    for _ in range(200):
        path = os.path.join(path, "level")
    os.makedirs(path)
    with open(os.path.join(path, "bottom.txt"), "w") as out:
        out.write("bottom")
    listing, _ = peak_kib("deep/**/*.txt")
    check(listing.startswith("Listing for deep/" + "level/" * 200 + "\n"),
          "the folder 200 deep is not listed")
    wide = os.path.join(work, "wide")
    for number in range(20000):
        os.makedirs(os.path.join(wide, f"folder{number:05d}"))
        with open(os.path.join(wide, f"folder{number:05d}", "one.txt"), "w") as out:
            out.write(str(number))
    listing, kib = peak_kib("wide/**/*.txt")
    check(listing.count("Listing for ") == 20000, "not every one of 20,000 folders is listed")
    # The names of one folder, a few MiB at most: nothing grows with the tree.
    check(kib < 32 * 1024, f"the walk took {kib} KiB")


os.makedirs(work, exist_ok=True)
for entry in os.listdir(work):
    shutil.rmtree(os.path.join(work, entry))
check_tree()
if shim:
    check_swapped_for_a_link()
if scale:
    check_scale()
print(f"{len(failures)} failed")
sys.exit(1 if failures else 0)
