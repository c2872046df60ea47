// SPDX-License-Identifier: MIT
// The cost of formatting one file line, by the kind of name it holds: an
// ASCII name takes the short way, others are decoded and measured.
#include <benchmark/benchmark.h>

#include "listing_format.h"

namespace {

void format_line(benchmark::State& state, const char* name) {
  char line[line_size];
  for (auto _ : state) {
    benchmark::DoNotOptimize(name);
    benchmark::DoNotOptimize(format_file_line(line, name, {20480, 0x1E6F, 0x70AF, 0x352441C2u}));
    benchmark::ClobberMemory();
  }
}

BENCHMARK_CAPTURE(format_line, ascii, "report.txt");
BENCHMARK_CAPTURE(format_line, accented_latin, "\xc3\xa9t\xc3\xa9 \xc3\xa0 M\xc3\xa1laga.txt");
BENCHMARK_CAPTURE(format_line, cjk, "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae.txt");

}  // namespace
