#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Costs whole calls of a program on LLVM's models of named cores: runs it
under qemu-user with a CPU of the class modelled, logs every translated
block and every time one runs, and costs each block with llvm-mca (its
steady-state cycles, 100 iterations). The program runs twice, with CALLS
and with twice that many calls; the blocks whose counts differ are what
the added calls ran, so start-up and exit fall away. Prints the cycles a
call takes on each core.

    trace_model.py QEMU CPU OBJDUMP TRIPLE CORES CALLS -- PROGRAM ARGS...

The program takes the number of calls as its last argument (see
bench/trace_driver.cc) and is linked statically, so that the addresses
qemu logs are those objdump shows.
"""
import collections
import os
import re
import subprocess
import sys
import tempfile


def block_counts(qemu, cpu, command, log):
    """How often each block (by first address) ran, and its addresses."""
    subprocess.run([qemu, "-cpu", cpu, "-d", "in_asm,exec,nochain", "-D", log] + command,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    counts, blocks, current = collections.Counter(), {}, None
    with open(log, errors="replace") as lines:
        for line in lines:
            if line.startswith("Trace "):
                counts[int(line.split("[")[1].split("/")[1], 16)] += 1
            elif line.startswith("IN:"):
                current = []
            elif current is not None and re.match(r"^0x[0-9a-f]+:", line):
                current.append(int(line.split(":")[0], 16))
            elif current is not None and not line.strip():
                if current:
                    blocks[current[0]] = current
                current = None
    return counts, blocks


def disassembly(objdump, program):
    """Each instruction's mnemonic and operands, by address, as llvm-mca
    reads them: branch targets become one label, comments go."""
    text = {}
    listing = subprocess.run([objdump, "-d", "--no-show-raw-insn", program], check=True,
                             capture_output=True, text=True).stdout
    for line in listing.splitlines():
        body = re.match(r"^\s+([0-9a-f]+):\t(\S+)\s*(.*)$", line)
        if body:
            operands = re.sub(r"\s*(//|#\s|<).*$", "", body.group(3))
            if re.fullmatch(r"(b|bl|cbn?z|tbn?z|b\..*|j[a-z]+|call[a-z]*)", body.group(2)):
                operands = re.sub(r"(0x)?[0-9a-f]+$", "0b", operands)
            text[int(body.group(1), 16)] = f"\t{body.group(2)}\t{operands}"
    return text


def block_cycles(triple, core, lines, work):
    """llvm-mca's cycles for one run of the block, or 0 where it cannot
    read it."""
    path = os.path.join(work, "block.s")
    with open(path, "w") as out:
        out.write("0:\n" + "\n".join(lines) + "\n")
    result = subprocess.run(["llvm-mca-14", f"-mtriple={triple}", f"-mcpu={core}", "-mattr=+sha3"
                             if triple == "aarch64" else "-mattr=", "-iterations=100", path],
                            capture_output=True, text=True)
    found = re.search(r"^Total Cycles:\s+(\d+)", result.stdout, re.M)
    return int(found.group(1)) / 100 if found else 0.0


def main():
    qemu, cpu, objdump, triple, cores, calls = sys.argv[1:7]
    command = sys.argv[sys.argv.index("--") + 1:]
    calls = int(calls)
    text = disassembly(objdump, command[0])
    with tempfile.TemporaryDirectory() as work:
        log = os.path.join(work, "log")
        fewer, blocks = block_counts(qemu, cpu, command + [str(calls)], log)
        more, more_blocks = block_counts(qemu, cpu, command + [str(2 * calls)], log)
        blocks.update(more_blocks)
        added = {start: more[start] - fewer[start] for start in more
                 if more[start] != fewer[start]}
        for core in cores.split(","):
            cycles = 0.0
            for start, count in added.items():
                lines = [text[a] for a in blocks.get(start, []) if a in text]
                if lines:
                    cycles += count * block_cycles(triple, core, lines, work)
            print(f"{core} {cycles / calls:.0f}")


main()
