#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Costs the x86-64 engine's AVX2 kernel, and zlib's crc32 as Debian
# builds it, on LLVM's models of four cores (llvm-mca), in cycles per byte
# of their steady-state loops: the CPUs most users have (AVX2 without
# AVX-512) are not this machine, and an emulator's wall time is no CPU's.
#
#   bench/x86_model.sh
#
# Builds the release preset's library (its objects are what ships), takes
# zlib's crc32.o from Debian's libz.a, takes each kernel's main loop from
# the disassembly as one iteration runs it (bench/main_loop.py), and runs
# llvm-mca on it, 100 iterations. The loop alone: a call's set-up and the
# join of its lanes come on top (docs/performance.md gives them timed).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

source bench/model.sh
build_core release
make_scratch
(cd "$work" && ar x /usr/lib/x86_64-linux-gnu/libz.a crc32.o)

objects=build/release/CMakeFiles
# Each kernel: its name, object, function, bytes one iteration of its main
# loop folds, the trip count of each loop inside that one, and an
# instruction the loop holds, where the function has other loops.
#   bitsliced-avx2  256 lanes of an 8-byte window; the 8 groups' rows are
#                   a loop inside
#   zlib            5 braids of 8-byte words, the fifth loaded from 32
#                   bytes on
kernels=(
  "bitsliced-avx2|$objects/crc32_bitsliced_avx2.dir/src/checksum/crc32_bitsliced_avx2.cc.o|crc32_bitsliced_avx2|2048|8|"
  "zlib|$work/crc32.o|crc32_z|40||mov\t0x20\\("
)
cores=(haswell skylake alderlake znver3)

model_loops objdump x86_64 100 bitsliced-avx2
