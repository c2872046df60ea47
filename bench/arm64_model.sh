#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Costs the ARM64 engine's kernels, and zlib's crc32 as Debian builds it
# for arm64, on LLVM's models of three cores (llvm-mca), in cycles per
# byte of their steady-state loops: an emulator's wall time is no CPU's.
#
#   bench/arm64_model.sh
#
# Builds the arm64 preset's library (its objects are what ships), fetches
# Debian's arm64 zlib1g-dev into a scratch folder (bench/model.sh), takes each
# kernel's main loop from the disassembly as one iteration runs it, and
# runs llvm-mca on it, 200 iterations.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

source bench/model.sh
build_core arm64
make_scratch
fetch_arm64_zlib
(cd "$work" && ar x zlib/usr/lib/aarch64-linux-gnu/libz.a crc32.o)

objects=build/arm64/CMakeFiles
# Each kernel: its name, object, function, bytes one iteration of its main
# loop folds, the trip count of each loop inside that one, in order, and
# an instruction the loop holds, where the function has other loops
# (bench/main_loop.py takes the loop from the disassembly).
#   bitsliced  128 lanes of a 16-byte window; bitsliced-eor3 the same
#              with the SHA3 extension's EOR3, which of the three cores
#              only the Apple A13 has
#   lanes      16 lanes (4 vectors of 4) of one 4-byte word; its 32 steps
#              a word run as 5 rounds of 6 steps, and 2 more
#   interleaved 128 lanes of one 4-byte word of every 512 bytes, the kernel
#              of the cores that issue in order (Cortex-A53, A55)
#   zlib       5 braids of 8-byte words (N = 5, W = 8 in zlib's crc32.c),
#              the fifth loaded from 32 bytes on
kernels=(
  "bitsliced|$objects/zeplorn_core.dir/src/checksum/crc32_bitsliced_neon.cc.o|crc32_bitsliced_neon|2048||"
  "bitsliced-eor3|$objects/crc32_bitsliced_neon_eor3.dir/src/checksum/crc32_bitsliced_neon.cc.o|crc32_bitsliced_neon_eor3|2048||"
  "lanes|$objects/crc32_lanes_neon.dir/src/checksum/crc32_lanes.cc.o|crc32_lanes_neon|64|5|"
  "interleaved|$objects/zeplorn_core.dir/src/checksum/crc32_interleaved_neon.cc.o|crc32_interleaved_neon_rounds|512||"
  "zlib|$work/crc32.o|crc32_z|40||ldr\tx[0-9]+, \[x[0-9]+, #32\]"
)
cores=(cortex-a72 apple-a13 cortex-a53 cortex-a55)

# EOR3 only where the core has SHA3.
skips() { [[ $1 == *eor3 && $2 != apple-a13 ]]; }

model_loops aarch64-linux-gnu-objdump aarch64 200 bitsliced bitsliced-eor3 lanes interleaved
