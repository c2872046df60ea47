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

#if ZEPLORN_CRC32_X86_VECTORS || ZEPLORN_CRC32_NEON
namespace {

using lane_kernel = std::uint32_t (*)(std::uint32_t, const unsigned char*, std::size_t);

// What a kernel takes: `lanes` stretches of equal length, that length a
// multiple of `unit` bytes and at least `shortest`.
struct lane_shape {
  std::size_t lanes, unit, shortest;
};

// The lanes in vectors of 32-bit registers take whole words: even one per
// lane beats the plain loop, as joining the lanes takes a few hundred
// steps, not eight per byte. The bitsliced ones take whole windows.
constexpr std::size_t word = 4;

// Folds as many bytes as fill every lane of the kernel equally, and
// leaves the rest, less than a unit per lane or too few for the kernel,
// to the next narrower kernel.
std::uint32_t fold_in_lanes(lane_kernel kernel, lane_shape shape, crc32_kernel narrower,
                            std::uint32_t crc, const unsigned char* data, std::size_t count) {
  const std::size_t lane_length = count / shape.lanes / shape.unit * shape.unit;
  if (lane_length >= shape.shortest) {
    crc = kernel(crc, data, lane_length);
    data += shape.lanes * lane_length;
    count -= shape.lanes * lane_length;
  }
  return crc32_fold_with(narrower, crc, data, count);
}

// A bitsliced kernel's join costs as much as folding a few KiB, so a block
// of up to `padded_most` bytes is folded in one call, and the tail of a
// longer one, less than a unit in each lane, in a second, each as a block
// that fills every lane: copied behind zeros. A register of 0 stays 0
// through zeros, and a register r before bytes is the same as 0 before
// them with r XORed into the first four, so the zeros change nothing.
// Fewer bytes than a kernel's `least` go to the narrower kernel instead:
// where that one is so slow a byte that the join outweighs it only on a
// few dozen bytes, 64 (AVX2); where a whole round of zeros would cost more
// than it, half a round (ARM64's 2 KiB).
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
// padded, or handed to `narrower` when it is shorter than `least`.
std::uint32_t fold_bitsliced(lane_kernel kernel, lane_shape shape, std::size_t least,
                             crc32_kernel narrower, std::uint32_t crc, const unsigned char* data,
                             std::size_t count) {
  if (count > padded_most) {
    const std::size_t lane_length = count / shape.lanes / shape.unit * shape.unit;
    crc = kernel(crc, data, lane_length);
    data += shape.lanes * lane_length;
    count -= shape.lanes * lane_length;
  }
  if (count < least) return crc32_fold_with(narrower, crc, data, count);
  return fold_padded(kernel, shape, crc, data, count);
}

}  // namespace
#endif

bool crc32_kernel_available(crc32_kernel kernel) {
  switch (kernel) {
    case crc32_kernel::plain:
      return true;
#if ZEPLORN_CRC32_CARRY
    case crc32_kernel::carry:
      return true;
#endif
#if ZEPLORN_CRC32_NEON
    case crc32_kernel::neon:  // Advanced SIMD: every 64-bit ARM CPU has it
    case crc32_kernel::neon_bitsliced:
      return true;
    case crc32_kernel::neon_bitsliced_eor3:
#if defined(__linux__)
      return (getauxval(AT_HWCAP) & HWCAP_SHA3) != 0;
#else
      return false;  // where the system cannot be asked, the kernel for every CPU
#endif
#endif
#if ZEPLORN_CRC32_X86_VECTORS
    case crc32_kernel::sse2:
      return __builtin_cpu_supports("sse2");
    case crc32_kernel::avx2:
      return __builtin_cpu_supports("avx2");
    case crc32_kernel::avx512:
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
             __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
    case crc32_kernel::bitsliced_avx2:
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
    case crc32_kernel::bitsliced:
      return crc32_kernel_available(crc32_kernel::avx512) && __builtin_cpu_supports("avx512vbmi") &&
             __builtin_cpu_supports("gfni") && __builtin_cpu_supports("bmi2");
#endif
    default:
      return false;
  }
}

