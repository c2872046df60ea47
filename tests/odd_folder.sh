# SPDX-License-Identifier: MIT
# The folder of odd, real data that each port's build must list with the
# same file lines as the host's: sourced by the tests that compare them.
#
# begin_comparison HOST_ZEPLORN WORK_FOLDER OTHER_COMMAND... sets
# `host_program` and `other_program` (the other build, as an array with
# its emulator), makes the folder in WORK_FOLDER/files and goes there, and
# sets the counts `checks` and `failures` to 0; end_comparison reports
# them and fails where any check failed.
begin_comparison() {
  host_program=$1
  local work=$2
  shift 2
  other_program=("$@")
  make_odd_folder "$work/files"
  cd "$work/files"
  checks=0
  failures=0
}

end_comparison() {
  echo "$((checks - failures)) passed, $failures failed"
  [ "$failures" -eq 0 ]
}

# make_odd_folder FOLDER makes FOLDER and fills it; it sets `deep` to the
# path, relative to FOLDER and ending in /, of a folder in it deeper than
# 260 characters. Its files' times are in UTC.
make_odd_folder() {  # FOLDER
  rm -rf "$1"
  mkdir -p "$1"
  (cd "$1" && fill_odd_folder)
  deep=$(odd_folder_deep_path)
}

# The deep folder's path: six names of 50 letters each.
odd_folder_deep_path() {
  local part path=""
  for part in a b c d e f; do
    path+=$(printf "$part%.0s" {1..50})/
  done
  echo "$path"
}

# Fills the current folder.
fill_odd_folder() {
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
  # Long enough for every path of the engine, vector lanes and all.
  head -c 1000003 < <(yes 'odd, real data') > LONG.BIN
  touch -d '2024-03-31 01:30:00 UTC' LONG.BIN
  touch -d '2010-10-10 10:10:10 UTC' BLOCKS.BIN
  mkdir folder.txt
  # Before 2007 the United States changed clocks in April and October, from
  # 2007 on in March and November; Windows must not apply today's rule.
  make_file spring2005 'spring' '2005-03-20 12:00:00'
  make_file autumn2005 'autumn' '2005-10-31 12:00:00'
  make_file autumn2006 'later autumn' '2006-11-03 12:00:00'
  make_file spring2007 'new rules' '2007-03-20 12:00:00'
  make_file winter2024 'winter' '2024-12-01 06:30:00'
  # Past the end of a 32-bit time_t.
  make_file leap2040 'after 2038' '2040-02-29 23:59:58'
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
  # One character in two bytes, the same letter in two cases, and letters
  # of other scripts that have case.
  make_file 'é.txt' 'small e' '2024-06-01 00:00:00'
  make_file 'É.TXT' 'capital E' '2024-06-01 00:00:00'
  make_file 'σοφία.txt' 'greek' '2024-06-01 00:00:00'
  make_file 'Привет.doc' 'cyrillic' '2024-06-01 00:00:00'
  # Names that print otherwise than they are spelt, or in more or fewer
  # columns than characters: each build must show them alike.
  make_file $'e\xcc\x81t\xc3\xa9' 'decomposed' '2024-06-01 00:00:00'
  make_file $'\xed\x95\x9c\xea\xb8\x80' 'hangul' '2024-06-01 00:00:00'
  make_file $'\xe1\x84\x80\xe1\x85\xa1\xe1\x86\xa8 jamo' 'jamo' '2024-06-01 00:00:00'
  make_file $'\xef\xbc\xa1\xef\xbc\xa2' 'fullwidth' '2024-06-01 00:00:00'
  make_file $'a\xcc\x81\xcc\xa3\xcc\x88' 'stacked' '2024-06-01 00:00:00'
  make_file $'\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb' 'zwj' '2024-06-01 00:00:00'
  make_file $'rtl\xe2\x80\xaegnp.exe' 'bidi override' '2024-06-01 00:00:00'
  make_file $'iso\xe2\x81\xa6late' 'bidi isolate' '2024-06-01 00:00:00'
  make_file $'zw\xe2\x80\x8bsp' 'zero width space' '2024-06-01 00:00:00'
  make_file $'c1\xc2\x85ctl' 'C1 control' '2024-06-01 00:00:00'
  make_file $'\xef\xbb\xbfbom' 'byte order mark' '2024-06-01 00:00:00'
  make_file $'abcdefghijk\xe6\x97\xa5' 'wide at the edge' '2024-06-01 00:00:00'
  # A folder past the old limit of 260 characters, with a file that a
  # trailing dot would confuse.
  deep=$(odd_folder_deep_path)
  mkdir -p "$deep"
  make_file "${deep}deep.txt" 'deep' '2005-03-20 12:00:00'
  make_file "${deep}deep.txt." 'deeper' '2005-03-20 12:00:00'
}
