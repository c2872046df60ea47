// SPDX-License-Identifier: MIT
#include "checksum/crc32.h"

#include <cstring>

#if ZEPLORN_CRC32_NEON && defined(__linux__)
#include <sys/auxv.h>
#endif

#include "checksum/crc32_bits.h"
#include "checksum/crc32_bitsliced.h"
#include "checksum/crc32_carry.h"
#include "checksum/crc32_kernels.h"
#include "checksum/crc32_lanes.h"

namespace {

using lane_kernel = std::uint32_t (*)(std::uint32_t, const unsigned char*, std::size_t);

// What a kernel takes: `lanes` stretches of equal length, that length a
// multiple of `unit` bytes and at least `shortest`.
struct lane_shape {
  std::size_t lanes, unit, shortest;
};

// One kernel: its name, whether this CPU runs it, its function, the shape
// of what it takes, the shortest block or tail it folds padded (0 where it
// pads nothing), and the narrower kernel that takes what it leaves (or the
// next narrower one that this CPU runs).
struct kernel_row {
  crc32_kernel kernel;
  const char* name;
  bool (*runs)();
  lane_kernel fold;
  lane_shape shape;
  std::size_t padded_least;
  crc32_kernel narrower;
};

std::uint32_t fold_plain(std::uint32_t crc, const unsigned char* data, std::size_t count) {
  return crc32_fold_bytes(crc, data, count);
}

bool every_cpu() { return true; }

#if ZEPLORN_CRC32_NEON
bool has_sha3() {
#if defined(__linux__)
  return (getauxval(AT_HWCAP) & HWCAP_SHA3) != 0;
#else
  return false;  // where the system cannot be asked, the kernel for every CPU
#endif
}
#endif

#if ZEPLORN_CRC32_X86_VECTORS
bool has_sse2() { return __builtin_cpu_supports("sse2"); }
bool has_avx2() { return __builtin_cpu_supports("avx2"); }
bool has_avx512() {
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
}
bool has_avx2_bmi2() { return has_avx2() && __builtin_cpu_supports("bmi2"); }
bool has_avx512_vbmi_gfni_bmi2() {
  return has_avx512() && __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("gfni") &&
         __builtin_cpu_supports("bmi2");
}
#endif

// The lanes in vectors of 32-bit registers take whole words: even one per
// lane beats the plain loop, as joining the lanes takes a few hundred
// steps, not eight per byte. The bitsliced ones take whole windows.
constexpr std::size_t word = 4;

// Every kernel this build holds, in the order crc32_fastest_kernel prefers
// them: the last one this CPU runs. The carry kernel is the fastest that a
// 386 has; every x86-64 CPU has SSE2 and runs the lanes instead, and every
// one with AVX2 the 256 bitsliced lanes, but where it has AVX-512 with
// VBMI and GFNI the 512; every 64-bit ARM CPU runs the bitsliced lanes on
// Advanced SIMD, with EOR3 where it has SHA3.
constexpr kernel_row rows[] = {
    {crc32_kernel::plain, "plain", every_cpu, fold_plain, {1, 1, 1}, 0, crc32_kernel::plain},
#if ZEPLORN_CRC32_CARRY
    {crc32_kernel::carry, "carry", every_cpu, crc32_carry, {1, 1, 1}, 0, crc32_kernel::plain},
#endif
#if ZEPLORN_CRC32_NEON
    {crc32_kernel::neon,
     "neon",
     every_cpu,
     crc32_lanes_neon,
     {crc32_neon_lanes, word, word},
     0,
     crc32_kernel::plain},
    // Windows of 16 bytes, the last padded (see fold_padded); under 512
    // bytes the 16 lanes of 32-bit registers, which cost less there on a
    // Cortex-A72. With EOR3 (on the Apple A13's model) the padded fold
    // costs less from 64 bytes.
    {crc32_kernel::neon_bitsliced,
     "neon_bitsliced",
     every_cpu,
     crc32_bitsliced_neon,
     {crc32_bitsliced_neon_lanes, 16, 16},
     512,
     crc32_kernel::neon},
    {crc32_kernel::neon_bitsliced_eor3,
     "neon_bitsliced_eor3",
     has_sha3,
     crc32_bitsliced_neon_eor3,
     {crc32_bitsliced_neon_lanes, 16, 16},
     64,
     crc32_kernel::neon},
#endif
#if ZEPLORN_CRC32_X86_VECTORS
    {crc32_kernel::sse2,
     "sse2",
     has_sse2,
     crc32_lanes_sse2,
     {crc32_sse2_lanes, word, word},
     0,
     crc32_kernel::plain},
    {crc32_kernel::avx2,
     "avx2",
     has_avx2,
     crc32_lanes_avx2,
     {crc32_avx2_lanes, word, word},
     0,
     crc32_kernel::sse2},
    {crc32_kernel::avx512,
     "avx512",
     has_avx512,
     crc32_lanes_avx512,
     {crc32_avx512_lanes, word, word},
     0,
     crc32_kernel::avx2},
    // Windows of 8 bytes and half windows of 4, the last padded (see
    // fold_padded); under 64 bytes, the widest lanes of 32-bit registers
    // the CPU has.
    {crc32_kernel::bitsliced_avx2,
     "bitsliced_avx2",
     has_avx2_bmi2,
     crc32_bitsliced_avx2,
     {crc32_bitsliced_avx2_lanes, 4, 4},
     64,
     crc32_kernel::avx512},
    // At least 16 bytes to a lane and a multiple of 8: what is left, fewer
    // than 4,096 bytes, or all of fewer than 8,192, goes to the 256
    // bitsliced lanes of AVX2, which join at less cost.
    {crc32_kernel::bitsliced,
     "bitsliced",
     has_avx512_vbmi_gfni_bmi2,
     crc32_bitsliced,
     {crc32_bitsliced_lanes, 8, 16},
     0,
     crc32_kernel::bitsliced_avx2},
#endif
};

// The row of `kernel`, or null where this build does not hold it.
const kernel_row* row_of(crc32_kernel kernel) {
  for (const kernel_row& row : rows)
    if (row.kernel == kernel) return &row;
  return nullptr;
}

#if ZEPLORN_CRC32_X86_VECTORS || ZEPLORN_CRC32_NEON
std::uint32_t fold_along(const kernel_row& row, std::uint32_t crc, const unsigned char* data,
                         std::size_t count);

// For every row, the row that takes what it leaves: its narrower kernel's,
// or the next narrower one's that this CPU runs.
struct narrower_rows {
  const kernel_row* of[sizeof rows / sizeof rows[0]];

