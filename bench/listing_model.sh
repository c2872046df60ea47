#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Costs whole listings (search, opens, reads, engine and output) of two
# builds of the tree side by side, before and after a change, on LLVM's
# models of the cores we do not have: x86-64 traced under qemu-x86_64 as
# a Haswell (AVX2, no AVX-512: the bitsliced AVX2 kernel) and costed as
# Haswell, Skylake and Zen 3; ARM64 traced as a Cortex-A72 (no SHA3), as
# qemu's `max` (EOR3) and as a Cortex-A53 (in order), costed as Cortex-A72,
# Apple A13, and Cortex-A53 and A55 (bench/trace_model.py). Two cached
# folders: 20 files of 1 B to 8 KiB (short files) and one file of 1 MiB
# (a long one). Then the check of each folder's saved listing, the same
# way. Prints the cycles a listing or a check takes in each build and
# after / before.
#
#   bench/listing_model.sh BEFORE_TREE [AFTER_TREE]
#
# Each tree's release and arm64 presets must have built zeplorn_core.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
before=$(realpath "$1")
after=$(realpath "${2:-$root}")

source "$root/bench/model.sh"
make_scratch
for side in before after; do
  tree=${!side}
  g++ -std=c++20 -O2 -static -I"$root/src" "$root/bench/listing_driver.cc" \
    "$tree/build/release/libzeplorn_core.a" -o "$work/x86-$side"
  aarch64-linux-gnu-g++ -std=c++20 -O2 -static -I"$root/src" "$root/bench/listing_driver.cc" \
    "$tree/build/arm64/libzeplorn_core.a" -o "$work/arm64-$side"
done

mkdir "$work/short" "$work/long"
python3 - "$work" <<'PY'
import os, random, sys
chance = random.Random(1991)
block = chance.randbytes(1 << 20)
for i in range(20):
    with open(os.path.join(sys.argv[1], "short", f"f{i:02d}.dat"), "wb") as out:
        out.write(block[:chance.randint(1, 8192)])
with open(os.path.join(sys.argv[1], "long", "one.bin"), "wb") as out:
    out.write(block)
PY

printf '%-12s %-8s %-6s %12s %12s %8s\n' core program files before after ratio
for machine in "${model_machines[@]}"; do
  IFS='|' read -r qemu cpu objdump triple cores program <<< "$machine"
  for folder in short long; do
    for run in listing check; do
      declare -A cycles=()
      for side in before after; do
        if [[ $run == check ]]; then
          what=(--check '*' "$work/$folder-$side.lst")
        else
          what=('*')
        fi
        while read -r core count; do
          cycles[$core,$side]=$count
        done < <(cd "$work/$folder" && python3 "$root/bench/trace_model.py" "$qemu" "$cpu" \
          "$objdump" "$triple" "$cores" 4 -- "$work/$program-$side" "${what[@]}")
      done
      for core in ${cores//,/ }; do
        printf '%-12s %-8s %-6s %12s %12s %8s\n' "$core" "$run" "$folder" \
          "${cycles[$core,before]}" "${cycles[$core,after]}" \
          "$(python3 -c "print(f'{${cycles[$core,after]} / ${cycles[$core,before]}:.3f}')")"
      done
    done
  done
done
