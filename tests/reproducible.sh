#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the packages twice, from two copies of the tree in two folders,
# with the same SOURCE_DATE_EPOCH, and checks that they are the same bytes:
# the Debian package, and with `all` also the Windows zip, ZEPLORN.COM and
# the MS-DOS zip. Takes a few minutes, so it is not among the tests.
#
#   tests/reproducible.sh [all]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Builds copy NUMBER of the tree and leaves its packages in $work/NUMBER.
build() {  # NUMBER
  local tree=$work/tree$1 out=$work/$1
  mkdir -p "$tree" "$out"
  git -C "$root" ls-files -z | (cd "$root" && xargs -0 cp --parents -t "$tree")
  (
    cd "$tree"
    cmake -S . -B build/deb -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF > /dev/null
    cmake --build build/deb -j2 > /dev/null
    (cd build/deb && cpack -G DEB -B "$out" > /dev/null)
    if [ "${all:-}" = all ]; then
      for preset in windows dos; do
        cmake --preset "$preset" -DBUILD_TESTING=OFF > /dev/null
        cmake --build --preset "$preset" > /dev/null
        (cd "build/$preset" && cpack -B "$out/$preset" > /dev/null)
      done
      cp build/dos/ZEPLORN.COM "$out/"
    fi
  )
  rm -rf "$out/_CPack_Packages" "$out"/*/_CPack_Packages
}

all=${1:-}
build 1
build 2
if diff -r "$work/1" "$work/2"; then
  echo "PASS: two builds give the same bytes: $(cd "$work/1" && find . -type f | sort | tr '\n' ' ')"
else
  echo "FAIL: the two builds differ"
  exit 1
fi