  narrower_rows() {
    for (std::size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
      crc32_kernel kernel = rows[i].narrower;
      while (!crc32_kernel_available(kernel)) kernel = row_of(kernel)->narrower;
      of[i] = row_of(kernel);
    }
  }
};

// The row that takes what `row` leaves, found for every row on the first
// call rather than on every block.
const kernel_row& narrower_of(const kernel_row& row) {
  static const narrower_rows narrower;
  return *narrower.of[&row - rows];
}

// Folds as many of the `*count` bytes at `*data` as fill every lane of
// `row`'s kernel with whole units, where that is at least the kernel's
// shortest, moves `*data` and `*count` past them, and returns the register.
std::uint32_t fold_whole_lanes(const kernel_row& row, std::uint32_t crc, const unsigned char** data,
                               std::size_t* count) {
  const lane_shape shape = row.shape;
  const std::size_t lane_length = *count / shape.lanes / shape.unit * shape.unit;
  if (lane_length < shape.shortest) return crc;
  crc = row.fold(crc, *data, lane_length);
  *data += shape.lanes * lane_length;
  *count -= shape.lanes * lane_length;
  return crc;
}

// Folds whole lanes, and leaves the rest, less than a unit per lane or too
// few for the kernel, to the next narrower kernel.
std::uint32_t fold_in_lanes(const kernel_row& row, std::uint32_t crc, const unsigned char* data,
                            std::size_t count) {
  crc = fold_whole_lanes(row, crc, &data, &count);
  return fold_along(narrower_of(row), crc, data, count);
}

// A bitsliced kernel's join costs as much as folding a few KiB, so a block
// of up to `padded_most` bytes is folded in one call, and the tail of a
// longer one, less than a unit in each lane, in a second, each as a block
// that fills every lane: copied behind zeros. A register of 0 stays 0
// through zeros, and a register r before bytes is the same as 0 before
// them with r XORed into the first four, so the zeros change nothing.
// Fewer bytes than a row's `padded_least` go to the narrower kernel:
// where that one is so slow a byte that the join outweighs it only on a
// few dozen bytes, 64 (AVX2, ARM64 with EOR3); where a whole round of
// zeros would cost more than it, a quarter of a round (ARM64's 2 KiB).
constexpr std::size_t padded_most = 4096;

// Folds `count` bytes, at least 4 and at most padded_most, through
// `kernel` as above.
std::uint32_t fold_padded(lane_kernel kernel, lane_shape shape, std::uint32_t crc,
                          const unsigned char* data, std::size_t count) {
  const std::size_t round = shape.lanes * shape.unit;
  std::size_t lane_length = (count + round - 1) / round * shape.unit;
  if (lane_length < shape.shortest) lane_length = shape.shortest;
  const std::size_t padding = shape.lanes * lane_length - count;
  alignas(64) unsigned char block[padded_most + 2048];
  std::memset(block, 0, padding);
  std::memcpy(block + padding, data, count);
  for (int k = 0; k < 4; ++k) block[padding + k] ^= static_cast<unsigned char>(crc >> (8 * k));
  return kernel(0, block, lane_length);
}

// Folds a block through a bitsliced kernel: as many bytes as fill every
// lane with whole units, then the rest padded; or all of a short block
// padded, or handed to the narrower kernel when it is shorter than the
// row's `padded_least`.
std::uint32_t fold_bitsliced(const kernel_row& row, std::uint32_t crc, const unsigned char* data,
                             std::size_t count) {
  if (count > padded_most) crc = fold_whole_lanes(row, crc, &data, &count);
  if (count < row.padded_least) return fold_along(narrower_of(row), crc, data, count);
  return fold_padded(row.fold, row.shape, crc, data, count);
}

#endif

// Folds `count` bytes at `data` into `crc` along `row`'s kernel.
std::uint32_t fold_along(const kernel_row& row, std::uint32_t crc, const unsigned char* data,
                         std::size_t count) {
  if (count == 0) return crc;
#if ZEPLORN_CRC32_X86_VECTORS || ZEPLORN_CRC32_NEON
  if (row.padded_least) return fold_bitsliced(row, crc, data, count);
  return fold_in_lanes(row, crc, data, count);
#else
  return row.fold(crc, data, count);  // the plain loop or the carry kernel: whole blocks
#endif
}

}  // namespace

