# SPDX-License-Identifier: MIT
# What the scripts that model the engine on other CPUs share: sourced by
# x86_model.sh, arm64_model.sh and call_model.sh, from the tree's root.

# build_core PRESET...: builds the engine's library of each preset.
build_core() {
  local preset
  for preset in "$@"; do
    cmake --preset "$preset" > /dev/null
    cmake --build --preset "$preset" --target zeplorn_core > /dev/null
  done
}

# Sets `work` to a scratch folder, removed when the script ends.
make_scratch() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
}

# Unpacks Debian's arm64 zlib1g-dev into $work/zlib (dpkg
# --add-architecture arm64 and apt-get download, as root): installed, it
# would bring the arm64 C library into the system's folders, where
# qemu-user, asked for the cross one, would load it instead.
fetch_arm64_zlib() {
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    dpkg --add-architecture arm64
    apt-get update -q
  fi
  (cd "$work" && apt-get download -q zlib1g-dev:arm64 > /dev/null 2>&1 &&
    dpkg-deb -x zlib1g-dev_*_arm64.deb zlib)
}
