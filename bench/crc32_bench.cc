// SPDX-License-Identifier: MIT
// Throughput of the CRC-32 engine's kernels on blocks of 256 bytes to 20 KiB
// (the listing's), with zlib's table-driven crc32 at the same lengths as
// the yardstick.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "checksum/crc32.h"
#include "checksum/crc32_carry.h"
#include "checksum/crc32_kernels.h"

namespace {

constexpr std::size_t block_size = 20480;

std::vector<unsigned char> block() {
  std::vector<unsigned char> bytes(block_size);
  std::uint32_t seed = 12345;
  for (unsigned char& byte : bytes) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<unsigned char>(seed >> 16);
  }
  return bytes;
}

// The block's length, the benchmark's argument: 256 bytes, 1, 4, 8 and 20
// KiB, the lengths most files and the listing's blocks have.
std::size_t length_of(const benchmark::State& state) {
  return static_cast<std::size_t>(state.range(0));
}

void fold_kernel(benchmark::State& state, crc32_kernel kernel) {
  if (!crc32_kernel_available(kernel)) {
    state.SkipWithError("this CPU cannot run the kernel");
    return;
  }
  const std::vector<unsigned char> bytes = block();
  const std::size_t length = length_of(state);
  std::uint32_t crc = 0xFFFFFFFFu;
  for (auto _ : state) {
    crc = crc32_fold_with(kernel, crc, bytes.data(), length);
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * length));
}

#if ZEPLORN_CARRY_BESIDE
// The MS-DOS build's kernel, which x86-64's table does not hold.
void fold_carry(benchmark::State& state) {
  const std::vector<unsigned char> bytes = block();
  const std::size_t length = length_of(state);
  std::uint32_t crc = 0xFFFFFFFFu;
  for (auto _ : state) {
    crc = crc32_carry(crc, bytes.data(), length);
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * length));
}
#endif

void update(benchmark::State& state) {
  const std::vector<unsigned char> bytes = block();
  const std::size_t length = length_of(state);
  std::uint32_t crc = 0xFFFFFFFFu;
  for (auto _ : state) {
    crc32_update(&crc, bytes.data(), static_cast<std::uint16_t>(length));
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * length));
}

// One gibibyte in memory, folded block by block as the listing folds a
// file: the engine's own time for a gibibyte, to set a listing's against.
void update_one_gibibyte(benchmark::State& state) {
  constexpr std::size_t gibibyte = std::size_t{1} << 30;
  const std::vector<unsigned char> random = block();
  std::vector<unsigned char> bytes(gibibyte);
  for (std::size_t i = 0; i < gibibyte; ++i) bytes[i] = random[i % block_size] ^ (i >> 14);
  for (auto _ : state) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t at = 0; at < gibibyte; at += block_size) {
      const std::size_t count = std::min(block_size, gibibyte - at);
      crc32_update(&crc, bytes.data() + at, static_cast<std::uint16_t>(count));
    }
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * gibibyte));
}

// Blocks of 1,024 to 8,192 bytes, as a folder of small files gives: the
// engine's share of listing them.
void update_small_files(benchmark::State& state) {
  const std::vector<unsigned char> bytes = block();
  std::uint32_t seed = 1991;
  std::int64_t total = 0;
  for (auto _ : state) {
    seed = seed * 1103515245u + 12345u;
    const std::uint16_t length = static_cast<std::uint16_t>(1024 + (seed >> 8) % 7169);
    std::uint32_t crc = 0xFFFFFFFFu;
    crc32_update(&crc, bytes.data(), length);
    benchmark::DoNotOptimize(crc);
    total += length;
  }
  state.SetBytesProcessed(total);
}

void zlib_crc32(benchmark::State& state) {
  const std::vector<unsigned char> bytes = block();
  const std::size_t length = length_of(state);
  uLong crc = crc32(0, nullptr, 0);
  for (auto _ : state) {
    crc = crc32(crc, bytes.data(), static_cast<uInt>(length));
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * length));
}

void lengths(benchmark::internal::Benchmark* benchmark) {
  for (const int length : {256, 1024, 4096, 8192, 20480}) benchmark->Arg(length);
}

}  // namespace

BENCHMARK(update)->Apply(lengths);
BENCHMARK(update_small_files);
BENCHMARK(update_one_gibibyte)->Unit(benchmark::kMillisecond);
BENCHMARK(zlib_crc32)->Apply(lengths);
#if ZEPLORN_CARRY_BESIDE
BENCHMARK(fold_carry)->Apply(lengths);
#endif

// Every kernel the build holds, by its name, beside the benchmarks above.
int main(int argc, char** argv) {
  for (std::size_t index = 0; index < crc32_kernel_count(); ++index) {
    const crc32_kernel kernel = crc32_kernel_at(index);
    std::string name = "fold_kernel/";
    name += crc32_kernel_name(kernel);
    benchmark::RegisterBenchmark(name.c_str(), fold_kernel, kernel)->Apply(lengths);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
