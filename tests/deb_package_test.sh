#!/usr/bin/env bash
# Makes the Debian package with cpack and checks it: the architecture it
# is for, the program stripped, and the man page beside it.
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
check "it holds the program and its man page" \
  test -x "$work/root/usr/bin/zeplorn" -a -f "$work/root/usr/share/man/man1/zeplorn.1"
check "the program is stripped" \
  grep -q 'no symbols' <("$objdump" -t "$work/root/usr/bin/zeplorn")
[ "$failures" -eq 0 ]
