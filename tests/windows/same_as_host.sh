#!/usr/bin/env bash
# Lists one folder of files with fixed times with the host's build and with
# zeplorn.exe under Wine, and checks that the file lines are the same as a
# set (each system decides the order), every Windows line ending in CR LF.
# Runs once in UTC and once in a zone with daylight saving time, whose
# offset each date must get as it stood then.
#
#   same_as_host.sh HOST_ZEPLORN WORK_FOLDER WINE_COMMAND... ZEPLORN_EXE
set -euo pipefail

host_program=$1
work=$2
shift 2
windows_program=("$@")

rm -rf "$work"
mkdir -p "$work/files"
cd "$work/files"
make_file() {  # NAME CONTENTS UTC_TIME
  printf '%s' "$2" > "$1"
  touch -d "$3 UTC" "$1"
}
make_file ABC.TXT abc '1991-03-15 14:05:30'
make_file lower.txt 'lower case' '2024-01-15 08:00:00'
make_file summer.dat 'summer' '2024-07-01 12:34:56'
make_file .dotted 'dot' '1999-12-31 23:59:58'
make_file EMPTY '' '1980-01-01 00:00:00'
make_file 'ünïcödé.txt' 'utf-8' '2030-06-15 10:00:00'
head -c 40960 < <(yes zeplorn) > BLOCKS.BIN
touch -d '2010-10-10 10:10:10 UTC' BLOCKS.BIN
mkdir folder.txt

failures=0
for zone in UTC Europe/Berlin; do
  host_lines=$(TZ=$zone "$host_program" '*' | tail -n +3 | sort)
  windows_output=$(TZ=$zone "${windows_program[@]}" '*' | tail -n +3; echo end)
  if grep -q $'[^\r]$' <<< "${windows_output%end}"; then
    echo "FAIL ($zone): a Windows line does not end in CR LF"
    failures=$((failures + 1))
  fi
  windows_lines=$(tr -d '\r' <<< "${windows_output%end}" | sed '/^$/d' | sort)
  if ! diff <(echo "$host_lines") <(echo "$windows_lines"); then
    echo "FAIL ($zone): the file lines differ (< host, > Windows)"
    failures=$((failures + 1))
  fi
done
echo "$((2 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
