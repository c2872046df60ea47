#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the engine's choice test on this machine's CPU, expecting the kernels
# that docs/engine.md says such a CPU runs, each with the fewest bytes it
# takes, told from the features the system lists for it: a wrong choice
# leaves every checksum right and the program slower.
#
#   engine_on_this_cpu.sh UNIT_TESTS
set -euo pipefail

features=" $(grep -m1 -E '^(flags|Features)' /proc/cpuinfo | cut -d: -f2) "
has() {
  local feature
  for feature; do [[ $features == *" $feature "* ]] || return 1; done
}
case $(uname -m) in
  x86_64)
    if has avx512f avx512bw avx512dq avx512vl avx512vbmi gfni bmi2; then
      kernels="bitsliced@8192 bitsliced_avx2@64 plain@1"
    elif has avx2 bmi2; then kernels="bitsliced_avx2@64 plain@1"
    else kernels="sse2@64 plain@1"
    fi ;;
  aarch64)
    # ARM's Cortex-A53 and A55 (implementer 0x41, parts 0xd03 and 0xd05)
    # issue in order.
    if grep -m1 -A3 -E '^CPU implementer\s*: 0x41' /proc/cpuinfo | grep -qE '^CPU part\s*: 0xd0[35]'; then
      kernels="neon_interleaved@224 plain@1"
    elif has sha3; then kernels="neon_bitsliced_eor3@64 plain@1"
    else kernels="neon_bitsliced@512 neon@64 plain@1"
    fi ;;
  *)
    echo "no kernel is named for $(uname -m)"
    exit 0 ;;
esac
echo "this CPU should run $kernels"
ZEPLORN_EXPECTED_KERNELS=$kernels exec "$1" --gtest_filter='EngineChoice.*'