crc32_kernel crc32_fastest_kernel() {
  crc32_kernel fastest = crc32_kernel::plain;
  for (crc32_kernel kernel : crc32_every_kernel)
    if (crc32_kernel_available(kernel)) fastest = kernel;
  return fastest;
}

std::uint32_t crc32_fold_with(crc32_kernel kernel, std::uint32_t crc, const unsigned char* data,
                              std::size_t count) {
  switch (kernel) {
#if ZEPLORN_CRC32_CARRY
    case crc32_kernel::carry:
      return crc32_carry(crc, data, count);
#endif
#if ZEPLORN_CRC32_NEON
    case crc32_kernel::neon:
      return fold_in_lanes(crc32_lanes_neon, {crc32_neon_lanes, word, word}, crc32_kernel::plain,
                           crc, data, count);
    // Windows of 16 bytes, the last padded (see fold_padded); under 1,024
    // bytes the 16 lanes of 32-bit registers, which cost less there on a
    // Cortex-A72.
    case crc32_kernel::neon_bitsliced:
      return fold_bitsliced(crc32_bitsliced_neon, {crc32_bitsliced_neon_lanes, 16, 16}, 1024,
                            crc32_kernel::neon, crc, data, count);
    case crc32_kernel::neon_bitsliced_eor3:
      return fold_bitsliced(crc32_bitsliced_neon_eor3, {crc32_bitsliced_neon_lanes, 16, 16}, 1024,
                            crc32_kernel::neon, crc, data, count);
#endif
#if ZEPLORN_CRC32_X86_VECTORS
    case crc32_kernel::sse2:
      return fold_in_lanes(crc32_lanes_sse2, {crc32_sse2_lanes, word, word}, crc32_kernel::plain,
                           crc, data, count);
    case crc32_kernel::avx2:
      return fold_in_lanes(crc32_lanes_avx2, {crc32_avx2_lanes, word, word}, crc32_kernel::sse2,
                           crc, data, count);
    case crc32_kernel::avx512:
      return fold_in_lanes(crc32_lanes_avx512, {crc32_avx512_lanes, word, word}, crc32_kernel::avx2,
                           crc, data, count);
    // Windows of 8 bytes and half windows of 4, the last padded (see
    // fold_padded); under 64 bytes, the widest lanes of 32-bit registers
    // the CPU has.
    case crc32_kernel::bitsliced_avx2: {
      static const crc32_kernel lanes =
          crc32_kernel_available(crc32_kernel::avx512) ? crc32_kernel::avx512 : crc32_kernel::avx2;
      return fold_bitsliced(crc32_bitsliced_avx2, {crc32_bitsliced_avx2_lanes, 4, 4}, 64, lanes,
                            crc, data, count);
    }
    // At least 16 bytes to a lane and a multiple of 8: what is left, fewer
    // than 4,096 bytes, or all of fewer than 8,192, goes to the 256
    // bitsliced lanes of AVX2, which join at less cost.
    case crc32_kernel::bitsliced:
      return fold_in_lanes(crc32_bitsliced, {crc32_bitsliced_lanes, 8, 16},
                           crc32_kernel::bitsliced_avx2, crc, data, count);
#endif
    default:
      return crc32_fold_bytes(crc, data, count);
  }
}

std::uint32_t crc32_update(std::uint32_t* state, const unsigned char* data, std::uint16_t length) {
  std::uint32_t crc = state ? *state : 0xFFFFFFFFu;
  if (length == 0) return crc;
  // The CPU does not change: its kernel is chosen on the first call.
  static const crc32_kernel fastest = crc32_fastest_kernel();
  crc = crc32_fold_with(fastest, crc, data, length);
  if (state) *state = crc;
  return crc;
}

std::uint32_t crc32_update_byte(std::uint32_t* state, std::uint8_t byte) {
  *state = crc32_fold_byte(*state, byte);
  return *state;
}
