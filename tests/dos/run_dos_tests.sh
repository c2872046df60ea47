#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs ZEPLORN.COM in DOSBox against fixtures on a real FAT floppy image
# and compares each case's output and exit status with what is expected;
# runs CRCTEST.COM, the engine's checks inside DOS; and lists the same
# fixture files with the host's build, whose file lines must be the same.
#
#   run_dos_tests.sh ZEPLORN.COM CRCTEST.COM HOST_ZEPLORN WORK_FOLDER
#
# All cases run in one start of DOSBox, from one batch file, under a time
# limit, so that a hang fails the test rather than stalling the run. The
# cases that name devices run last, after a marker: should one hang, the
# cases before it still count, and the cases without a status show where.
set -euo pipefail

program=$1
engine_test=$2
host_program=$3
work=$4
here=$(cd "$(dirname "$0")" && pwd)
time_limit=${ZEPLORN_DOSBOX_TIME_LIMIT:-120}
source "$here/dosbox.sh"

# Each case: its name (also its output file on C:), the command tail, the
# expected exit status, and its expected output in expected/.
cases=(
  "NOARG||2|usage"
  "TWOARGS|A:*.* A:*.TXT|2|usage"
  "ROOT|A:*.*|0|root"
  "TXT|a:*.txt|0|txt"
  "THREE|A:???.*|0|three"
  "SUB|A:\\SUB\\*.*|0|sub"
  "NOMATCH|A:*.XYZ|0|nomatch"
  "MISSING|A:\\NODIR\\*.*|0|missing"
  "MANY|A:\\MANY\\*.*|0|many"
  "TREE|A:\\**\\*.C|0|tree"
  "SUBTREE|a:\\SUB\\**\\*.*|0|subtree"
)
# Devices are matched by their names in any folder, and never read: CON
# would wait for the keyboard, NUL and the printer never end. Reached
# through a path too: DOS's \DEV\ folder, and a folder and its `..`; and
# named as a folder, which holds nothing to list.
device_cases=(
  "DEVNUL|NUL|0|dev_nul"
  "DEVCON|CON|0|dev_con"
  "DEVPRN|PRN|0|dev_prn"
  "DEVLPT1|lpt1|0|dev_lpt1"
  "DEVANUL|A:\\NUL|0|dev_a_nul"
  "DEVCNUL|C:\\NUL|0|dev_c_nul"
  "DEVPATH|A:\\DEV\\NUL|0|dev_path"
  "DEVBACK|A:\\SUB\\..\\CON|0|dev_back"
  "DEVDIR|A:\\NUL\\*.*|0|dev_folder"
  "CONDIR|CON\\A.TXT|0|dev_in_path"
)

rm -rf "$work"
mkdir -p "$work/host/OUT" "$work/files"
cp "$program" "$work/host/ZEPLORN.COM"
cp "$engine_test" "$work/host/CRCTEST.COM"

# The fixtures, with their times in UTC: mtools writes the local time into
# the directory, and TZ=UTC makes that the time given here.
export TZ=UTC
files=$work/files
make_patterned_file() {  # NAME LENGTH TIME
  head -c "$2" < <(yes zeplorn) > "$files/$1"
  touch -d "$3" "$files/$1"
}
make_file ABC.TXT 'abc'
make_file EMPTY.DAT '' '1980-01-01 00:00:00'
make_file HIDDEN.TXT $'hidden\n'
make_file SYSTEM.TXT $'system\n'
make_file RDONLY.TXT $'read only\n'
make_file INNER.C $'int x;\n'
make_file README $'no extension\n'
make_patterned_file BLOCK.BIN 20480 '1999-12-31 23:59:58'
make_patterned_file TWOBLK.BIN 40960 '2026-12-13 09:08:06'

image=$work/a.img
mformat -C -i "$image" -f 1440 -v ZEPVOL ::
root_files=(ABC.TXT EMPTY.DAT BLOCK.BIN TWOBLK.BIN HIDDEN.TXT SYSTEM.TXT RDONLY.TXT README)
for name in "${root_files[@]}"; do
  mcopy -m -i "$image" "$files/$name" ::
done
mattrib -i "$image" +h ::HIDDEN.TXT
mattrib -i "$image" +s ::SYSTEM.TXT
mattrib -i "$image" +r ::RDONLY.TXT
mmd -i "$image" ::SUB ::NOTME.TXT
mcopy -m -i "$image" "$files/INNER.C" ::SUB
# A tree: folders in folders, an empty one, and one that is hidden, whose
# path DOSBox 0.74's FAT driver cannot search (MS-DOS can): its line says
# so.
mmd -i "$image" ::SUB/DEEP ::SUB/EMPTY ::SUB/DEEP/DEEPER ::HIDDIR
mcopy -m -i "$image" "$files/INNER.C" ::SUB/DEEP/DEEPER
mcopy -m -i "$image" "$files/ABC.TXT" ::SUB/DEEP
mcopy -m -i "$image" "$files/INNER.C" ::HIDDIR/HIDDEN.C
mattrib -i "$image" +h ::HIDDIR
# A folder of files enough for a listing longer than the host's stdio
# buffer behind the full device below.
mkdir "$files/MANY"
for number in $(seq 100 199); do
  cp -p "$files/ABC.TXT" "$files/MANY/F$number.TXT"
