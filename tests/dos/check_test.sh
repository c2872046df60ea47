#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# ZEPCHECK.COM in DOSBox on a FAT floppy image: a tree listed by
# ZEPLORN.COM checks clean; once the image's files are changed with mtools
# (rewritten with the old date put back, grown with a new date, deleted,
# only given a new date) each gets its verdict, from that listing and from
# the host's listing of the same files saved as PowerShell saves it (UTF-16,
# CR LF, `/` for its folders); a listing that is none is refused with
# status 2. Then a file is moved and two are added, and the tree is
# audited against the listing (ZEPCHECK LISTING PATTERN), where it is and
# in a copy on the host's drive, checked where it lies.
#
# A listing that ZEPLORN.COM made of the floppy's own folders (no drive
# in its paths) checks on the host too, CR LF, `\` and all, against the
# files copied off the floppy.
#
#   check_test.sh ZEPLORN.COM ZEPCHECK.COM HOST_ZEPLORN HOST_ZEPCHECK WORK_FOLDER
#
# Each start of DOSBox runs under a time limit, so that a hang fails.
set -euo pipefail

lister=$1
checker=$2
host_program=$3
host_check=$4
work=$5
time_limit=${ZEPLORN_DOSBOX_TIME_LIMIT:-120}
source "$(dirname "$0")/dosbox.sh"

rm -rf "$work"
mkdir -p "$work/host/OUT" "$work/files/SUB"
cp "$lister" "$work/host/ZEPLORN.COM"
cp "$checker" "$work/host/ZEPCHECK.COM"

export TZ=UTC
files=$work/files
for name in KEPT.TXT REWRITE.TXT GROWN.TXT GONE.TXT TOUCHED.TXT SUB/DEEP.C SUB/GONE.C; do
  make_file "$name" "$name's contents"
done
image=$work/a.img
mformat -C -i "$image" -f 1440 -v ZEPVOL ::
mmd -i "$image" ::SUB
for name in KEPT.TXT REWRITE.TXT GROWN.TXT GONE.TXT TOUCHED.TXT SUB/DEEP.C SUB/GONE.C; do
  mcopy -m -i "$image" "$files/$name" "::$name"
done

# The host's listing of the same files, as PowerShell would save it.
# A disk whose one file has a zero date and time, as some tools leave
# them: the first entry of a 1.44 MB floppy's root folder, at sector 19,
# its creation time and date at bytes 14 to 17 (which DOSBox shows) and
# its last write's at 22 to 25.
zero_image=$work/b.img
make_file ZERO.DAT "zero"
mformat -C -i "$zero_image" -f 1440 ::
mcopy -m -i "$zero_image" "$files/ZERO.DAT" ::ZERO.DAT
rm "$files/ZERO.DAT"
for at in 14 22; do
  printf '\0\0\0\0' | dd of="$zero_image" bs=1 seek=$((19 * 512 + at)) conv=notrunc status=none
done

(cd "$work" && "$host_program" 'files/**/*') | sed 's|^Listing for files/|Listing for A:/|' \
  > "$work/host-listing.txt"
{ printf '\xff\xfe'; sed 's/$/\r/' "$work/host-listing.txt" | iconv -f UTF-8 -t UTF-16LE; } \
  > "$work/host/HOST16.LST"
# A file line cut short: no listing.
head -c 150 "$work/host-listing.txt" > "$work/host/BAD.LST"
# The same listing as a system that keeps case would print it: its names
# in small letters, found as MS-DOS finds a name.
sed -E '/^(Listing|Name|----)/! s/^([A-Z.]+)/\L\1/' "$work/host-listing.txt" > "$work/host/LOWER.LST"
mkdir -p "$work/host/SELF"
printf 'self' > "$work/host/SELF/A.TXT"

