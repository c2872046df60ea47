#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the first instructions of a program (ZEPLORN.COM, ZEPCHECK.COM) on
an emulated 8086, 286 and 386, each in a block of memory large enough and
in one too small, and checks that:
  - in too small a block, each CPU prints the memory line with the need in
    kilobytes and ends with the program's status for a run that cannot be
    (ZEPLORN's 1, ZEPCHECK's 2: neither a file's verdict);
  - in a large enough block, the older two print the CPU line and end with
    that status, and the 386 reaches the 32-bit start-up with FLAGS as they
    were and the stack at the linker script's top;
  - nothing is ever written past the block DOS gave, although the stack
    starts, as DOSBox starts it, at the top of the 64 KiB segment.

The emulator knows only the 8086's own instructions, and only those the
check is made of: any other byte it meets fails the test, so a 386
instruction (an operand-size prefix, a 0Fh opcode) or a 186 one before the
check is caught. The three CPUs differ only in the FLAGS bits 12 to 15
that POPF leaves:
  8086, 186  bits 12 to 15 always set
  286        bits 12 to 15 always clear in real mode
  386        bits 12 to 14 as written, bit 15 clear

  cpu_check_test.py PROGRAM.COM PROGRAM_ELF NAME STATUS
"""
import subprocess
import sys

REGISTERS16 = ["ax", "cx", "dx", "bx", "sp", "bp", "si", "di"]
CARRY_FLAG = 0x01
ZERO_FLAG = 0x40
SEGMENT = 0x1000  # where DOS loaded the program, in paragraphs


class Stop(Exception):
    pass


class Cpu:
    def __init__(self, kind, image, paragraphs):
        self.kind = kind
        self.memory = bytearray(0x10000)
        self.memory[0x100:0x100 + len(image)] = image
        # The prefix's word at offset 2: the segment past the block.
        self.memory[2:4] = (SEGMENT + paragraphs).to_bytes(2, "little")
        self.block_end = paragraphs * 16
        self.stray_writes = []
        self.r = dict.fromkeys(REGISTERS16, 0)
        self.r["sp"] = 0xFFFE
        self.ip = 0x100
        self.flags = self.popf_filter(0x0202)
        self.output = ""
        self.status = None

    def popf_filter(self, value):
        value = (value | 0x0002) & ~0x0028 & 0xFFFF
        if self.kind == "8086":
            return value | 0xF000
        if self.kind == "286":
            return value & 0x0FFF
        return value & 0x7FFF

    def fetch8(self):
        byte = self.memory[self.ip]
        self.ip = (self.ip + 1) & 0xFFFF
        return byte

    def fetch16(self):
        return self.fetch8() | (self.fetch8() << 8)

    def write16(self, address, value):
        if address + 2 > self.block_end:
            self.stray_writes.append(address)
        self.memory[address] = value & 0xFF
        self.memory[address + 1] = value >> 8

    def push(self, value):
        self.r["sp"] = (self.r["sp"] - 2) & 0xFFFF
        self.write16(self.r["sp"], value)

    def pop(self):
        value = self.memory[self.r["sp"]] | (self.memory[self.r["sp"] + 1] << 8)
        self.r["sp"] = (self.r["sp"] + 2) & 0xFFFF
        return value

    def logic(self, result):
        """Sets the flags of AND, OR, TEST and ADD, and of SUB and CMP
        (a borrow is a negative result), as far as the check reads them."""
        self.flags &= ~(ZERO_FLAG | 0x0080 | CARRY_FLAG | 0x0800)
        if result & 0xFFFF == 0:
            self.flags |= ZERO_FLAG
        if result & 0x8000:
            self.flags |= 0x0080
        if result < 0 or result > 0xFFFF:
            self.flags |= CARRY_FLAG
        return result & 0xFFFF

    def register_operand(self):
        """The two registers of a ModR/M byte that names no memory."""
        at = self.ip - 1
        modrm = self.fetch8()
        if modrm >> 6 != 3:
            raise AssertionError(f"{at:04X}: an operand in memory")
        return (modrm >> 3) & 7, REGISTERS16[modrm & 7]

    def jump_short(self, taken):
        offset = self.fetch8()
        if taken:
            self.ip = (self.ip + offset - (0x100 if offset & 0x80 else 0)) & 0xFFFF

    def int21(self):
        function = self.r["ax"] >> 8
        if function == 0x09:
            address = self.r["dx"]
            while self.memory[address] != ord("$"):
                self.output += chr(self.memory[address])
                address += 1
        elif function == 0x4C:
            self.status = self.r["ax"] & 0xFF
            raise Stop()
        else:
            raise AssertionError(f"INT 21h function {function:02X}h")

    def step(self):
        at = self.ip
        op = self.fetch8()
        r = self.r
        if op == 0x9C:
            self.push(self.flags)
        elif op == 0x9D:
            self.flags = self.popf_filter(self.pop())
        elif 0x50 <= op <= 0x57:
            self.push(r[REGISTERS16[op - 0x50]])
        elif 0x58 <= op <= 0x5F:
            r[REGISTERS16[op - 0x58]] = self.pop()
        elif op == 0x8B and self.memory[self.ip] == 0x16:  # MOV DX, [disp16]
            self.fetch8()
            address = self.fetch16()
            r["dx"] = self.memory[address] | (self.memory[address + 1] << 8)
        elif op in (0x89, 0x8B):
            reg, rm = self.register_operand()
            if op == 0x89:
                r[rm] = r[REGISTERS16[reg]]
            else:
                r[REGISTERS16[reg]] = r[rm]
        elif op == 0x8C and self.memory[self.ip] == 0xC8:  # MOV AX, CS
            self.fetch8()
            r["ax"] = SEGMENT
        elif op == 0x29:  # SUB reg16 from reg16
            reg, rm = self.register_operand()
            r[rm] = self.logic(r[rm] - r[REGISTERS16[reg]])
        elif op == 0x81:
            reg, rm = self.register_operand()
            if reg != 7:
                raise AssertionError(f"{at:04X}: 81h /{reg} is not CMP")
            self.logic(r[rm] - self.fetch16())
        elif op == 0xF6:
            reg, rm = self.register_operand()
            if reg != 6 or rm != "bx":
                raise AssertionError(f"{at:04X}: F6h /{reg} {rm} is not DIV BL")
            divisor = r["bx"] & 0xFF
            r["ax"] = ((r["ax"] % divisor) << 8) | (r["ax"] // divisor)
        elif op == 0x05:
            r["ax"] = self.logic(r["ax"] + self.fetch16())
        elif op == 0xA3:
            self.write16(self.fetch16(), r["ax"])
        elif op == 0x25:
            r["ax"] = self.logic(r["ax"] & self.fetch16())
        elif op == 0x0D:
            r["ax"] = self.logic(r["ax"] | self.fetch16())
        elif op == 0x3D:
            self.logic(r["ax"] - self.fetch16())
        elif op == 0xA9:
            self.logic(r["ax"] & self.fetch16())
        elif op == 0x72:
            self.jump_short(self.flags & CARRY_FLAG)
        elif op == 0x74:
            self.jump_short(self.flags & ZERO_FLAG)
        elif op == 0x75:
            self.jump_short(not self.flags & ZERO_FLAG)
        elif op == 0xEB:
            self.jump_short(True)
        elif 0xB8 <= op <= 0xBF:
            r[REGISTERS16[op - 0xB8]] = self.fetch16()
        elif 0xB0 <= op <= 0xB7:
            value = self.fetch8()
            name = REGISTERS16[(op - 0xB0) & 3]
            shift = 8 if op >= 0xB4 else 0
            r[name] = (r[name] & ~(0xFF << shift) & 0xFFFF) | (value << shift)
        elif op == 0xCD and self.fetch8() == 0x21:
            # The interrupt's own pushes land on the stack as on a CPU.
            for value in (self.flags, SEGMENT, self.ip):
                self.push(value)
            self.int21()
        else:
            raise AssertionError(f"{at:04X}: byte {op:02X}h is not an 8086 instruction of the check")


def run(kind, image, paragraphs, entry_386):
    cpu = Cpu(kind, image, paragraphs)
    start_flags = cpu.flags
    try:
        for _ in range(1000):
            if cpu.ip == entry_386:
                return cpu, start_flags, True
            cpu.step()
        raise AssertionError("no end after 1,000 instructions")
    except Stop:
        return cpu, start_flags, False


def main():
    com, elf, name, status = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    cpu_line = f"{name} needs a 386 or later.\r\n"
    image = open(com, "rb").read()
    symbols = subprocess.run(["nm", elf], check=True, capture_output=True, text=True).stdout
    addresses = {line.split()[-1]: int(line.split()[0], 16) for line in symbols.splitlines()}
    if "cpu_is_386" not in addresses:
        sys.exit("FAIL: the program has no cpu_is_386, where the 32-bit start-up begins")
    entry_386, stack_top = addresses["cpu_is_386"], addresses["__stack_top"]
    # The need: from the prefix to the stack's top.
    need = (stack_top + 15) // 16
    memory_line = f"{name} needs {(stack_top + 1023) // 1024} KB of free memory.\r\n"
    failures = 0
    for paragraphs, room in ((0x1000, "64 KiB"), (need, "the need exactly"),
                             (need - 1, "a paragraph short"), (0x400, "16 KiB")):
        for kind in ("8086", "286", "386"):
            try:
                cpu, start_flags, reached_386 = run(kind, image, paragraphs, entry_386)
                assert not cpu.stray_writes, \
                    f"wrote past the block at {[hex(a) for a in cpu.stray_writes]}"
                if paragraphs < need:
                    assert not reached_386, "went on into 32-bit code"
                    assert cpu.output == memory_line, f"printed {cpu.output!r}"
                    assert cpu.status == status, f"ended with status {cpu.status}"
                elif kind == "386":
                    assert reached_386, f"ended with status {cpu.status}: {cpu.output!r}"
                    assert cpu.flags == start_flags, \
                        f"FLAGS {cpu.flags:04X}, were {start_flags:04X}"
                    assert cpu.r["sp"] == stack_top, f"the stack at {cpu.r['sp']:04X}"
                    assert cpu.output == "", f"printed {cpu.output!r}"
                else:
                    assert not reached_386, "went on into 32-bit code"
                    assert cpu.output == cpu_line, f"printed {cpu.output!r}"
                    assert cpu.status == status, f"ended with status {cpu.status}"
                print(f"PASS {kind}, {room}")
            except AssertionError as error:
                print(f"FAIL {kind}, {room}: {error}")
                failures += 1
    sys.exit(1 if failures else 0)


main()
