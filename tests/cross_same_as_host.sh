#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Lists the folder of odd data (odd_folder.sh) with the host's build and
# with a build for another CPU of the same system, run under its emulator,
# and checks that both print the same bytes: the same search, the same
# order, the same figures. Runs in UTC and in zones with daylight saving
# time, over the whole folder, a pattern and the deep folder.
#
#   cross_same_as_host.sh HOST_ZEPLORN WORK_FOLDER EMULATOR... ZEPLORN
set -euo pipefail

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
end_comparison