status_lines() {  # NAME: the batch lines that keep the status of the command before
  for level in 0 1 2 3; do
    printf 'IF ERRORLEVEL %d ECHO %d>> C:\\OUT\\%s.RC\r\n' "$level" "$level" "$1"
  done
}
{
  printf 'ZEPLORN A:\\**\\*.*> C:\\LIST.LST\r\n'
  printf 'A:\r\nC:\\ZEPLORN **\\*.*> C:\\HERE.LST\r\nC:\r\n'
  printf 'ZEPCHECK C:\\LIST.LST> C:\\OUT\\CLEAN.TXT\r\n'
  status_lines CLEAN
  printf 'ZEPCHECK C:\\LOWER.LST> C:\\OUT\\LOWER.TXT\r\n'
  status_lines LOWER
  printf 'ZEPCHECK - < C:\\LIST.LST> C:\\OUT\\STDIN.TXT\r\n'
  status_lines STDIN
  printf 'ZEPLORN C:\\SELF\\*.*> C:\\SELF\\SELF.LST\r\n'
  printf 'ZEPCHECK C:\\SELF\\SELF.LST> C:\\OUT\\SELF.TXT\r\n'
  status_lines SELF
  printf 'ZEPLORN B:*.*> C:\\OUT\\ZERO.TXT\r\n'
} > "$work/host/FIRST.BAT"
{
  printf 'ZEPCHECK C:\\LIST.LST> C:\\OUT\\AFTER.TXT\r\n'
  status_lines AFTER
  printf 'ZEPCHECK C:\\HOST16.LST> C:\\OUT\\HOST16.TXT\r\n'
  status_lines HOST16
  printf 'ZEPCHECK C:\\BAD.LST> C:\\OUT\\BAD.TXT\r\n'
  status_lines BAD
  printf 'ZEPCHECK> C:\\OUT\\USAGE.TXT\r\n'
  status_lines USAGE
} > "$work/host/SECOND.BAT"

failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
status_of() { tail -n 1 "$work/host/OUT/$1.RC" 2>/dev/null | tr -dc 0-9 || echo none; }
run() {  # BATCH
  run_dosbox "$work/dosbox.conf" "$work/dosbox.log" "$time_limit" "mount c \"$work/host\"" \
    "imgmount a \"$image\" -t floppy" "imgmount b \"$zero_image\" -t floppy" c: "call $1" ||
    fail "DOSBox did not finish $1 within $time_limit s"
}

run FIRST.BAT
[ "$(status_of CLEAN)" = 0 ] || fail "the files as listed: status $(status_of CLEAN), not 0"
[ "$(tr -d '\r' < "$work/host/OUT/CLEAN.TXT")" = \
  "Checked 7: 7 OK, 0 CHANGED, 0 DAMAGED, 0 MISSING, 0 UNREADABLE; 0 without figures" ] ||
  fail "the files as listed check clean: $(cat "$work/host/OUT/CLEAN.TXT")"

# A listing in small letters, one through standard input, and one saved
# among the files it lists (which MS-DOS cannot tell from the others when
# listing, but the check never judges) check clean too.
for case in LOWER:7 STDIN:7 SELF:1; do
  [ "$(status_of "${case%:*}")" = 0 ] && grep -q "^Checked ${case#*:}: ${case#*:} OK," \
    "$work/host/OUT/${case%:*}.TXT" ||
    fail "${case%:*}: status $(status_of "${case%:*}"), $(cat "$work/host/OUT/${case%:*}.TXT")"
done

# A zero date lists as the earliest one, not as 00-00-80.
grep -q '^ZERO.DAT               4  01-01-80  00:00.00  0x' "$work/host/OUT/ZERO.TXT" ||
  fail "a zero date: $(cat "$work/host/OUT/ZERO.TXT")"

make_file REWRITE.TXT "REWRITE.TXT's Contents"
make_file GROWN.TXT "GROWN.TXT's contents, grown" '1991-03-16 14:05:30'
make_file TOUCHED.TXT "TOUCHED.TXT's contents" '2026-12-14 10:00:00'
make_file SUB/DEEP.C "SUB/DEEP.C's contentz"
for name in REWRITE.TXT GROWN.TXT TOUCHED.TXT SUB/DEEP.C; do
  mcopy -o -m -i "$image" "$files/$name" "::$name"
done
mdel -i "$image" ::GONE.TXT ::SUB/GONE.C
run SECOND.BAT

verdicts() {  # the path and verdict of each line, as a set, the summary last
  tr -d '\r' | awk -F '  ' '/^Checked/ { summary = $0; next } { print $1 "  " $2 } END { print summary }' |
    sed 's|/|\\|g'
}
expected='A:\GONE.TXT  MISSING
A:\GROWN.TXT  CHANGED
A:\REWRITE.TXT  DAMAGED
A:\SUB\DEEP.C  DAMAGED
A:\SUB\GONE.C  MISSING
Checked 7: 2 OK, 1 CHANGED, 2 DAMAGED, 2 MISSING, 0 UNREADABLE; 0 without figures'
for name in AFTER HOST16; do
  [ "$(status_of $name)" = 1 ] || fail "$name: status $(status_of $name), not 1"
  got=$(verdicts < "$work/host/OUT/$name.TXT" | sort)
  [ "$got" = "$(sort <<< "$expected")" ] || { fail "$name: the verdicts differ:"; diff <(sort <<< "$expected") <(echo "$got") || true; }
