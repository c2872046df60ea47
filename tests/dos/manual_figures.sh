#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The MS-DOS manual gives each program's need for memory as the linker
# script computed it: in KB, as the program's own refusal prints it, and
# for ZEPLORN.COM in bytes too. A failure here means the manual is out of
# date, not that a program misbehaves (dos_memory_check and dos_check say
# that).
#
#   manual_figures.sh MANUAL ZEPLORN_ELF ZEPCHECK_ELF
set -euo pipefail

manual=$1
failures=0
symbol() {  # ELF NAME: the symbol's value, in decimal
  echo $((16#$(nm "$1" | awk -v name="$2" '$3 == name { print $1 }')))
}
for entry in "ZEPLORN|$2" "ZEPCHECK|$3"; do
  IFS='|' read -r name elf <<< "$entry"
  kilobytes=$(symbol "$elf" __memory_kilobytes)
  if grep -q "\"$name needs $kilobytes KB of free" "$manual"; then
    echo "PASS the manual gives $name's need, $kilobytes KB"
  else
    echo "FAIL the manual does not give $name's need, $kilobytes KB: update docs/dos/ZEPLORN.TXT"
    failures=$((failures + 1))
  fi
done
# In bytes, with a comma between thousands, as the manual writes it.
bytes=$(symbol "$2" __stack_top | sed -E ':a; s/([0-9])([0-9]{3})($|,)/\1,\2\3/; ta')
if grep -q "($bytes bytes" "$manual"; then
  echo "PASS the manual gives ZEPLORN's need in bytes, $bytes"
else
  echo "FAIL the manual does not give ZEPLORN's need in bytes, $bytes: update docs/dos/ZEPLORN.TXT"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ]
