#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Lists one folder of odd, real data with the host's build and with
# zeplorn.exe under Wine, and checks that the file lines are the same as a
# set (each system decides the order), every Windows line ending in CR LF.
# The folder holds names that Win32's path rules would change (trailing
# dots and blanks, with and without the sibling they would become; names
# reserved for devices), names outside ASCII, and a folder deeper than 260
# characters; its dates straddle the changes of daylight saving rules.
# Runs in UTC and in two zones with daylight saving time, whose offset
# each date must get as it stood then. Patterns outside ASCII must find the
# same files on both.
#
#   same_as_host.sh HOST_ZEPLORN WORK_FOLDER WINE_COMMAND... ZEPLORN_EXE
set -euo pipefail

# shellcheck source=../odd_folder.sh
source "$(dirname "$0")/../odd_folder.sh"
begin_comparison "$@"
# The lines after the rule, sorted; CR LF made LF. Outside UTC, lines of
# the years 1980 to 2004 are left out: Windows keeps its zones' daylight
# saving rules from about 2006 on (taking the earliest for older years),
# and Wine takes today's, so such a year's offset is the system's own.
file_lines() {  # ZONE
  sed '1,/^------/d' | tr -d '\r' | sed '/^$/d' |
    if [ "$1" = UTC ]; then cat; else grep -Ev '  [0-9]{2}-[0-9]{2}-(8.|9.|0[0-4])  '; fi |
    sort
}
compare() {  # ZONE PATTERN
  checks=$((checks + 1))
  local host_lines windows_output
  host_lines=$(TZ=$1 "$host_program" "$2" | file_lines "$1")
  windows_output=$(TZ=$1 "${other_program[@]}" "$2"; echo end)
  if grep -q $'[^\r]$' <<< "${windows_output%end}"; then
    echo "FAIL ($1, $2): a Windows line does not end in CR LF"
    failures=$((failures + 1))
  elif ! diff <(echo "$host_lines" | sed '/^$/d') <(file_lines "$1" <<< "${windows_output%end}"); then
    echo "FAIL ($1, $2): the file lines differ (< host, > Windows)"
    failures=$((failures + 1))
  fi
}
for zone in UTC America/New_York Europe/Berlin; do
  compare "$zone" '*'
  compare "$zone" "$deep*"
done
# Wildcards and case over names outside ASCII: `?` is one character, and
# letters of every script match without regard to case. (Wine's search
# does not let a run of `?` before a dot match fewer, as Windows' does, so
# the `?` here match exactly.)
for pattern in '?.txt' '?rø*' 'σ?φ*' '漢?.txt' 'É*' 'CAFÉ.*' 'ΣΟΦΊΑ.*' 'привет.*' '?'; do
  compare UTC "$pattern"
done
end_comparison
