#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the Debian package with cpack and checks it: the architecture it
# is for, the program stripped, the man page, the copyright file and the
# changelog beside it, and nothing for lintian to say but information.
#
#   deb_package_test.sh CPACK BUILD_FOLDER WORK_FOLDER ARCHITECTURE OBJDUMP
set -euo pipefail

cpack=$1
build=$2
work=$3
architecture=$4
objdump=$5

rm -rf "$work"
"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work" > /dev/null
package=$(ls "$work"/*.deb)
failures=0
check() {  # DESCRIPTION CONDITION...
  local what=$1
  shift
  if "$@"; then echo "PASS $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
check "the package is for $architecture" \
  test "$(dpkg-deb --field "$package" Architecture)" = "$architecture"
dpkg-deb -x "$package" "$work/root"
check "it holds both programs, their man pages, copyright file and changelog" \
  test -x "$work/root/usr/bin/zeplorn" -a -f "$work/root/usr/share/man/man1/zeplorn.1.gz" \
  -a -x "$work/root/usr/bin/zepcheck" -a -f "$work/root/usr/share/man/man1/zepcheck.1.gz" \
  -a -f "$work/root/usr/share/doc/zeplorn/copyright" -a -f "$work/root/usr/share/doc/zeplorn/changelog.gz"
check "its copyright file names the MIT licence" \
  grep -qx 'License: MIT' "$work/root/usr/share/doc/zeplorn/copyright"
for program in zeplorn zepcheck; do
  check "$program is stripped" grep -q 'no symbols' <("$objdump" -t "$work/root/usr/bin/$program")
done
# Lintian's errors and warnings (E: and W:) fail; its notes on running as
# root and its informational lines do not.
lintian_says=$(lintian "$package" 2> /dev/null | grep -E '^[EW]: ' || true)
check "lintian finds no error or warning${lintian_says:+: $lintian_says}" test -z "$lintian_says"
[ "$failures" -eq 0 ]
