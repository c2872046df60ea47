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

# model_loops OBJDUMP TRIPLE ITERATIONS RATIO_NAME...: prints the cycles a
# byte of each kernel's main loop on each core, as llvm-mca's model of
# that core runs ITERATIONS of it, then each RATIO_NAME's as a ratio of
# zlib's. Reads the arrays `kernels` (name|object|function|bytes one
# iteration folds|trip counts of the loops inside|an instruction the loop
# holds) and `cores`; where a function `skips NAME CORE` is defined and
# succeeds, the pair gets a dash.
model_loops() {
  local objdump=$1 triple=$2 iterations=$3
  shift 3
  local entry name object function bytes trips pattern core cycles
  printf '%-20s' "cycles/B"
  for core in "${cores[@]}"; do printf '%14s' "$core"; done
  echo
  declare -A per_byte
  for entry in "${kernels[@]}"; do
    IFS='|' read -r name object function bytes trips pattern <<< "$entry"
    "$objdump" -d -C --no-show-raw-insn "$object" |
      python3 bench/main_loop.py "$function" "$trips" "$pattern" > "$work/$name.s"
    printf '%-20s' "$name"
    for core in "${cores[@]}"; do
      if declare -F skips > /dev/null && skips "$name" "$core"; then
        per_byte[$name,$core]=-
      else
        cycles=$(llvm-mca -mtriple="$triple" -mcpu="$core" -iterations="$iterations" \
          $([ "$triple" = aarch64 ] && echo -mattr=+sha3) "$work/$name.s" 2> /dev/null |
          awk '/^Total Cycles:/ { print $3 }')
        per_byte[$name,$core]=$(python3 -c "print(f'{$cycles / $iterations / $bytes:.2f}')")
      fi
      printf '%14s' "${per_byte[$name,$core]}"
    done
    echo
  done
  for name in "$@"; do
    printf '%-20s' "$name/zlib"
    for core in "${cores[@]}"; do
      if [ "${per_byte[$name,$core]}" = - ]; then
        printf '%14s' -
      else
        printf '%14s' "$(python3 -c "print(f'{${per_byte[$name,$core]} / ${per_byte[zlib,$core]}:.2f}')")"
      fi
    done
    echo
  done
}

# The machines the models run on, each: qemu, its CPU, objdump, llvm-mca's
# triple, the cores costed, and which build it runs (x86 or arm64).
model_machines=(
  "qemu-x86_64|Haswell|objdump|x86_64|haswell,skylake,alderlake,znver3|x86"
  "qemu-aarch64|cortex-a72|aarch64-linux-gnu-objdump|aarch64|cortex-a72|arm64"
  "qemu-aarch64|max|aarch64-linux-gnu-objdump|aarch64|apple-a13|arm64"
  "qemu-aarch64|cortex-a53|aarch64-linux-gnu-objdump|aarch64|cortex-a53,cortex-a55|arm64"
)
