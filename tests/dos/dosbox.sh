# SPDX-License-Identifier: MIT
# What the MS-DOS tests share: a run of DOSBox with no screen or sound,
# under a time limit, so that a hang fails a test instead of stalling the
# run. Sourced by hole_test.sh and run_dos_tests.sh.

dos_tests=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# run_dosbox CONFIG LOG TIME_LIMIT LINE...: writes CONFIG, the tests'
# dosbox.conf with the LINEs and `exit` as its autoexec, runs DOSBox on
# it for at most TIME_LIMIT seconds with its output in LOG, and returns
# its status (124 or 137 where the limit ended it).
run_dosbox() {
  local config=$1 log=$2 time_limit=$3
  shift 3
  cp "$dos_tests/dosbox.conf" "$config"
  { echo "[autoexec]"; printf '%s\n' "$@" exit; } >> "$config"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout --kill-after=10 "$time_limit" dosbox -conf "$config" -exit > "$log" 2>&1
}