done
# The floppy's listing of its own folders, on the host, against its files.
mkdir "$work/copied"
mcopy -s -m -i "$image" :: "$work/copied/"
status=0
(cd "$work/copied" && "$host_check" "$work/host/HERE.LST") > "$work/here.txt" || status=$?
[ "$status" = 1 ] || fail "the floppy's listing on the host: status $status, not 1"
got=$(verdicts < "$work/here.txt" | sort)
[ "$got" = "$(sed 's|^A:\\||' <<< "$expected" | sort)" ] || {
  fail "the floppy's listing on the host: the verdicts differ:"
  cat "$work/here.txt"
}
[ "$(status_of BAD)" = 2 ] || fail "a listing cut short: status $(status_of BAD), not 2"
[ ! -s "$work/host/OUT/BAD.TXT" ] || fail "a listing cut short: something was checked"
[ "$(status_of USAGE)" = 2 ] && [ "$(tr -d '\r' < "$work/host/OUT/USAGE.TXT")" = "Usage: ZEPCHECK [listing] [pattern]" ] ||
  fail "no argument: status $(status_of USAGE), $(cat "$work/host/OUT/USAGE.TXT")"

# The audit: KEPT.TXT moved into SUB, a new file in a listed folder and
# one in a new folder, from ZEPLORN.COM's listing and from the host's in
# small letters; then the same tree copied to the host's drive.
mmove -i "$image" ::KEPT.TXT ::SUB/KEPT2.TXT
make_file NEW.TXT "new"
make_file N.TXT "new in a new folder"
mmd -i "$image" ::NEWDIR
mcopy -m -i "$image" "$files/NEW.TXT" ::NEW.TXT
mcopy -m -i "$image" "$files/N.TXT" ::NEWDIR/N.TXT
mkdir "$work/host/COPY"
mcopy -s -m -i "$image" "::*" "$work/host/COPY/"
{
  printf 'ZEPCHECK C:\\LIST.LST A:\\**\\*.*> C:\\OUT\\AUDIT.TXT\r\n'
  status_lines AUDIT
  printf 'ZEPCHECK C:\\LOWER.LST A:\\**\\*.*> C:\\OUT\\LOWAUD.TXT\r\n'
  status_lines LOWAUD
  printf 'ZEPCHECK C:\\LIST.LST C:\\COPY\\**\\*.*> C:\\OUT\\COPY.TXT\r\n'
  status_lines COPY
} > "$work/host/THIRD.BAT"
run THIRD.BAT
audited='A:\GONE.TXT  MISSING
A:\GROWN.TXT  CHANGED
A:\KEPT.TXT  MOVED  A:\SUB\KEPT2.TXT
A:\NEW.TXT  NEW
A:\NEWDIR\N.TXT  NEW
A:\REWRITE.TXT  DAMAGED
A:\SUB\DEEP.C  DAMAGED
A:\SUB\GONE.C  MISSING
Checked 9: 1 OK, 1 CHANGED, 2 DAMAGED, 2 MISSING, 0 UNREADABLE, 1 MOVED, 2 NEW; 0 without figures'
paths_said() {  # each line's path, verdict and where it moved, as a set, upper case
  tr -d '\r' | sed -E 's/^(.*  (DAMAGED|CHANGED))  .*/\1/' | tr a-z/ 'A-Z\\' | sort
}
# The host's listing in small letters and with `/`, audited as MS-DOS
# finds names: without regard to case, either separator.
for case in AUDIT:A: LOWAUD:A: COPY:C:\\COPY; do
  name=${case%%:*} top=${case#*:}
  [ "$(status_of "$name")" = 1 ] || fail "the audit $name: status $(status_of "$name"), not 1"
  want=$(TOP="$top\\" perl -pe 's/A:\\/$ENV{TOP}/g' <<< "$audited" | tr a-z A-Z | sort)
  got=$(paths_said < "$work/host/OUT/$name.TXT")
  [ "$got" = "$want" ] || { fail "the audit $name differs:"; diff <(echo "$want") <(echo "$got") || true; }
done

echo "$failures failed"
[ "$failures" -eq 0 ]
