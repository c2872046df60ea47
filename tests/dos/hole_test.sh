#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs ZEPLORN.COM in DOSBox in holes of memory of several sizes, through
# HOLE.COM (hole_loader_dos.cc), and checks each: below the program's need
# it prints the one line that says so and ends with status 1; just above
# it, it lists as usual with status 0; and either way DOS's chain of
# memory blocks is whole afterwards. Each size runs in its own start of
# DOSBox under a time limit, so that a hang fails only that case. Whether
# the manual gives the figure is dos_manual_figures's to say: a failure
# here is the program's.
#
#   hole_test.sh HOLE.COM ZEPLORN.COM ZEPLORN_ELF WORK_FOLDER
set -euo pipefail

loader=$1
program=$2
program_elf=$3
work=$4
time_limit=${ZEPLORN_DOSBOX_TIME_LIMIT:-60}
source "$(dirname "$0")/dosbox.sh"

# The need, as the linker script computed it for the start-up.
need=$((16#$(nm "$program_elf" | awk '$3 == "__memory_paragraphs" { print $1 }')))
kilobytes=$((16#$(nm "$program_elf" | awk '$3 == "__memory_kilobytes" { print $1 }')))

rm -rf "$work"
mkdir -p "$work/host/FILES"
cp "$loader" "$work/host/HOLE.COM"
cp "$program" "$work/host/ZEPLORN.COM"
printf abc > "$work/host/FILES/ABC.TXT"
TZ=UTC touch -d '1991-03-15 14:05:30' "$work/host/FILES/ABC.TXT"

refusal="ZEPLORN needs $kilobytes KB of free memory."
listing="Listing for C:\\FILES\\
Name          Length      Date      Time      CRC-32
------------  ----------  --------  --------  ----------
ABC.TXT                3  03-15-91  14:05.30  0x352441C2"

# Each case: a name, the hole in paragraphs, the output wanted (refusal or
# listing, as above) and the status.
# DOS takes a few paragraphs of the hole for the program's copy of the
# environment, so a hole 1 KiB above the need leaves the program more than
# it needs, and one at the need leaves it less.
cases=(
  "16K|1024|refusal|1"
  "NEED|$need|refusal|1"
  "ABOVE|$((need + 64))|listing|0"
)

failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name paragraphs want_output want_status <<< "$entry"
  want_output=${!want_output}
  status=0
  run_dosbox "$work/$name.conf" "$work/$name.log" "$time_limit" "mount c \"$work/host\"" c: \
    "HOLE $paragraphs C:\\FILES\\*.*> C:\\$name.TXT" || status=$?
  got=$(tr -d '\r' < "$work/host/$name.TXT" 2>/dev/null || true)
  want="$want_output
STATUS $want_status
CHAIN WHOLE"
  if [ "$status" -ne 0 ]; then
    echo "FAIL $name ($paragraphs paragraphs): DOSBox did not finish within ${time_limit} s"
    failures=$((failures + 1))
  elif [ "$got" != "$want" ]; then
    echo "FAIL $name ($paragraphs paragraphs): got"
    echo "$got"
    echo "expected"
    echo "$want"
    failures=$((failures + 1))
  else
    echo "PASS $name ($paragraphs paragraphs)"
  fi
done
[ "$failures" -eq 0 ]
