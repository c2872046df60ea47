#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The progress line end to end, on pseudo-terminals read by a terminal
model (pyte): it shows while a slow file is read, and leaves the screen
exactly as the listing alone would; after SIGINT too, and the process
then ends by that signal. Where standard output is a pipe, or standard
error is not a terminal, nothing is drawn at all. Under job control,
driven as a shell drives it (a process group of its own, tcsetpgrp,
SIGTSTP and SIGCONT): a job stopped and sent to the background finishes
by itself and never writes to the terminal, with `stty tostop` or
without; a stopped job leaves no line on the screen; a narrowed terminal
keeps nothing of the wider line. An interrupted run keeps the lines it
listed, and a lost standard output ends the run at once.

    progress_terminal_test.py ZEPLORN FAULT_SHIM WORK_FOLDER
    progress_terminal_test.py --shell ZEPLORN WORK_FOLDER TERMINAL_FD   (the shell, run by the test)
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


def shell(zeplorn, work, terminal):
    """A job-control shell on the terminal `terminal` (a descriptor), its
    session's leader, taking one command a line on standard input and
    answering each on standard output:
        tostop on|off   sets the terminal's TOSTOP flag
        run OUTPUT      starts zeplorn '*' in a process group of its own, in
                        the foreground, standard output to the file OUTPUT
        bg, fg          puts the job in the background or the foreground
                        and lets it go on (SIGCONT)
        wait            waits until the job stops or ends; says how
        say TEXT        writes TEXT to the terminal, as a prompt, each \\n in it a
                        line end
    """
    fcntl.ioctl(terminal, termios.TIOCSCTTY, 0)
    for number in (signal.SIGTTOU, signal.SIGTTIN, signal.SIGTSTP, signal.SIGINT):
        signal.signal(number, signal.SIG_IGN)
    own_group = os.getpgrp()
    job = None
    for line in sys.stdin:
        word, _, rest = line.rstrip("\n").partition(" ")
        if word == "tostop":
            attributes = termios.tcgetattr(terminal)
            attributes[3] = (attributes[3] | termios.TOSTOP if rest == "on"
                             else attributes[3] & ~termios.TOSTOP)
            termios.tcsetattr(terminal, termios.TCSANOW, attributes)
            answer = "ok"
        elif word == "run":
            environment = dict(os.environ, LD_PRELOAD=os.environ["JOB_PRELOAD"])

            def as_a_job():
                os.setpgid(0, 0)
                for number in (signal.SIGTTOU, signal.SIGTTIN, signal.SIGTSTP, signal.SIGINT):
                    signal.signal(number, signal.SIG_DFL)
            with open(rest, "wb") as output:
                job = subprocess.Popen([zeplorn, "*"], cwd=work, env=environment, stdin=terminal,
                                       stdout=output, stderr=terminal, preexec_fn=as_a_job)
            os.tcsetpgrp(terminal, job.pid)
            answer = "ok"
        elif word in ("bg", "fg"):
            os.tcsetpgrp(terminal, job.pid if word == "fg" else own_group)
            os.killpg(job.pid, signal.SIGCONT)
            answer = "ok"
        elif word == "wait":
            _, status = os.waitpid(job.pid, os.WUNTRACED)
            if os.WIFSTOPPED(status):
                answer = f"stopped {signal.Signals(os.WSTOPSIG(status)).name}"
            else:
                os.tcsetpgrp(terminal, own_group)
                answer = f"exited {os.waitstatus_to_exitcode(status)}"
        elif word == "say":
            os.write(terminal, rest.encode().replace(b"\\n", b"\n"))
            answer = "ok"
        print(answer, flush=True)


if sys.argv[1] == "--shell":
    shell(sys.argv[2], sys.argv[3], int(sys.argv[4]))
    sys.exit(0)

zeplorn, shim, work = sys.argv[1:4]
COLUMNS, ROWS = 100, 24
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
    # Read in some eighty reads, half a minute: far longer than any check
    # of a lost output may take.
    with open(os.path.join(work, "..", "huge.bin"), "wb") as out:
        out.write(bytes(20 * 1024 * 1024))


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

    def resize(self, columns):
        with self.lock:
            self.screen.resize(ROWS, columns)
            fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, columns, 0, 0))

    def key(self, byte):
        """A key the user presses, as the terminal's line discipline takes it."""
        os.write(self.master, byte)

    def received(self):
        with self.lock:
            return len(self.raw)

    def settle(self):
        time.sleep(0.3)


def start(terminal, stdout, stderr=None):
    """Starts zeplorn '*' in the folder, slowed, as the terminal's foreground
    job, standard error on the terminal unless `stderr` says otherwise."""
    return subprocess.Popen([zeplorn, "*"], cwd=work, env=dict(os.environ, **SLOW),
                            stdin=terminal.slave, stdout=stdout,
                            stderr=terminal.slave if stderr is None else stderr,
                            preexec_fn=terminal.take_terminal)


