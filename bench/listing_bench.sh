#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times whole listings: one 1 GiB file, and a folder of 100,000 files of
# 1 to 8 KiB, both read from the page cache (each is listed once before it
# is timed). Prints the run's time, MB/s, files/s and peak resident memory.
# On the same cached 1 GiB file it also times coreutils' cksum, whose CRC
# uses the CPU's carry-less multiplication, and a plain read of the file,
# and prints the listing's time as a ratio of each.
#
#   bench/listing_bench.sh [path/to/zeplorn] [runs]
set -euo pipefail

zeplorn=$(realpath "${1:-build/release/zeplorn}")
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/big" "$work/small"
head -c $((1 << 30)) /dev/urandom > "$work/big/one.bin"
# 100,000 files of 1,024 to 8,192 bytes, from a fixed seed.
perl -e '
  srand(1991);
  my $block = join "", map { chr(int(rand(256))) } 1 .. 8192;
  for my $i (0 .. 99999) {
    my $size = 1024 + int(rand(7169));
    open(my $f, ">", sprintf("%s/f%05d.dat", $ARGV[0], $i)) or die $!;
    binmode $f;
    print $f substr($block, int(rand(8192 - $size + 1)), $size);
    close $f;
  }' "$work/small"

# Lists `folder` once to warm the cache, then `runs` times, and reports the
# fastest run with the peak resident memory of all.
measure() {
  local label=$1 folder=$2 files=$3
  local bytes best="" peak=0
  bytes=$(du -sb --apparent-size "$folder" | cut -f1)
  (cd "$folder" && "$zeplorn" '*.*' > /dev/null)
  for _ in $(seq "$runs"); do
    local report seconds kb
    report=$(cd "$folder" && /usr/bin/time -v "$zeplorn" '*.*' 2>&1 > /dev/null)
    seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0;
                for (i = 1; i <= n; i++) s = s * 60 + t[i]; print s}' <<< "$report")
    kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' <<< "$report")
    if [ -z "$best" ] || awk -v a="$seconds" -v b="$best" 'BEGIN {exit !(a < b)}'; then best=$seconds; fi
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  awk -v label="$label" -v s="$best" -v bytes="$bytes" -v files="$files" -v kb="$peak" 'BEGIN {
    printf "%-28s %8.3f s %9.1f MB/s %10.0f files/s %8.1f MiB peak RSS\n",
           label, s, bytes / s / 1e6, files / s, kb / 1024 }'
}

# The fastest of `runs` timings of a command, in seconds.
fastest() {
  local best=""
  for _ in $(seq "$runs"); do
    local start end seconds
    start=$(date +%s.%N)
    "$@" > /dev/null
    end=$(date +%s.%N)
    seconds=$(awk -v a="$start" -v b="$end" 'BEGIN {print b - a}')
    if [ -z "$best" ] || awk -v a="$seconds" -v b="$best" 'BEGIN {exit !(a < b)}'; then best=$seconds; fi
  done
  echo "$best"
}

measure "1 GiB file" "$work/big" 1
measure "100,000 files of 1-8 KiB" "$work/small" 100000

listing=$(cd "$work/big" && fastest "$zeplorn" '*.*')
cksum_time=$(fastest cksum "$work/big/one.bin")
read_time=$(fastest dd if="$work/big/one.bin" of=/dev/null bs=256k status=none)
awk -v l="$listing" -v c="$cksum_time" -v r="$read_time" 'BEGIN {
  printf "1 GiB file: zeplorn %.3f s, cksum %.3f s, page-cache read %.3f s\n", l, c, r
  printf "zeplorn / cksum = %.2f, zeplorn / read = %.2f\n", l / c, l / r }'
