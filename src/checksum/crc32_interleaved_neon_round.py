#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes crc32_interleaved_neon_round.inc, the rounds of the interleaved
kernel (crc32_interleaved_neon.cc) scheduled for the cores that issue in
order, to standard output:

    crc32_interleaved_neon_round.py > crc32_interleaved_neon_round.inc

An in-order core issues each instruction only once its operands are
ready, so a round is worth what its order is. GCC's order of the same
round left the Cortex-A53 waiting a third of its cycles and spilled
registers; here a list scheduler of that core's issue, as LLVM models
it, orders one round and gives each result a register as it issues, so
that nothing is spilled or copied.
"""

POLYNOMIAL = 0xEDB88320
ROUND_BYTES = 512
LANE_GROUPS = 8  # of 16 lanes, the 16 bytes of a plane
SUMS_BYTES = 8 * 16 * 16  # four_russians: [group][m], 16 bytes each
SCRATCH = 2 * SUMS_BYTES  # where a round's bytes wait for their transpose

# The Cortex-A53 in LLVM's model: a vector operation's result is ready 6
# cycles after it issues, a load's 4 and a structure load's 8, and so is
# the address it leaves for the next. One vector instruction issues a
# cycle, whether it computes, loads or stores; a structure load holds the
# issue 2 cycles and the memory pipe 5, so that only computing goes on
# beside it.
LATENCY = {"alu": 6, "load": 4, "ld4": 8, "store": 1}
ISSUE_CYCLES = {"alu": 1, "load": 1, "ld4": 2, "store": 1}
MEMORY_CYCLES = {"alu": 0, "load": 1, "ld4": 5, "store": 1}
# v30 and v31 hold the transpose's masks; every other register is the
# scheduler's.
REGISTERS = 30
# The registers kept for the ops next in order, and how many those are.
RESERVE, OLDEST = 6, 8
# How far past the first op not yet issued the scheduler may look.
WINDOW = 96


def times_x(value):
    """value times x mod P, in the register's reflected order (bit i the
    coefficient of x^(31 - i)), as crc32_step; the kernel's source checks
    the multipliers below against its own arithmetic when it is built."""
    return (value >> 1) ^ (POLYNOMIAL if value & 1 else 0)


def multiplier_columns(constant):
    """Column j: the constant times x^(31 - j)."""
    columns, column = [0] * 32, constant
    for j in range(31, -1, -1):
        columns[j] = column
        column = times_x(column)
    return columns


def x_to_the(power):
    value = 0x80000000
    for _ in range(power):
        value = times_x(value)
    return value


def picks(constant):
    """picks[i][g]: the sum of group g's planes that new plane i takes,
    as the mask m of the four planes 4g + t it adds (0 for none)."""
    columns = multiplier_columns(constant)
    return [[sum(((columns[4 * g + t] >> i) & 1) << t for t in range(4)) for g in range(8)]
            for i in range(32)]


class Op:
    def __init__(self, kind, text, sources=(), results=1, tied=None, after=()):
        self.kind, self.text = kind, text
        self.sources = list(sources)
        self.results = [Value() for _ in range(results)]
        self.tied = tied  # index of the source whose register the result takes
        self.after = list(after)  # ops that must issue first: stores before their loads
        self.index = None


class Value:
    def __init__(self):
        self.users, self.register, self.ready = [], None, None


class Graph:
    def __init__(self):
        self.ops = []

    def op(self, kind, text, sources=(), **options):
        op = Op(kind, text, sources, **options)
        op.index = len(self.ops)
        self.ops.append(op)
        for source in op.sources:
            source.users.append(op)
        return op

    def alu(self, text, *sources, tied=None):
        return self.op("alu", text, sources, tied=tied).results[0]

    def load(self, base, offset, after=()):
        return self.op("load", f"ldr q{{0}}, [{base}, #{offset}]", after=after).results[0]

    def store_pair(self, base, offset, first, second):
        return self.op("store", f"stp q{{0}}, q{{1}}, [{base}, #{offset}]", (first, second),
                       results=0)


def transpose(round_, loads_of):
    """Bit j of byte k of v[G] to bit G of byte k of v[j], for the eight
    vectors loads_of(G) gives, as transpose_bits does. The nibbles' swap
    takes each low vector twice: a second load costs what a copy would."""
    v = [None] * 8
    for g in range(4):
        low, low_copy, high = loads_of(g), loads_of(g), loads_of(g + 4)
        v[g] = round_.alu("sli v{0}.16b, v{2}.16b, #4", low, high, tied=0)
        v[g + 4] = round_.alu("sri v{0}.16b, v{2}.16b, #4", high, low_copy, tied=0)
    for shift, mask, firsts in ((2, "v30", (0, 1, 4, 5)), (1, "v31", (0, 2, 4, 6))):
        for g in firsts:
            a, b = v[g], v[g + shift]
            down = round_.alu(f"ushr v{{0}}.16b, v{{1}}.16b, #{shift}", a)
            up = round_.alu(f"shl v{{0}}.16b, v{{1}}.16b, #{shift}", b)
            v[g] = round_.alu(f"bit v{{0}}.16b, v{{2}}.16b, {mask}.16b", a, up, tied=0)
            v[g + shift] = round_.alu(f"bif v{{0}}.16b, v{{2}}.16b, {mask}.16b", b, down, tied=0)
    return v


def xor_all(round_, terms):
    """The XOR of `terms`, as a tree whose first levels are the loads."""
    terms = list(terms)
    while len(terms) > 1:
        terms = [round_.alu("eor v{0}.16b, v{1}.16b, v{2}.16b", terms[k], terms[k + 1])
                 if k + 1 < len(terms) else terms[k] for k in range(0, len(terms), 2)]
    return terms[0]


def store_sums(round_, planes, group):
    """Group `group`'s 15 sums of its four new planes, into the sums being
    written: in pairs, slot 0 (never read) taking the first plane again."""
    s = {1 << t: planes[t] for t in range(4)}
    eor = lambda a, b: round_.alu("eor v{0}.16b, v{1}.16b, v{2}.16b", a, b)
    for m in (3, 5, 6, 9, 10, 12):
        low = m & -m
        s[m] = eor(s[low], s[m - low])
    s[7], s[11], s[13], s[14] = eor(s[3], s[4]), eor(s[3], s[8]), eor(s[5], s[8]), eor(s[6], s[8])
    s[15] = eor(s[3], s[12])
    s[0] = s[1]
    for m in range(0, 16, 2):
        round_.store_pair("x4", 256 * group + 16 * m - 1024, s[m], s[m + 1])


def build_round(constant):
    round_ = Graph()
    table = picks(constant)
    # The round's bytes, by structure loads, to the scratch area as
    # scratch[p][G]: byte p of the words of lanes 16G to 16G + 15.
    stores = {}
    for group in range(LANE_GROUPS):
        loaded = round_.op("ld4", "ld4 {{v{0}.16b, v{1}.16b, v{2}.16b, v{3}.16b}}, [x1], #64",
                           results=4).results
        for p in (0, 2):
            stores[(p, group)] = round_.store_pair("x5", 16 * (4 * group + p), loaded[p],
                                                   loaded[p + 1])
    for p in range(4):
        words = transpose(round_, lambda group: round_.load(
            "x5", 16 * (4 * group + p), after=[stores[(p & 2, group)]]))
        planes = []
        for k in range(8):
            i = 8 * p + k
            terms = [round_.load("x3", 256 * g + 16 * m) for g, m in enumerate(table[i]) if m]
            planes.append(round_.alu("eor v{0}.16b, v{1}.16b, v{2}.16b",
                                     xor_all(round_, terms), words[k]))
        store_sums(round_, planes[:4], 2 * p)
        store_sums(round_, planes[4:], 2 * p + 1)
    return round_


class Schedule:
    """Issues the round's ops in order of readiness, as the core would,
    and gives each result a register when it issues."""

    def __init__(self, round_):
        self.round = round_
        self.order, self.cycles = [], 0
        self.free = set(range(REGISTERS))

    def ready(self, op, cycle):
        if any(source.ready is None or source.ready > cycle for source in op.sources):
            return False
        if any(before.index not in self.issued for before in op.after):
            return False
        if op.kind == "ld4" and self.address_ready > cycle:
            return False
        if MEMORY_CYCLES[op.kind] and self.memory_free > cycle:
            return False
        if op.tied is not None:  # its register is taken over: no one else may read it later
            tied = op.sources[op.tied]
            if any(user is not op and user.index not in self.issued for user in tied.users):
                return False
        return True

    def registers_for(self, op):
        """The registers op's results take, or None where there are none
        free (the ld4's four in a row)."""
        if not op.results:
            return []
        if op.tied is not None:
            return [op.sources[op.tied].register]
        if op.kind == "ld4":
            for first in range(REGISTERS - 3):
                if all(first + k in self.free for k in range(4)):
                    return [first + k for k in range(4)]
            return None
        if not self.free:
            return None
        return [max(self.free)]

    def release(self, op):
        for source in op.sources:
            if all(user.index in self.issued for user in source.users):
                if source.register in self.free:
                    continue
                if op.tied is not None and source is op.sources[op.tied]:
                    continue
                self.free.add(source.register)

    def run(self):
        pending = list(self.round.ops)
        self.issued = set()
        self.address_ready = self.memory_free = cycle = 0
        while pending:
            for place, op in enumerate(list(pending[:WINDOW])):
                if not self.ready(op, cycle):
                    continue
                registers = self.registers_for(op)
                if registers is None:
                    continue
                # Only the ops next in order may take the last registers:
                # the others' users may need them to go on at all.
                taken = 0 if op.tied is not None else len(registers)
                if place > OLDEST and len(self.free) - taken < RESERVE:
                    continue
                for value, register in zip(op.results, registers):
                    value.register = register
                    value.ready = cycle + LATENCY[op.kind]
                    self.free.discard(register)
                self.issued.add(op.index)
                self.release(op)
                self.order.append(op)
                pending.remove(op)
                if op.kind == "ld4":
                    self.address_ready = cycle + LATENCY["ld4"]
                if MEMORY_CYCLES[op.kind]:
                    self.memory_free = cycle + MEMORY_CYCLES[op.kind]
                cycle += ISSUE_CYCLES[op.kind] - 1
                break
            cycle += 1
            if cycle > 100 * len(self.round.ops):
                raise SystemExit(f"no schedule: {len(pending)} ops left, {len(self.free)} registers free")
        self.cycles = cycle
        return self

    def text(self, op):
        registers = [value.register for value in op.results] + [s.register for s in op.sources]
        return op.text.format(*registers)


def build_product(constant):
    """Every lane's register times `constant`, from the registers' sums,
    as 32 planes in a row."""
    product = Graph()
    table = picks(constant)
    for i in range(0, 32, 2):
        pair = [xor_all(product, [product.load("x3", 256 * g + 16 * m)
                                  for g, m in enumerate(table[k]) if m]) for k in (i, i + 1)]
        product.store_pair("x4", 16 * i, *pair)
    return product


def function(name, schedule, head, tail):
    """The text of a function whose body is `schedule`, between `head`
    and `tail`, keeping the vector registers the caller keeps."""
    return [
        "\t.p2align 4",
        f"\t.globl {name}",
        f"\t.hidden {name}",
        f"\t.type {name}, %function",
        f"{name}:",
        "\tstp d8, d9, [sp, #-64]!",
        "\tstp d10, d11, [sp, #16]",
        "\tstp d12, d13, [sp, #32]",
        "\tstp d14, d15, [sp, #48]",
    ] + head + ["\t" + schedule.text(op) for op in schedule.order] + tail + [
        "\tldp d10, d11, [sp, #16]",
        "\tldp d12, d13, [sp, #32]",
        "\tldp d14, d15, [sp, #48]",
        "\tldp d8, d9, [sp], #64",
        "\tret",
        f"\t.size {name}, . - {name}",
    ]


def main():
    by_round, by_y64 = x_to_the(8 * ROUND_BYTES), x_to_the(32 * 64)
    rounds = Schedule(build_round(by_round)).run()
    product = Schedule(build_product(by_y64)).run()
    lines = [
        "// SPDX-License-Identifier: MIT",
        "// Written by crc32_interleaved_neon_round.py, whose output it must stay:",
        "// the interleaved kernel's multiplications of every lane's register,",
        "// scheduled for the Cortex-A53.",
        "//",
        "//   void crc32_interleaved_neon_rounds(unsigned char* work,",
        "//                                      const unsigned char* data,",
        "//                                      std::size_t rounds);",
        "//",
        f"// Rounds, each every register times x^(8 * 512) = 0x{by_round:08X} (in the",
        f"// register's order) plus its word, in {rounds.cycles} cycles. work holds the four",
        "// Russians' sums of the registers (2 KiB), room for the next round's,",
        "// and 512 bytes for a round's bytes on their way to the transpose;",
        "// data the rounds' bytes, at least one round's. After an odd count of",
        "// rounds the registers' sums are the second 2 KiB.",
        "//",
        "//   void crc32_interleaved_neon_times_y64(const unsigned char* sums,",
        "//                                         unsigned char* planes);",
        "//",
        f"// The join's first step: every register times Y^64 = x^(32 * 64) = 0x{by_y64:08X},",
        f"// from the registers' sums to 32 planes, in {product.cycles} cycles.",
        "",
        f"constexpr std::uint32_t crc32_interleaved_neon_by_round = 0x{by_round:08X}u;",
        f"constexpr std::uint32_t crc32_interleaved_neon_by_y64 = 0x{by_y64:08X}u;",
        "",
        'asm(R"(',
        "\t.text",
    ]
    lines += function("crc32_interleaved_neon_rounds", rounds, [
        "\tmovi v30.16b, #0xcc",
        "\tmovi v31.16b, #0xaa",
        "\tmov x3, x0",
        f"\tadd x4, x0, #{SUMS_BYTES + 1024}",
        f"\tadd x5, x0, #{SCRATCH}",
        "1:",
    ], [
        "\tsub x6, x4, #1024",
        "\tadd x4, x3, #1024",
        "\tmov x3, x6",
        "\tsubs x2, x2, #1",
        "\tb.ne 1b",
    ])
    lines += function("crc32_interleaved_neon_times_y64", product, ["\tmov x3, x0", "\tmov x4, x1"], [])
    lines.append('\t.text)");')
    print("\n".join(lines))


if __name__ == "__main__":
    main()