def run(stdout, stderr, terminal, interrupt_after=None):
    """Runs zeplorn '*' in the folder; returns the process and its output
    where that was a pipe."""
    child = start(terminal, stdout, stderr)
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
child = start(terminal, terminal.slave)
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
    child = start(terminal, out)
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

# Job control, as a shell drives it.


class Shell:
    """The shell of shell() above, on `terminal`, for the test to drive."""

    def __init__(self, terminal, fault=SLOW["ZEPLORN_FAULT"]):
        environment = dict(os.environ, JOB_PRELOAD=shim, ZEPLORN_FAULT=fault,
                           ASAN_OPTIONS=SLOW["ASAN_OPTIONS"])
        self.process = subprocess.Popen(
            ["/usr/bin/python3", __file__, "--shell", zeplorn, work, str(terminal.slave)],
            env=environment, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
            pass_fds=[terminal.slave], preexec_fn=os.setsid)

    def do(self, command, timeout=60):
        """The shell's answer to `command`, or "timed out"."""
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        answer = []
        reader = threading.Thread(target=lambda: answer.append(self.process.stdout.readline()),
                                  daemon=True)
        reader.start()
        reader.join(timeout)
        return answer[0].strip() if answer else "timed out"

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=10)


def rates(lines):
    """The rates, in bytes a second, on the progress lines among `lines`."""
    found = []
    for line in lines:
        words = line.split()
        if len(words) >= 2 and words[-1].endswith("/s"):
            unit = {"B/s": 1, "KiB/s": 1024, "MiB/s": 1024 ** 2}.get(words[-1])
            if unit:
                found.append(float(words[-2]) * unit)
    return found


job_listing = os.path.join(work, "..", "job.txt")

# Ctrl-Z, then bg: the job finishes by itself, and from the background it
# writes nothing to the terminal, even with tostop, where a write would
# stop it; the shell's prompt and what the user typed stay.
for tostop in ("on", "off"):
    terminal = Terminal()
    shell_process = Shell(terminal)
    shell_process.do(f"tostop {tostop}")
    shell_process.do(f"run {job_listing}")
    time.sleep(2.0)
    shown = terminal.lines()
    terminal.key(b"\x1a")
    stopped = shell_process.do("wait")
    shell_process.do("say \\n$ ")
    terminal.settle()
    stopped_screen = terminal.lines()
    mark = terminal.received()
    shell_process.do("bg")
    shell_process.do("say bg\\n$ typed")
    ended = shell_process.do("wait", timeout=30)
    terminal.settle()
    shell_process.close()
    what = f"with tostop {tostop}"
    check(any(line.startswith("1 listed  big.bin") for line in shown),
          f"{what}, the line shows in the foreground: {shown}")
    check(stopped == "stopped SIGTSTP" and stopped_screen == ["$"],
          f"{what}, Ctrl-Z stops the job and takes the line away: {stopped}, {stopped_screen}")
    check(ended == "exited 0", f"{what}, the job in the background finishes by itself: {ended}")
    with open(job_listing, "rb") as saved:
        check(saved.read() == reference, f"{what}, the listing is whole")
    check(terminal.raw[mark:] == b"bg\r\n$ typed",
          f"{what}, nothing from the background reaches the terminal: {terminal.raw[mark:]!r}")
    check(terminal.lines() == ["$ bg", "$ typed"], f"{what}, the prompt stays: {terminal.lines()}")

# Ctrl-Z, then fg after three seconds: nothing of the line while stopped,
# nor at the end; once drawn again, its rate leaves out the time stopped.
terminal = Terminal()
shell_process = Shell(terminal)
shell_process.do(f"run {job_listing}")
time.sleep(1.6)
before = rates(terminal.lines())
terminal.key(b"\x1a")
stopped = shell_process.do("wait")
time.sleep(3.0)
stopped_screen = terminal.lines()
shell_process.do("fg")
time.sleep(0.8)
after = rates(terminal.lines())
ended = shell_process.do("wait", timeout=30)
terminal.settle()
shell_process.close()
check(stopped == "stopped SIGTSTP" and stopped_screen == [],
      f"while stopped, the screen is blank: {stopped}, {stopped_screen}")
check(ended == "exited 0" and terminal.lines() == [],
      f"after fg the job ends, the screen blank: {ended}, {terminal.lines()}")
check(before and after and after[-1] >= 0.6 * before[-1],
      f"the rate leaves out the time stopped: {before} then {after}")

# Stopped twice in one run, on a disk slow enough for both: the second
# Ctrl-Z takes the line away as the first did, and the rate drawn after it
# leaves out the time of both stops.
terminal = Terminal()
shell_process = Shell(terminal, "slow:big.bin:600")
shell_process.do(f"run {job_listing}")
time.sleep(1.6)
stops, shown = [], []
for stopped_for in (4.0, 2.0):
    terminal.key(b"\x1a")
    stopped = shell_process.do("wait")
    time.sleep(stopped_for)
    stops.append((stopped, terminal.lines()))
    shell_process.do("fg")
    time.sleep(0.8)
    shown.append(rates(terminal.lines()))
