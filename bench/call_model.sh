#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Costs whole calls of crc32_update, set-up, join and padding included,
# beside zlib's crc32 on the same bytes, on LLVM's models of the cores
# we do not have: x86-64 traced under qemu-x86_64 -cpu Haswell (AVX2, no
# AVX-512) and costed as Haswell, Skylake, Alder Lake and Zen 3; ARM64
# traced under qemu-aarch64 as a Cortex-A72 (no SHA3), as qemu's `max`
# (EOR3) and as a Cortex-A53 (in order), costed as Cortex-A72, Apple A13,
# and Cortex-A53 and A55 (bench/trace_model.py).
# Prints cycles a call and the engine's as a ratio of zlib's, for blocks
# of 1, 4, 8 and 20 KiB.
#
#   bench/call_model.sh
#
# Needs what bench/arm64_model.sh needs (Debian's arm64 zlib, fetched as
# root); builds the release and arm64 presets' libraries.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

source bench/model.sh
build_core release arm64
make_scratch
fetch_arm64_zlib

g++ -std=c++20 -O2 -static -Isrc bench/trace_driver.cc build/release/libzeplorn_core.a -lz \
  -o "$work/x86"
aarch64-linux-gnu-g++ -std=c++20 -O2 -static -Isrc -I"$work/zlib/usr/include" \
  bench/trace_driver.cc build/arm64/libzeplorn_core.a \
  "$work/zlib/usr/lib/aarch64-linux-gnu/libz.a" -o "$work/arm64"

printf '%-12s %6s %12s %12s %8s\n' core length engine zlib ratio
for machine in "${model_machines[@]}"; do
  IFS='|' read -r qemu cpu objdump triple cores program <<< "$machine"
  for length in 1024 4096 8192 20480; do
    declare -A cycles=()
    for what in engine zlib; do
      while read -r core count; do
        cycles[$core,$what]=$count
      done < <(python3 bench/trace_model.py "$qemu" "$cpu" "$objdump" "$triple" "$cores" 20 -- \
        "$work/$program" "$what" "$length")
    done
    for core in ${cores//,/ }; do
      printf '%-12s %6s %12s %12s %8s\n' "$core" "$length" "${cycles[$core,engine]}" \
        "${cycles[$core,zlib]}" \
        "$(python3 -c "print(f'{${cycles[$core,engine]} / ${cycles[$core,zlib]}:.2f}')")"
    done
  done
done