bool crc32_kernel_available(crc32_kernel kernel) {
  const kernel_row* row = row_of(kernel);
  return row && row->runs();
}

crc32_kernel crc32_fastest_kernel() {
  crc32_kernel fastest = crc32_kernel::plain;
  for (const kernel_row& row : rows)
    if (row.runs()) fastest = row.kernel;
  return fastest;
}

std::size_t crc32_kernel_count() { return sizeof rows / sizeof rows[0]; }

crc32_kernel crc32_kernel_at(std::size_t index) { return rows[index].kernel; }

const char* crc32_kernel_name(crc32_kernel kernel) { return row_of(kernel)->name; }

std::size_t crc32_kernel_whole_block(crc32_kernel kernel) {
  const kernel_row& row = *row_of(kernel);
#if ZEPLORN_CRC32_X86_VECTORS || ZEPLORN_CRC32_NEON
  if (row.padded_least) return padded_most;
#endif
  return row.shape.lanes * row.shape.shortest;
}

std::uint32_t crc32_fold_with(crc32_kernel kernel, std::uint32_t crc, const unsigned char* data,
                              std::size_t count) {
  return fold_along(*row_of(kernel), crc, data, count);
}

std::uint32_t crc32_update(std::uint32_t* state, const unsigned char* data, std::uint16_t length) {
  std::uint32_t crc = state ? *state : 0xFFFFFFFFu;
  if (length == 0) return crc;
  // The CPU does not change: its kernel is chosen on the first call.
  static const kernel_row& fastest = *row_of(crc32_fastest_kernel());
  crc = fold_along(fastest, crc, data, length);
  if (state) *state = crc;
  return crc;
}

std::uint32_t crc32_update_byte(std::uint32_t* state, std::uint8_t byte) {
  *state = crc32_fold_byte(*state, byte);
  return *state;
}
