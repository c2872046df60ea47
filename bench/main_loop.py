#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes, as assembly for llvm-mca, what one iteration of a function's
main loop runs: the loop is the widest one that holds as many loops as
trip counts are given, and an instruction that matches PATTERN when one
is given; each loop inside it runs its given number of times; forward
branches are taken as not taken. Reads `objdump -d -C --no-show-raw-insn`
on standard input, of ARM64 or x86-64 code (AT&T syntax).

    main_loop.py FUNCTION [TRIPS,...] [PATTERN] < disassembly > loop.s
"""
import re
import sys

# ARM64's branches, and x86's jumps (jmp, jne, jb, ...).
BRANCHES = ("b", "cbz", "cbnz", "tbz", "tbnz")


def is_branch(mnemonic):
    return mnemonic in BRANCHES or mnemonic.startswith("b.") or re.fullmatch(r"j[a-z]+", mnemonic)


def instructions(lines, function):
    """(address, mnemonic, operands) of every instruction of `function`."""
    code, inside = [], False
    for line in lines:
        head = re.match(r"^[0-9a-f]+ <(.*)>:$", line)
        if head:
            inside = head.group(1) == function or head.group(1).startswith(function + "(")
            continue
        body = re.match(r"^\s+([0-9a-f]+):\t(\S+)\s*(.*)$", line)
        if inside and body:
            code.append((int(body.group(1), 16), body.group(2), body.group(3)))
    return code


def target(mnemonic, operands):
    """Where a branch goes, or None for any other instruction."""
    if is_branch(mnemonic):
        address = re.search(r"\b([0-9a-f]+) <", operands)
        if address:
            return int(address.group(1), 16)
    return None


def loops_inside(body):
    """(first, last) address of every loop wholly inside `body`, but itself."""
    first = body[0][0]
    return [(target(m, o), a) for a, m, o in body[:-1]
            if target(m, o) is not None and first <= target(m, o) < a]


def main():
    function = sys.argv[1]
    trips = [int(t) for t in (sys.argv[2] if len(sys.argv) > 2 else "").split(",") if t]
    pattern = sys.argv[3] if len(sys.argv) > 3 else ""
    code = instructions(sys.stdin, function)
    chosen = None
    for a, m, o in code:
        start = target(m, o)
        if start is None or start >= a:
            continue
        body = [(a2, m2, o2) for a2, m2, o2 in code if start <= a2 <= a]
        if len(loops_inside(body)) != len(trips):
            continue
        if pattern and not any(re.search(pattern, f"{m2}\t{o2}") for _, m2, o2 in body):
            continue
        if chosen is None or len(body) > len(chosen):
            chosen = body
    if chosen is None:
        sys.exit(f"no loop in {function} with {len(trips)} loops inside and {pattern!r}")
    run = []
    for a, m, o in chosen:
        run.append((m, o))
        for (first, last), count in zip(loops_inside(chosen), trips):
            if a == last:
                run.extend([(m2, o2) for a2, m2, o2 in chosen if first <= a2 <= last] * (count - 1))
    for mnemonic, operands in run:
        # Comments: ARM64's after //, x86's after "# " (ARM64's immediates
        # are #32, x86's $32).
        operands = re.sub(r"\s*(//|#\s).*$", "", operands)
        operands = re.sub(r"\b[0-9a-f]+ <[^>]*>", "0b", operands)
        print(f"\t{mnemonic}\t{operands}")
    # The label every branch names: llvm-mca never takes one.
    print("0:")


main()
