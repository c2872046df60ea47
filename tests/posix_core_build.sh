#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Configures and builds the programs and their tests as for a POSIX system
# that is not Linux, the programs' own sources with POSIX 2008 and nothing
# of GNU's in their headers, and with no program on the path but CMake,
# make, the compiler and the binutils it drives: a call or a tool that
# only Linux or GNU has fails this build, not a user's on another system.
# The compiler links for this machine, which is all a build needs; the
# tests are built, not run.
#
#   posix_core_build.sh SOURCE_TREE WORK_FOLDER CXX_COMPILER
set -euo pipefail
source_tree=$1 work=$2 compiler=$3
rm -rf "$work"
mkdir -p "$work/bin"
for tool in cmake make "$compiler" as ld ar ranlib; do
  ln -s "$(command -v "$tool")" "$work/bin/$(basename "$tool")"
done
PATH=$work/bin cmake -S "$source_tree" -B "$work/build" -G "Unix Makefiles" \
  -DCMAKE_SYSTEM_NAME=FreeBSD -DCMAKE_CXX_COMPILER="$(basename "$compiler")" \
  -DZEPLORN_PROGRAM_FLAGS="-U_GNU_SOURCE -D_POSIX_C_SOURCE=200809L" \
  -DBUILD_TESTING=ON -DZEPLORN_WERROR=ON > "$work/configure.log"
PATH=$work/bin cmake --build "$work/build" -j 2 > "$work/build.log"
echo "the POSIX core configured and built without Linux, GNU or their tools"
