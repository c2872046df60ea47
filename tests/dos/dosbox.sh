# SPDX-License-Identifier: MIT
# What the MS-DOS tests share: a run of DOSBox with no screen or sound,
# under a time limit, so that a hang fails a test instead of stalling the
# run; and the fixtures' files. Sourced by hole_test.sh, run_dos_tests.sh
# and check_test.sh.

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

# make_file NAME CONTENTS [TIME]: a fixture file in the folder $files, with
# the time given (UTC where the caller sets TZ=UTC, as mtools writes the
# local time into the directory).
make_file() {
  printf '%s' "$2" > "$files/$1"
  touch -d "${3:-1991-03-15 14:05:30}" "$files/$1"
}