done
mmd -i "$image" ::MANY
mcopy -m -i "$image" "$files/MANY/"* ::MANY

# A listing redirected to a full disk: C:\FULL.TXT is the host's full
# device, so DOSBox's writes to it come back short, as MS-DOS's do on a
# full disk. (DOSBox 0.74's own FAT images are no help here: on a full
# image it overwrites the FAT instead of failing the write.)
ln -s /dev/full "$work/host/FULL.TXT"

# The batch file: each case's output goes to C:\OUT, and its exit status
# to a file of its own: each IF ERRORLEVEL that holds adds a line, so the
# last line is the status. (The shell opens a line's redirection even when
# its IF fails, so only appending keeps what an earlier line wrote.)
batch=$work/host/CASES.BAT
: > "$batch"
record_status() {  # NAME
  for level in 0 1 2 3; do
    printf 'IF ERRORLEVEL %d ECHO %d>> C:\\OUT\\%s.RC\r\n' "$level" "$level" "$1" >> "$batch"
  done
}
add_cases() {  # CASE...
  local entry name tail
  for entry in "$@"; do
    IFS='|' read -r name tail _ _ <<< "$entry"
    printf 'ZEPLORN %s> C:\\OUT\\%s.TXT\r\n' "$tail" "$name" >> "$batch"
    record_status "$name"
  done
}
add_cases "${cases[@]}"
printf 'ZEPLORN A:\\MANY\\*.*> C:\\FULL.TXT\r\n' >> "$batch"
record_status FULL
printf 'CRCTEST> C:\\OUT\\CRCTEST.TXT\r\n' >> "$batch"
record_status CRCTEST
add_cases "${device_cases[@]}"

failed_cases=()
fail() {
  echo "FAIL $1: $2"
  [[ " ${failed_cases[*]} " == *" $1 "* ]] || failed_cases+=("$1")
}

status=0
run_dosbox "$work/dosbox.conf" "$work/dosbox.log" "$time_limit" "mount c \"$work/host\"" \
  "imgmount a \"$image\" -t floppy" c: "call CASES.BAT" || status=$?
if [ "$status" -ne 0 ]; then
  fail DOSBOX "did not finish within ${time_limit} s (status $status); the first case with no status hung. Its log:"
  cat "$work/dosbox.log"
fi
# The status as the batch file wrote it, or "none".
status_of() { tail -n 1 "$work/host/OUT/$1.RC" 2>/dev/null | tr -dc 0-9 || echo none; }
# The expected listing, with the CR LF line ends of MS-DOS.
expected_of() { sed 's/$/\r/' "$here/expected/$1.txt" 2>/dev/null || sed 's/$/\r/' "$work/$1.txt"; }
{
  printf 'Listing for A:\\MANY\\\n'
  head -n 2 "$here/expected/root.txt"
  for number in $(seq 100 199); do
    printf '%-12s  %10d  03-15-91  14:05.30  0x352441C2\n' "F$number.TXT" 3
  done
} > "$work/many.txt"

for entry in "${cases[@]}" "${device_cases[@]}"; do
  IFS='|' read -r name tail want_status want_output <<< "$entry"
  got_status=$(status_of "$name")
  [ "$got_status" = "$want_status" ] ||
    fail "$name" "exit status $got_status, expected $want_status (ZEPLORN $tail)"
  if ! diff <(expected_of "$want_output") "$work/host/OUT/$name.TXT" > "$work/$name.diff"; then
    fail "$name" "output differs (ZEPLORN $tail):"
    head -n 20 "$work/$name.diff" | cat -A
  fi
done

# Lost output: status 1.
[ "$(status_of FULL)" = 1 ] || fail FULL "exit status $(status_of FULL), expected 1"

# The engine inside DOS: every check passed.
[ "$(status_of CRCTEST)" = 0 ] || fail CRCTEST "exit status $(status_of CRCTEST), expected 0"
if grep -q '^FAIL ' "$work/host/OUT/CRCTEST.TXT" ||
   [ "$(tail -n 1 "$work/host/OUT/CRCTEST.TXT" | tr -d '\r')" != END ]; then
  fail CRCTEST "not every check passed:"
  cat "$work/host/OUT/CRCTEST.TXT"
fi

# The host's build on the same files gives the same file lines, as a set:
# the order is each system's own. DOSBox spells a name without an
# extension with a trailing dot, which MS-DOS itself does not; that dot
# is dropped before comparing.
file_lines() { tail -n +3 | tr -d '\r' | sed -E 's/^([^ .]+)\. /\1  /' | sort; }
host_listing=$(cd "$files" && "$host_program" '*')
if ! diff <(file_lines < "$work/host/OUT/ROOT.TXT") <(file_lines <<< "$host_listing" |
      grep -E "^($(IFS='|'; echo "${root_files[*]}" | sed 's/\./\\./g')) ") \
      > "$work/host.diff"; then
  fail HOST "the host's build gives other file lines:"
  cat "$work/host.diff"
fi

echo "$(( ${#cases[@]} + ${#device_cases[@]} + 3 - ${#failed_cases[@]} )) passed, ${#failed_cases[@]} failed"
[ "${#failed_cases[@]}" -eq 0 ]
