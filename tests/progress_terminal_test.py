#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The progress line end to end, on pseudo-terminals read by a terminal
model (pyte): it shows while a slow file is read, and leaves the screen
exactly as the listing alone would; after SIGINT too, and the process
then ends by that signal. Where standard output is a pipe, or standard
error is not a terminal, nothing is drawn at all.

    progress_terminal_test.py ZEPLORN FAULT_SHIM WORK_FOLDER
"""
import fcntl
import os
import shutil
import signal
import struct
import subprocess
import sys
import termios
import threading
import time

import pyte

zeplorn, shim, work = sys.argv[1:4]
COLUMNS, ROWS = 80, 24
# Each read of big.bin waits 300 ms: a slow disk, some three seconds in all.
SLOW = {"LD_PRELOAD": shim, "ZEPLORN_FAULT": "slow:big.bin:300",
        "ASAN_OPTIONS": "verify_asan_link_order=0"}


def make_folder():
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    with open(os.path.join(work, "a.txt"), "wb") as out:
        out.write(b"abc")
    with open(os.path.join(work, "big.bin"), "wb") as out:
        out.write(bytes(range(256)) * 10000)
    with open(os.path.join(work, "c.txt"), "wb") as out:
        out.write(b"c")


class Terminal:
    """A pseudo-terminal of its own session, its bytes fed to a model."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        self.screen = pyte.Screen(COLUMNS, ROWS)
        self.stream = pyte.ByteStream(self.screen)
        self.raw = b""
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self):
        while True:
            try:
                chunk = os.read(self.master, 4096)
            except OSError:
                return
            if not chunk:
                return
            with self.lock:
                self.raw += chunk
                self.stream.feed(chunk)

    def take_terminal(self):
        """For the child: a session of its own, the terminal its controlling
        one, so that the child is the terminal's foreground group."""
        os.setsid()
        fcntl.ioctl(self.slave, termios.TIOCSCTTY, 0)

    def lines(self):
        with self.lock:
            return [line.rstrip() for line in self.screen.display if line.rstrip()]

    def settle(self):
        time.sleep(0.3)


def run(stdout, stderr, terminal, interrupt_after=None):
    """Runs zeplorn '*' in the folder; returns the process and its output
    where that was a pipe."""
    environment = dict(os.environ, **SLOW)
    child = subprocess.Popen([zeplorn, "*"], cwd=work, env=environment, stdin=terminal.slave,
                             stdout=stdout, stderr=stderr, preexec_fn=terminal.take_terminal)
    seen = None
    if interrupt_after is not None:
        time.sleep(interrupt_after)
        seen = terminal.lines()
        child.send_signal(signal.SIGINT)
    piped = child.stdout.read() if child.stdout else None
    child.wait(timeout=60)
    terminal.settle()
    return child, piped, seen


def watch_while_running(terminal, seconds):
    """The lines the screen showed after `seconds`, as the run goes on."""
    time.sleep(seconds)
    return terminal.lines()


failures = 0


def check(passed, what):
    global failures
    print(("PASS " if passed else "FAIL ") + what)
    failures += not passed


make_folder()
reference = subprocess.run([zeplorn, "*"], cwd=work, capture_output=True, check=True).stdout
listing = reference.decode().splitlines()

# Standard output and standard error on one terminal.
terminal = Terminal()
environment = dict(os.environ, **SLOW)
child = subprocess.Popen([zeplorn, "*"], cwd=work, env=environment, stdin=terminal.slave,
                         stdout=terminal.slave, stderr=terminal.slave,
                         preexec_fn=terminal.take_terminal)
during = watch_while_running(terminal, 2.0)
child.wait(timeout=60)
terminal.settle()
check(any(line.startswith("big.bin") and "%" in line for line in during),
      f"while big.bin is read, a progress line shows: {during}")
check(terminal.lines() == listing, f"at the end the screen is the listing alone: {terminal.lines()}")
check(child.returncode == 0, "the status is 0")

# Standard output a file, standard error the terminal.
terminal = Terminal()
listed = os.path.join(work, "..", "listed.txt")
with open(listed, "wb") as out:
    child = subprocess.Popen([zeplorn, "*"], cwd=work, env=environment, stdin=terminal.slave,
                             stdout=out, stderr=terminal.slave, preexec_fn=terminal.take_terminal)
    during = watch_while_running(terminal, 2.0)
    child.wait(timeout=60)
terminal.settle()
with open(listed, "rb") as saved:
    check(saved.read() == reference, "the listing in the file is byte for byte as without a terminal")
check(any(line.startswith("1 listed  big.bin") for line in during),
      f"the line counts the files listed: {during}")
check(terminal.lines() == [], f"at the end the terminal is blank: {terminal.lines()}")

# Standard output a pipe: nothing drawn, not a byte.
terminal = Terminal()
child, piped, _ = run(subprocess.PIPE, terminal.slave, terminal)
check(piped == reference, "through a pipe the listing is the same")
check(terminal.raw == b"", f"and the terminal gets nothing: {terminal.raw!r}")

# Standard error not a terminal: nothing on it.
terminal = Terminal()
child = subprocess.run([zeplorn, "*"], cwd=work, env=environment, capture_output=True)
check(child.stdout == reference and child.stderr == b"",
      f"standard error a pipe stays empty: {child.stderr!r}")

# On a terminal that is not the process's own (as for a job that left its
# terminal's foreground): nothing drawn.
terminal = Terminal()
child = subprocess.Popen([zeplorn, "*"], cwd=work, env=environment, stdin=terminal.slave,
                         stdout=subprocess.DEVNULL, stderr=terminal.slave, preexec_fn=os.setsid)
child.wait(timeout=60)
terminal.settle()
check(terminal.raw == b"", f"outside the terminal's foreground nothing is drawn: {terminal.raw!r}")

# Interrupted while big.bin is read: the line goes, the signal ends it.
terminal = Terminal()
child, _, seen = run(terminal.slave, terminal.slave, terminal, interrupt_after=2.0)
check(any(line.startswith("big.bin") for line in seen), f"the line showed before: {seen}")
check(child.returncode == -signal.SIGINT, f"the process ended by SIGINT: {child.returncode}")
check(terminal.lines() == listing[:3], f"what is left is the listing so far: {terminal.lines()}")

print(f"{failures} failed")
sys.exit(1 if failures else 0)