between, after = shown
ended = shell_process.do("wait", timeout=60)
terminal.settle()
shell_process.close()
check(stops == [("stopped SIGTSTP", [])] * 2, f"each stop leaves the screen blank: {stops}")
check(ended == "exited 0" and terminal.lines() == [],
      f"after the second fg the job ends, the screen blank: {ended}, {terminal.lines()}")
check(between and after and after[-1] >= 0.7 * between[-1],
      f"the rate leaves out the time of both stops: {between} then {after}")

# Narrowed from 100 columns to 20 while the line shows: nothing of it is
# left, on its row or the next.
terminal = Terminal()
with open(job_listing, "wb") as out:
    child = start(terminal, out)
    during = watch_while_running(terminal, 1.8)
    terminal.resize(20)
    narrowed = watch_while_running(terminal, 0.8)
    child.wait(timeout=60)
terminal.settle()
check(any("%" in line for line in during) and all(len(line) <= 17 for line in narrowed),
      f"the line fits the narrowed terminal: {during}, then {narrowed}")
check(terminal.lines() == [], f"after the resize nothing is left: {terminal.lines()}")

# Interrupted with the listing in a file: by Ctrl-C at the terminal, whose
# echoed ^C goes too, and by SIGTERM. The file keeps what was listed.
for how in ("Ctrl-C", "SIGTERM"):
    terminal = Terminal()
    with open(job_listing, "wb") as out:
        child = start(terminal, out)
        time.sleep(2.0)
        if how == "Ctrl-C":
            terminal.key(b"\x03")
        else:
            child.send_signal(signal.SIGTERM)
        child.wait(timeout=60)
    terminal.settle()
    expected = -signal.SIGINT if how == "Ctrl-C" else -signal.SIGTERM
    with open(job_listing, "rb") as saved:
        kept = saved.read()
    check(child.returncode == expected, f"{how} ends the process by its signal: {child.returncode}")
    check(kept == b"".join(line + b"\n" for line in reference.splitlines()[:3]),
          f"after {how} the file holds the heading and a.txt's line: {kept!r}")
    check(terminal.lines() == [], f"after {how} the terminal is blank: {terminal.lines()}")

# SIGTERM ignored by whoever started it (nohup, a service manager) stays
# ignored: the run goes on to its end.
terminal = Terminal()
with open(job_listing, "wb") as out:
    def ignore_term():
        terminal.take_terminal()
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
    child = subprocess.Popen([zeplorn, "*"], cwd=work, env=environment, stdin=terminal.slave,
                             stdout=out, stderr=terminal.slave, preexec_fn=ignore_term)
    time.sleep(2.0)
    child.send_signal(signal.SIGTERM)
    child.wait(timeout=60)
terminal.settle()
with open(job_listing, "rb") as saved:
    check(child.returncode == 0 and saved.read() == reference,
          f"an ignored SIGTERM stays ignored and the listing is whole: {child.returncode}")

# A terminal that says it has no columns (a serial line not set up): the
# line is drawn for 80, and goes at the end.
terminal = Terminal()
fcntl.ioctl(terminal.slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, 0, 0, 0))
child = start(terminal, subprocess.DEVNULL)
during = watch_while_running(terminal, 2.0)
child.wait(timeout=60)
terminal.settle()
check(any(line.startswith("1 listed  big.bin") and len(line) <= 77 for line in during),
      f"a terminal of 0 columns is taken as 80: {during}")
check(terminal.lines() == [], f"and at the end it is blank: {terminal.lines()}")

# A standard output that is full or closed, over a file that takes half a
# minute to read: the run ends with status 1 at once, and says why.
for what, output, reason in (("full", "/dev/full", "No space left on device"),
                             ("closed", None, "Bad file descriptor")):
    started = time.monotonic()
    with open(output or os.devnull, "wb") as out:
        child = subprocess.run([zeplorn, "huge.bin"], cwd=os.path.join(work, ".."),
                               env=dict(environment, ZEPLORN_FAULT="slow:huge.bin:300"),
                               stdout=out, stderr=subprocess.PIPE, timeout=60,
                               preexec_fn=None if output else lambda: os.close(1))
    took = time.monotonic() - started
    check(child.returncode == 1 and took < 5.0,
          f"a {what} standard output ends the run at once: status {child.returncode} in {took:.1f} s")
    check(child.stderr == f"zeplorn: can't write the listing: {reason}\n".encode(),
          f"and says why: {child.stderr!r}")

print(f"{failures} failed")
sys.exit(1 if failures else 0)
