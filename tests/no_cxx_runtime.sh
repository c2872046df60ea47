#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The programs start as the system's own small tools do, without the C++
# runtime, so that a script that runs one a file pays for the C library
# alone: on ELF systems no libstdc++ or libgcc_s among the libraries they
# load; on Windows, where the runtime would be linked in whole, none of it
# in the program (its exception machinery, whose emergency pool is set up
# at every start).
#
#   no_cxx_runtime.sh elf READELF PROGRAM...
#   no_cxx_runtime.sh pe NM PROGRAM...
set -euo pipefail
kind=$1
tool=$2
shift 2
failures=0
for program in "$@"; do
  if [ "$kind" = elf ]; then
    found=$("$tool" -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' |
            grep -E '^(libstdc\+\+|libgcc_s)' || true)
  else
    found=$("$tool" "$program" | grep -E '__gxx_personality|emergency_pool|__cxa_begin_catch' || true)
  fi
  if [ -n "$found" ]; then
    echo "FAIL $(basename "$program") holds or loads the C++ runtime: $(tr '\n' ' ' <<< "$found")"
    failures=$((failures + 1))
  else
    echo "PASS $(basename "$program") needs no C++ runtime"
  fi
done
[ "$failures" -eq 0 ]
