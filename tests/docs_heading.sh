#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that every manual shows the listing's heading and rule as the
# program prints them: the listing of an empty folder is those two lines.
#
#   docs_heading.sh SOURCE_ROOT ZEPLORN
set -euo pipefail
root=$1
zeplorn=$(realpath "$2")

empty=$(mktemp -d)
trap 'rmdir "$empty"' EXIT
mapfile -t lines < <(cd "$empty" && "$zeplorn" '*')
[ "${#lines[@]}" -eq 2 ] || { echo "FAIL: an empty folder's listing is not two lines"; exit 1; }

status=0
for manual in README.md docs/zeplorn.1.in docs/dos/ZEPLORN.TXT docs/windows/README.txt; do
  for line in "${lines[@]}"; do
    # A manual may indent the listing, and the Windows one ends lines in CR LF.
    if ! tr -d '\r' < "$root/$manual" | sed 's/^ *//' | grep -xF -- "$line" > /dev/null; then
      echo "FAIL: $manual does not show: $line"
      status=1
    fi
  done
done
[ $status -eq 0 ] && echo "PASS: every manual shows the heading as the program prints it"
exit $status
