#!/usr/bin/env bash
# Lists one folder of odd, real data with the host's build and with
# zeplorn.exe under Wine, and checks that the file lines are the same as a
# set (each system decides the order), every Windows line ending in CR LF.
# The folder holds names that Win32's path rules would change (trailing
# dots and blanks, with and without the sibling they would become; names
# reserved for devices), names outside ASCII, and a folder deeper than 260
# characters; its dates straddle the changes of daylight saving rules.
# Runs in UTC and in two zones with daylight saving time, whose offset
# each date must get as it stood then.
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
head -c 40960 < <(yes zeplorn) > BLOCKS.BIN
touch -d '2010-10-10 10:10:10 UTC' BLOCKS.BIN
mkdir folder.txt
# Before 2007 the United States changed clocks in April and October, from
# 2007 on in March and November; Windows must not apply today's rule.
make_file spring2005 'spring' '2005-03-20 12:00:00'
make_file autumn2005 'autumn' '2005-10-31 12:00:00'
make_file autumn2006 'later autumn' '2006-11-03 12:00:00'
make_file spring2007 'new rules' '2007-03-20 12:00:00'
make_file winter2024 'winter' '2024-12-01 06:30:00'
# Names the path rules would turn into another file or a device.
make_file report.txt 'eleven byte' '2024-02-29 09:08:07'
make_file 'report.txt.' 'twenty bytes of dots' '2024-02-29 09:08:07'
make_file 'report.txt ' 'twenty-eight bytes, a blank.' '2024-02-29 09:08:07'
make_file dup 'dup' '2006-06-06 06:06:06'
make_file dup. 'dup with a dot' '2006-06-06 06:06:06'
make_file alone. 'alone' '2006-06-06 06:06:06'
make_file 'blank ' 'blank' '2006-06-06 06:06:06'
for device in con.txt aux.c nul prn com1.log lpt1.txt CONIN\$; do
  make_file "$device" "not the device $device" '2007-01-02 03:04:05'
done
# Latin-1, CJK and emoji, spelt in UTF-8.
make_file 'café.txt' 'latin' '2005-07-14 12:00:00'
make_file 'Ærøskøbing' 'latin' '2005-07-14 12:00:00'
make_file '漢字.txt' 'cjk' '2024-06-01 00:00:00'
make_file '😀 smile.bin' 'emoji' '2024-06-01 00:00:00'
# A folder past the old limit of 260 characters, with a file that a
# trailing dot would confuse.
deep=""
for part in a b c d e f; do
  deep+=$(printf "$part%.0s" {1..50})/
done
mkdir -p "$deep"
make_file "${deep}deep.txt" 'deep' '2005-03-20 12:00:00'
make_file "${deep}deep.txt." 'deeper' '2005-03-20 12:00:00'

failures=0
checks=0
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
  windows_output=$(TZ=$1 "${windows_program[@]}" "$2"; echo end)
  if grep -q $'[^\r]$' <<< "${windows_output%end}"; then
    echo "FAIL ($1, $2): a Windows line does not end in CR LF"
    failures=$((failures + 1))
  elif ! diff <(echo "$host_lines") <(file_lines "$1" <<< "${windows_output%end}"); then
    echo "FAIL ($1, $2): the file lines differ (< host, > Windows)"
    failures=$((failures + 1))
  fi
}
for zone in UTC America/New_York Europe/Berlin; do
  compare "$zone" '*'
  compare "$zone" "$deep*"
done
echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
