#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A listing made by zeplorn checks clean with zepcheck; once the files
are changed, each gets the verdict its change calls for, whatever form the
listing was saved in (LF, CR LF, UTF-8 with a byte order mark, UTF-16 of
either byte order), for one folder and for a tree, read from a file or
through a pipe. A listing saved in the folder it lists leaves itself out
and checks clean, as does one saved before that rule.

    check_round_trip.py WORK SEPARATOR [--odd-names] [--sparse] [--shim SHIM]
                        [--many N] [--host HOST_ZEPLORN HOST_ZEPCHECK]
                        -- [EMULATOR...] ZEPLORN ZEPCHECK

SEPARATOR is the one the patterns use. --odd-names adds names that print
with ? and two that print alike (POSIX); --sparse a sparse file whose
length has eleven digits; --shim makes a file unreadable through the fault
shim (Linux), and slows one to interrupt a check; --many checks a listing
of N files through a pipe; --host checks the listings of the programs tested with the
host's build, and the host's listings with them: a listing saved on one
system checks on another.
"""
import os
import shutil
import subprocess
import sys

args = sys.argv[1:]
split = args.index("--")
options, command = args[:split], args[split + 1:]
work, separator = os.path.abspath(options[0]), options[1]
odd_names = "--odd-names" in options
sparse = "--sparse" in options
many = int(options[options.index("--many") + 1]) if "--many" in options else 0
shim = options[options.index("--shim") + 1] if "--shim" in options else None
emulator = command[:-2]
zeplorn, zepcheck = ([*emulator, os.path.abspath(program)] for program in command[-2:])
host = None
if "--host" in options:
    at = options.index("--host")
    host = [[os.path.abspath(program)] for program in options[at + 1:at + 3]]
shim = shim and os.path.abspath(shim)
failures = []

DAY = 86400
LISTED = 700000000  # 1992-03-08, as every file is dated when listed


def run(program, argument, fault=None, given=None, into=None):
    """What `program` prints for `argument`, run in WORK, and its status:
    `given` on its standard input, its standard output into the file
    `into` where one is named."""
    environment = dict(os.environ, TZ="UTC")
    line = program + [argument]
    if fault:
        if line[0].startswith("qemu"):
            line[1:1] = ["-E", "LD_PRELOAD=" + shim, "-E", "ZEPLORN_FAULT=" + fault]
        else:
            environment.update(LD_PRELOAD=shim, ZEPLORN_FAULT=fault,
                               ASAN_OPTIONS="verify_asan_link_order=0")
    if into:
        with open(os.path.join(work, into), "wb") as out:
            done = subprocess.run(line, cwd=work, env=environment, stdout=out,
                                  stderr=subprocess.PIPE, input=given, timeout=600)
        with open(os.path.join(work, into), "rb") as saved:
            done.stdout = saved.read()
    else:
        done = subprocess.run(line, cwd=work, env=environment, capture_output=True, input=given,
                              timeout=600)
    return done.stdout.decode("utf-8", "replace").replace("\r\n", "\n"), done.returncode


def expect(passed, what):
    if not passed:
        failures.append(what)
        print("FAIL", what)


def write(path, contents, when=LISTED):
    full = os.path.join(work, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as out:
        out.write(contents)
    os.utime(full, (when, when))


def rewrite(path, contents, when):
    write(path, contents, when)


# What each change does, and the verdict it calls for; the names are as
# the listing prints them.
changes = [
    ("kept.txt", None, "OK"),
    ("touched.txt", lambda p: os.utime(p, (LISTED + DAY, LISTED + DAY)), "OK"),
    ("rewritten.txt", lambda p: rewrite(p, b"Rewritten", LISTED), "DAMAGED"),
    ("dst.txt", lambda p: rewrite(p, b"DST hour", LISTED + 3600), "DAMAGED"),
    ("appended.txt", lambda p: rewrite(p, b"appended, and more", LISTED + DAY), "CHANGED"),
    ("deleted.txt", os.remove, "MISSING"),
    ("a name longer than twelve columns.txt", lambda p: rewrite(p, b"x", LISTED), "DAMAGED"),
    # A copy to FAT keeps a time up to the next even second.
    ("fat.txt", lambda p: rewrite(p, b"copied, badly", LISTED + 2), "DAMAGED"),
]
if shim:
    changes.append(("locked.txt", None, "UNREADABLE"))
if odd_names:
    changes += [("bell?.txt", lambda p: rewrite(p, b"ring", LISTED), "DAMAGED"),
                ("trail", lambda p: rewrite(p, b"moved", LISTED + DAY), "CHANGED")]
on_disk = {"bell?.txt": "bell\x07.txt", "trail": "trail "}


def make_files():
    shutil.rmtree(work, ignore_errors=True)
    for folder in ("top", "top/sub", "top/sub/deeper"):
        for name, _, _ in changes:
            actual = on_disk.get(name, name)
            write(f"{folder}/{actual}", f"{folder} {actual}".encode())
    if odd_names:
        # Two names that print alike, whose contents are swapped later.
        write("top/sub/x\x01", b"first")
        write("top/sub/x\x02", b"second")
    if sparse:
        with open(os.path.join(work, "top", "sparse.img"), "wb") as out:
            out.truncate(10**10 + 7)
        os.utime(os.path.join(work, "top", "sparse.img"), (LISTED, LISTED))


def change_files():
    for folder in ("top", "top/sub", "top/sub/deeper"):
        for name, change, _ in changes:
            if change:
                change(os.path.join(work, folder, on_disk.get(name, name)))
    if odd_names:
        for name, contents in (("x\x01", b"second"), ("x\x02", b"first")):
            write(f"top/sub/{name}", contents)


def saved_forms(listing):
    crlf = listing.replace("\n", "\r\n")
    return {"LF": listing.encode(), "CR LF": crlf.encode(),
            "UTF-8 BOM": b"\xef\xbb\xbf" + listing.encode(),
            "UTF-16LE CR LF": b"\xff\xfe" + crlf.encode("utf-16-le", "surrogateescape"),
            "UTF-16BE": b"\xfe\xff" + listing.encode("utf-16-be", "surrogateescape")}


def check_forms(listing, folders, what, checker=zepcheck):
    """Checks every saved form of `listing`, whose files are those of
    `folders`, with `checker`."""
    expected = []
    for folder in folders:
        for name, _, verdict in changes:
            if verdict != "OK":
                expected.append((f"{folder}{name}", verdict))
    for form, data in saved_forms(listing).items():
        with open(os.path.join(work, "saved.lst"), "wb") as out:
            out.write(data)
        out, status = run(checker, "saved.lst", "open:locked.txt" if shim else None)
        lines = out.splitlines()
        got = [tuple(line.split("  ")[:2]) for line in lines[:-1]]
        expect(status == 1, f"{what}, {form}: status {status}, not 1")
        expect(sorted(got) == sorted(expected),
               f"{what}, {form}: verdicts {got}, not {expected}")
        counted = len(folders) * len(changes) + (2 if odd_names and len(folders) > 1 else 0) + (
            1 if sparse else 0)
        bad = len(expected)
        expect(lines[-1:] and lines[-1].startswith(f"Checked {counted}: {counted - bad} OK,"),
               f"{what}, {form}: summary {lines[-1:]}, for {counted} files of which {bad} not OK")


make_files()
s = separator
one_folder = f"top{s}*"
tree = f"top{s}**{s}*"
listings, host_listings = {}, {}
for pattern in (one_folder, tree):
    listing, status = run(zeplorn, pattern)
    expect(status == 0, f"zeplorn {pattern}: status {status}")
    listings[pattern] = listing
    if host:
        host_listings[pattern] = run(host[0], pattern)[0]
    with open(os.path.join(work, "clean.lst"), "w", newline="") as out:
        out.write(listing)
    out, status = run(zepcheck, "clean.lst")
    expect(status == 0 and len(out.splitlines()) == 1 and " 0 CHANGED, 0 DAMAGED, 0 MISSING," in out,
           f"the files as listed by {pattern} check clean: status {status}, {out!r}")

if sparse:
    expect(" 10000000007  " in listings[one_folder], "the sparse file's length is listed whole")

change_files()
folders = {one_folder: [f"top{s}"], tree: [f"top{s}", f"top{s}sub{s}", f"top{s}sub{s}deeper{s}"]}
for pattern, what in ((one_folder, "one folder"), (tree, "a tree")):
    check_forms(listings[pattern], folders[pattern], what)
    if host:
        check_forms(listings[pattern], folders[pattern], f"{what}, checked by the host",
                    host[1])
        check_forms(host_listings[pattern], folders[pattern], f"{what}, listed by the host")

# Through a pipe: the listing on standard input, read once.
out, status = run(zepcheck, "-", given=listings[tree].encode())
expect(status == 1 and out.count("  DAMAGED") == 3 * sum(v == "DAMAGED" for _, _, v in changes),
       f"a tree's listing through a pipe: status {status}, {out[-200:]!r}")


def listed_names(listing):
    return [line.split("  ")[0] for line in listing.splitlines()]


# A listing saved in the folder it lists leaves itself out and checks
# clean; one saved before that rule, which lists its own half-written
# figures, checks clean too.
write("self/a.txt", b"abc")
write("self/b.txt", b"bcd")
listing, status = run(zeplorn, f"self{s}*", into=os.path.join("self", "files.lst"))
expect(status == 0 and "files.lst" not in listed_names(listing),
       f"a listing saved in its folder leaves itself out: {listing!r}")
out, status = run(zepcheck, f"self{s}files.lst")
expect(status == 0 and out.startswith("Checked 2: 2 OK,"),
       f"a listing saved in its folder checks clean: status {status}, {out!r}")
with open(os.path.join(work, "self", "files.lst"), "a", newline="") as saved:
    saved.write("files.lst            100  03-08-92  00:26.40  0x12345678\n")
out, status = run(zepcheck, f"self{s}files.lst")
expect(status == 0 and out.startswith("Checked 2: 2 OK,"),
       f"a listing that lists itself checks clean: status {status}, {out!r}")

if separator == "\\":
    # Every path the listing takes opens a listing on Windows: relative,
    # with either separator, up and down, and whole with a drive.
    whole = "Z:" + os.path.join(work, "self", "files.lst").replace("/", "\\")
    for path in (".\\self\\files.lst", "self/files.lst", "self\\..\\self\\files.lst", whole):
        out, status = run(zepcheck, path)
        expect(status == 0 and out.startswith("Checked 2: 2 OK,"),
               f"the listing {path}: status {status}, {out!r}")
    # A listed name is found as the system finds it, without regard to case.
    write("case/readme.txt", b"read me")
    listing, _ = run(zeplorn, "case\\*")
    os.rename(os.path.join(work, "case", "readme.txt"), os.path.join(work, "case", "README.TXT"))
    out, status = run(zepcheck, "-", given=listing.encode())
    expect(status == 0 and out.startswith("Checked 1: 1 OK,"),
           f"a name in another case: status {status}, {out!r}")

if odd_names:
    # A folder whose name prints with ? is found among the folders as it
    # prints, as a file's name is.
    write("odd/bell\x07dir/a.txt", b"abc")
    write("odd/bell\x07dir/deeper/b.txt", b"bcd")
    # And one whose name holds \, a character of names here; and one whose
    # name is the start of another's, which is not taken for it.
    write("odd/back\\slash/c.txt", b"cde")
    write("odd/bell/d.txt", b"def")
    listing, _ = run(zeplorn, f"odd{s}**{s}*")
    out, status = run(zepcheck, "-", given=listing.encode())
    expect(status == 0 and out.startswith("Checked 4: 4 OK,"),
           f"folders that print with ? or hold \\: status {status}, {out!r}")

if many:
    for i in range(many):
        write(f"many/{i:06}", b"%d" % i)
    listing, _ = run(zeplorn, f"many{s}*")
    out, status = run(zepcheck, "-", given=listing.encode())
    expect(status == 0 and out.startswith(f"Checked {many}: {many} OK,"),
           f"{many} files through a pipe: status {status}, {out[-200:]!r}")

if shim:
    # An interrupted check keeps the verdicts it found, and says how far it
    # got; it ends as the signal ends it.
    import signal
    import time
    write("slow/a.txt", b"abc")
    write("slow/b.bin", b"b" * (64 << 20))
    listing, _ = run(zeplorn, f"slow{s}*")
    write("slow/a.txt", b"abd")
    with open(os.path.join(work, "slow.lst"), "w", newline="") as saved:
        saved.write(listing)
    environment = dict(os.environ, TZ="UTC", LD_PRELOAD=shim, ZEPLORN_FAULT="slow:b.bin:100",
                       ASAN_OPTIONS="verify_asan_link_order=0")
    line = zepcheck + ["slow.lst"]
    if line[0].startswith("qemu"):
        line[1:1] = ["-E", "LD_PRELOAD=" + shim, "-E", "ZEPLORN_FAULT=slow:b.bin:100"]
    checking = subprocess.Popen(line, cwd=work, env=environment, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
    time.sleep(1.5)
    checking.send_signal(signal.SIGINT)
    out, _ = checking.communicate(timeout=60)
    out = out.decode()
    expect(checking.returncode == -signal.SIGINT and
           out.startswith("slow/a.txt  DAMAGED  CRC-32 ") and
           "\nChecked 1, cut short: 0 OK, 0 CHANGED, 1 DAMAGED, 0 MISSING," in out,
           f"an interrupted check keeps its verdicts: status {checking.returncode}, {out!r}")

if separator == "/":
    # The listing as /dev/stdin, as a shell's <(...) names a pipe.
    out, status = run(zepcheck, "/dev/stdin", given=listings[one_folder].encode())
    expect(status == 1 and out.count("  DAMAGED") == sum(v == "DAMAGED" for _, _, v in changes),
           f"a listing as /dev/stdin: status {status}, {out[-200:]!r}")

    # A file rewritten right after its listing was saved: its date is the
    # listed one, or two seconds on, as a copy could leave it, but it is no
    # older than the listing's own, so it was written, not damaged.
    fresh = os.path.join(work, "fresh")
    os.makedirs(fresh, exist_ok=True)
    with open(os.path.join(fresh, "note.txt"), "wb") as out:
        out.write(b"first words")
    run(zeplorn, "fresh/*", into="fresh.lst")
    with open(os.path.join(fresh, "note.txt"), "wb") as out:
        out.write(b"other words")
    out, status = run(zepcheck, "fresh.lst")
    expect(status == 1 and out.startswith("fresh/note.txt  CHANGED  CRC-32 "),
           f"a file written just after its listing is CHANGED: {out!r}")

    # A device is no listing, said so before it is opened; a stream that
    # never ends is refused at its first line longer than a listing's.
    for device in ("/dev/zero", "/dev/null"):
        done = subprocess.run(zepcheck + [device], cwd=work, capture_output=True, timeout=60)
        expect(done.returncode == 2 and done.stdout == b"" and
               done.stderr.decode().endswith(f"{device} is a device, not a listing\n"),
               f"{device} as the listing: status {done.returncode}, {done.stderr!r}")
    endless = subprocess.Popen(["cat", "/dev/zero"], stdout=subprocess.PIPE)
    done = subprocess.run(zepcheck + ["-"], cwd=work, stdin=endless.stdout, capture_output=True,
                          timeout=60)
    endless.kill()
    endless.wait()
    expect(done.returncode == 2 and done.stderr.decode().endswith(
        "-: line 1 is no part of a listing\n"),
           f"an endless pipe as the listing: status {done.returncode}, {done.stderr!r}")

    # A folder that may be searched but not read has its files found by
    # name; one that may not be searched has them unreadable, for its
    # reason. Run as a user the modes bind: as root, nobody, from a folder
    # nobody reaches, with a copy of the program.
    import stat
    import tempfile
    with tempfile.TemporaryDirectory() as place:
        os.chmod(place, 0o755)
        for folder, name in (("open", "a.txt"), ("shut", "b.txt")):
            os.makedirs(os.path.join(place, "perm", folder))
            with open(os.path.join(place, "perm", folder, name), "wb") as out:
                out.write(name.encode())
        listed = subprocess.run(zeplorn[:-1] + [zeplorn[-1], "perm/**/*"], cwd=place,
                                capture_output=True, timeout=600).stdout
        with open(os.path.join(place, "perm.lst"), "wb") as out:
            out.write(listed)
        program = os.path.join(place, "zepcheck")
        shutil.copy(zepcheck[-1], program)
        os.chmod(program, 0o755)
        os.chmod(os.path.join(place, "perm", "open"), 0o311)
        os.chmod(os.path.join(place, "perm", "shut"), 0)
        as_other = (lambda: (os.setgid(65534), os.setuid(65534))) if os.geteuid() == 0 else None
        done = subprocess.run(zepcheck[:-1] + [program, "perm.lst"], cwd=place,
                              capture_output=True, preexec_fn=as_other, timeout=600)
        for folder in ("open", "shut"):
            os.chmod(os.path.join(place, "perm", folder), stat.S_IRWXU)
        out = done.stdout.decode()
        expect(out == "perm/shut/b.txt  UNREADABLE  Permission denied\n"
               "Checked 2: 1 OK, 0 CHANGED, 0 DAMAGED, 0 MISSING, 1 UNREADABLE; 0 without figures\n",
               f"folders of modes 311 and 000: status {done.returncode}, {out!r} {done.stderr!r}")

print(f"{len(failures)} failed")
sys.exit(1 if failures else 0)
