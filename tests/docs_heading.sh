#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that every manual shows the listing's heading and rule as the
# program prints them: src/line_format.h holds them, the manuals quote them.
#
#   docs_heading.sh SOURCE_ROOT
set -euo pipefail
root=$1

# The heading and the rule, from their C string literals.
mapfile -t lines < <(sed -n '/ line_\(heading\|rule\) =/,/;/p' "$root/src/line_format.h" |
  grep -o '"[^"]*"' | sed 's/^"//; s/\\n"$//')
[ "${#lines[@]}" -eq 2 ] || { echo "FAIL: no heading and rule found in src/line_format.h"; exit 1; }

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
