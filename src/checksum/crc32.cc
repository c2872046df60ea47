// SPDX-License-Identifier: MIT
#include "checksum/crc32.h"

#include <cstring>

#include "checksum/crc32_bits.h"
#include "checksum/crc32_bitsliced.h"
#include "checksum/crc32_carry.h"
#include "checksum/crc32_kernels.h"
#include "checksum/crc32_lanes.h"
#include "platform.h"

namespace {

using lane_kernel = std::uint32_t (*)(std::uint32_t, const unsigned char*, std::size_t);

// What a kernel takes: `lanes` stretches of equal length, that length a
// multiple of `unit` bytes and at least `shortest`.
struct lane_shape {
  std::size_t lanes, unit, shortest;
};

// One kernel: its name, whether this CPU runs it, its function, the shape
// of what it takes, and the fewest bytes it folds padded (see fold_padded;
// 0 where it pads nothing and takes only whole lanes).
struct kernel_row {
  crc32_kernel kernel;
  const char* name;
  bool (*runs)();
  lane_kernel fold;
  lane_shape shape;
  std::size_t padded_least;
};

std::uint32_t fold_plain(std::uint32_t crc, const unsigned char* data, std::size_t count) {
  return crc32_fold_bytes(crc, data, count);
}

bool every_cpu() { return true; }

#if ZEPLORN_CRC32_VECTORS && defined(__aarch64__)
bool issues_out_of_order() { return !cpu_issues_in_order(); }
#endif

#if ZEPLORN_CRC32_VECTORS && defined(__x86_64__)
bool has_sse2() { return __builtin_cpu_supports("sse2"); }
bool has_avx2_bmi2() { return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2"); }
bool has_avx512_vbmi_gfni_bmi2() {
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl") &&
         __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("gfni") &&
         __builtin_cpu_supports("bmi2");
}
#endif

// The lanes in vectors of 32-bit registers take whole words: even one per
// lane beats the plain loop, as joining the lanes takes a few hundred
// steps, not eight per byte. The bitsliced ones take whole windows.
[[maybe_unused]] constexpr std::size_t word = 4;

// Every kernel this build holds, narrowest first. A block goes to the
// last row that this CPU runs and that takes that many bytes; what that
// kernel leaves goes, by its own length, the same way (fold_along). Each
// row is the fastest there is for some CPU and some lengths: a 386 runs
// the carry kernel; an x86-64 CPU without AVX2 and BMI2 the lanes in SSE2,
// one with them 256 bitsliced lanes in AVX2, and one with AVX-512 VBMI and
// GFNI as well 512 in AVX-512 on blocks of 8 KiB and more; a 64-bit ARM
// CPU 128 bitsliced lanes in Advanced SIMD, with EOR3 where it has SHA3,
// and without SHA3 the lanes of 32-bit registers under 512 bytes; one that
// issues in order (Cortex-A53, A55) 128 interleaved lanes from 224 bytes,
// the plain loop below.
constexpr kernel_row rows[] = {
    {crc32_kernel::plain, "plain", every_cpu, fold_plain, {1, 1, 1}, 0},
#if ZEPLORN_CRC32_CARRY
    {crc32_kernel::carry, "carry", every_cpu, crc32_carry, {1, 1, 1}, 0},
#endif
#if ZEPLORN_CRC32_VECTORS && defined(__aarch64__)
    // Not on the cores that issue in order, where their join costs more
    // than the plain loop spends below the interleaved kernel's least.
    {crc32_kernel::neon,
     "neon",
     issues_out_of_order,
     crc32_lanes_neon,
     {crc32_neon_lanes, word, word},
     0},
    // Windows of 16 bytes, padded from 512 bytes: below that the 16 lanes
    // of 32-bit registers cost less on a Cortex-A72. With EOR3 (on the
    // Apple A13's model) the padded fold costs less from 64 bytes.
    {crc32_kernel::neon_bitsliced,
     "neon_bitsliced",
     every_cpu,
     crc32_bitsliced_neon,
     {crc32_bitsliced_neon_lanes, 16, 16},
     512},
    {crc32_kernel::neon_bitsliced_eor3,
     "neon_bitsliced_eor3",
     cpu_has_sha3,
     crc32_bitsliced_neon_eor3,
     {crc32_bitsliced_neon_lanes, 16, 16},
     64},
    // Words of 4 bytes, padded from 224 bytes, on the cores that issue in
    // order, whatever their extensions: below that the plain loop costs
    // less than a padded round and its join (on the Cortex-A53's model).
    {crc32_kernel::neon_interleaved,
     "neon_interleaved",
     cpu_issues_in_order,
     crc32_interleaved_neon,
     {crc32_bitsliced_neon_lanes, 4, 4},
     224},
#endif
#if ZEPLORN_CRC32_VECTORS && defined(__x86_64__)
    {crc32_kernel::sse2, "sse2", has_sse2, crc32_lanes_sse2, {crc32_sse2_lanes, word, word}, 0},
    // Windows of 8 bytes and half windows of 4, padded from 64 bytes.
    {crc32_kernel::bitsliced_avx2,
     "bitsliced_avx2",
     has_avx2_bmi2,
     crc32_bitsliced_avx2,
     {crc32_bitsliced_avx2_lanes, 4, 4},
     64},
    // At least 16 bytes to a lane and a multiple of 8, so 8 KiB at the
    // least: the 256 bitsliced lanes of AVX2, which join at less cost,
    // take what is left and shorter blocks.
    {crc32_kernel::bitsliced,
     "bitsliced",
     has_avx512_vbmi_gfni_bmi2,
     crc32_bitsliced,
     {crc32_bitsliced_lanes, 8, 16},
     0},
#endif
};

constexpr std::size_t row_count = sizeof rows / sizeof rows[0];

// The index of `kernel`'s row, or the plain loop's where this build lacks
// it.
std::size_t index_of(crc32_kernel kernel) {
  std::size_t index = row_count - 1;
  while (index > 0 && rows[index].kernel != kernel) --index;
  return index;
}

// Whether this CPU runs each row, asked of it once. The programs are one
// thread each: a plain flag, not a guarded static, which would need the
// C++ runtime.
bool runs_here(std::size_t index) {
  static bool asked = false;
  static bool runs[row_count];
  if (!asked) {
    for (std::size_t i = 0; i < row_count; ++i) runs[i] = rows[i].runs();
    asked = true;
  }
  return runs[index];
}

// The fewest bytes `row`'s kernel takes.
std::size_t least_of(const kernel_row& row) {
  return row.padded_least ? row.padded_least : row.shape.lanes * row.shape.shortest;
}

// The row that folds a block of `count` bytes, among those from the
// first to `top`: the last that this CPU runs and that takes so many.
const kernel_row& row_for(std::size_t top, std::size_t count) {
  const kernel_row* row = &rows[0];
  for (std::size_t index = 1; index <= top && index < row_count; ++index)
    if (runs_here(index) && least_of(rows[index]) <= count) row = &rows[index];
  return *row;
}

#if ZEPLORN_CRC32_VECTORS
// A bitsliced kernel's join costs as much as folding a few KiB, so a block
// of up to `padded_most` bytes is folded in one call, as a block that
// fills every lane: copied behind zeros. A register of 0 stays 0 through
// zeros, and a register r before bytes is the same as 0 before them with
// r XORed into the first four, so the zeros change nothing. Where a
// narrower kernel is so slow a byte that the join outweighs it only on a
// few dozen bytes, a row pads from 64 (AVX2, ARM64 with EOR3); where a
// whole round of zeros would cost more, from a quarter of a round (ARM64's
// 2 KiB).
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

// Folds `count` bytes at `data` into `crc` through the rows up to `top`:
// each time as many bytes as fill every lane of the row for what is left
// with whole units, or all that is left padded, where that row pads and
// it is short enough.
std::uint32_t fold_along(std::size_t top, std::uint32_t crc, const unsigned char* data,
                         std::size_t count) {
  while (count > 0) {
    const kernel_row& row = row_for(top, count);
    if (row.padded_least && count <= padded_most)
      return fold_padded(row.fold, row.shape, crc, data, count);
    const lane_shape shape = row.shape;
    const std::size_t lane_length = count / shape.lanes / shape.unit * shape.unit;
    crc = row.fold(crc, data, lane_length);
    data += shape.lanes * lane_length;
    count -= shape.lanes * lane_length;
  }
  return crc;
}
#else
// Without vectors, every row folds whole blocks.
std::uint32_t fold_along(std::size_t top, std::uint32_t crc, const unsigned char* data,
                         std::size_t count) {
  return count ? row_for(top, count).fold(crc, data, count) : crc;
}
#endif

}  // namespace

bool crc32_kernel_available(crc32_kernel kernel) {
  const std::size_t index = index_of(kernel);
  return rows[index].kernel == kernel && runs_here(index);
}

crc32_kernel crc32_fastest_kernel() {
  return row_for(row_count - 1, static_cast<std::size_t>(-1)).kernel;
}

crc32_kernel crc32_kernel_for(std::size_t count) {
  return row_for(index_of(crc32_fastest_kernel()), count).kernel;
}

std::size_t crc32_kernel_count() { return row_count; }

crc32_kernel crc32_kernel_at(std::size_t index) { return rows[index].kernel; }

const char* crc32_kernel_name(crc32_kernel kernel) { return rows[index_of(kernel)].name; }

std::size_t crc32_kernel_whole_block(crc32_kernel kernel) {
  const kernel_row& row = rows[index_of(kernel)];
#if ZEPLORN_CRC32_VECTORS
  if (row.padded_least) return padded_most;
#endif
  return least_of(row);
}

std::uint32_t crc32_fold_with(crc32_kernel kernel, std::uint32_t crc, const unsigned char* data,
                              std::size_t count) {
  return fold_along(index_of(kernel), crc, data, count);
}

std::uint32_t crc32_update(std::uint32_t* state, const unsigned char* data, std::uint16_t length) {
  std::uint32_t crc = state ? *state : 0xFFFFFFFFu;
  if (length == 0) return crc;
  // The CPU does not change: its kernel is chosen on the first call.
  static std::size_t fastest = row_count;
  if (fastest == row_count) fastest = index_of(crc32_fastest_kernel());
  crc = fold_along(fastest, crc, data, length);
  if (state) *state = crc;
  return crc;
}

std::uint32_t crc32_update_byte(std::uint32_t* state, std::uint8_t byte) {
  *state = crc32_fold_byte(*state, byte);
  return *state;
}
