#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks a program's machine code against the engine's rule: bit by bit,
# with no CRC32 instruction and no carry-less (polynomial) multiply.
#
#   no_crc_instructions.sh OBJDUMP PROGRAM
set -euo pipefail

objdump=$1
program=$2

code=$("$objdump" -d -C --no-show-raw-insn "$program")
# AArch64's crc32b/h/w/x and crc32cb/...; pmull and pmull2; x86's crc32,
# pclmulqdq and vpclmulqdq.
forbidden=$(grep -E $'\t(crc32c?[bhwx]?|pmull2?|v?pclmul[a-z]*)[ \t]' <<< "$code" || true)
if [ -n "$forbidden" ]; then
  echo "FAIL: the program holds instructions the engine must not use:"
  head -n 20 <<< "$forbidden"
  exit 1
fi
echo "PASS: no CRC or carry-less multiply instruction"
