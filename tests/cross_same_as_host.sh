#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Lists the folder of odd data (odd_folder.sh) with the host's build and
# with a build for another CPU of the same system, run under its emulator,
# and checks that both print the same bytes: the same search, the same
# order, the same figures. Runs in UTC and in zones with daylight saving
# time, over the whole folder, a pattern and the deep folder.
#
#   cross_same_as_host.sh [--past-4-gib] HOST_ZEPLORN WORK_FOLDER EMULATOR... ZEPLORN
#
# --past-4-gib adds a file of 4 GiB and 5 bytes, mostly a hole, in a
# folder of its own, for a build whose end-to-end tests (which hold such a
# file) do not run.
set -euo pipefail
past_4_gib=false
if [ "$1" = --past-4-gib ]; then
  past_4_gib=true
  shift
fi

# shellcheck source=odd_folder.sh
source "$(dirname "$0")/odd_folder.sh"
begin_comparison "$@"
for zone in UTC America/New_York Europe/Berlin Asia/Kolkata; do
  for pattern in '*' '*.TXT' "$deep*"; do
    checks=$((checks + 1))
    if ! diff <(TZ=$zone "$host_program" "$pattern") <(TZ=$zone "${other_program[@]}" "$pattern"); then
      echo "FAIL ($zone, $pattern): the listings differ (< host, > cross build)"
      failures=$((failures + 1))
    fi
  done
done
if $past_4_gib; then
  mkdir -p ../large
  truncate -s 4294967296 ../large/HUGE.BIN
  printf 'tail.' >> ../large/HUGE.BIN
  touch -d '2039-01-19 03:14:08 UTC' ../large/HUGE.BIN
  checks=$((checks + 1))
  if ! diff <("$host_program" '../large/*') <("${other_program[@]}" '../large/*'); then
    echo "FAIL (a file past 4 GiB): the listings differ (< host, > cross build)"
    failures=$((failures + 1))
  fi
  rm -f ../large/HUGE.BIN
fi
end_comparison
