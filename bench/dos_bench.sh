#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Compares the MS-DOS build's engine with the plain loop, in DOSBox at a
# fixed instruction rate: with `core=normal` and `cycles=fixed 60000`,
# DOSBox runs 60,000 instructions per emulated millisecond and keeps
# emulated time to real time, so a run's wall time is proportional to the
# instructions it executed (on a host fast enough to keep up). It lists a
# 1 MiB file with ZEPLORN.COM and with ZEPPLAIN.COM (the same listing on
# the plain loop), subtracts a run that lists nothing (DOSBox's start and
# the listing's own work), and prints each one's time and their ratio. The
# fastest of `runs` tries counts. Times are DOSBox's, not a real 386's: at
# 60,000 instructions a millisecond, roughly a 386 at 33 MHz doing about
# two cycles an instruction. Given a build from before a change, it also
# lists the file with that build's ZEPLORN.COM, in turn with this one's,
# and prints their ratio.
#
#   bench/dos_bench.sh [build/dos] [runs] [before/build/dos]
set -euo pipefail

build=$(realpath "${1:-build/dos}")
runs=${2:-3}
before=${3:+$(realpath "$3")}
cmake --build "$build" --target zeplorn zeplorn_plain > /dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/c"
cp "$build/ZEPLORN.COM" "$build/ZEPPLAIN.COM" "$work/c/"
[ -n "$before" ] && cp "$before/ZEPLORN.COM" "$work/c/ZEPOLD.COM"
head -c $((1 << 20)) < <(yes zeplorn) > "$work/c/ONE.BIN"

# Seconds of wall time of one DOSBox run of `command`, output discarded.
time_run() {  # COMMAND
  cat > "$work/dosbox.conf" <<CONF
[sdl]
output=surface
[cpu]
core=normal
cycles=fixed 60000
[mixer]
nosound=true
[speaker]
pcspeaker=false
[autoexec]
mount c "$work/c"
c:
$1 > NUL
exit
CONF
  local start end
  start=$(date +%s.%N)
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout 300 dosbox -conf "$work/dosbox.conf" -exit > /dev/null 2>&1
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

# The fastest of `runs` runs of `command`.
fastest_run() {  # COMMAND
  local best="" time
  for _ in $(seq "$runs"); do
    time=$(time_run "$1")
    if [ -z "$best" ] || [ "$(echo "$time < $best" | bc -l)" = 1 ]; then best=$time; fi
  done
  echo "$best"
}

nothing=$(fastest_run "ZEPLORN NONE.XYZ")
carry=$(fastest_run "ZEPLORN ONE.BIN")
plain=$(fastest_run "ZEPPLAIN ONE.BIN")
printf 'listing nothing:                 %6.2f s\n' "$nothing"
printf '1 MiB, ZEPLORN.COM (carry path): %6.2f s of checksum and reading\n' \
  "$(echo "$carry - $nothing" | bc -l)"
printf '1 MiB, ZEPPLAIN.COM (plain loop): %5.2f s of checksum and reading\n' \
  "$(echo "$plain - $nothing" | bc -l)"
printf 'ratio, carry path to plain loop: %6.2f\n' \
  "$(echo "($carry - $nothing) / ($plain - $nothing)" | bc -l)"
if [ -n "$before" ]; then
  # In turn, so that both builds meet the same host.
  old="" new=""
  for _ in $(seq "$runs"); do
    time=$(time_run "ZEPOLD ONE.BIN")
    if [ -z "$old" ] || [ "$(echo "$time < $old" | bc -l)" = 1 ]; then old=$time; fi
    time=$(time_run "ZEPLORN ONE.BIN")
    if [ -z "$new" ] || [ "$(echo "$time < $new" | bc -l)" = 1 ]; then new=$time; fi
  done
  printf '1 MiB of checksum and reading, before: %5.2f s, after: %5.2f s, after / before: %5.3f\n' \
    "$(echo "$old - $nothing" | bc -l)" "$(echo "$new - $nothing" | bc -l)" \
    "$(echo "($new - $nothing) / ($old - $nothing)" | bc -l)"
fi
