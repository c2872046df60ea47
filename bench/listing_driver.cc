// SPDX-License-Identifier: MIT
// Lists one pattern again and again, standard output thrown away: the
// program that bench/trace_model.py runs under qemu to cost a whole
// listing (search, opens, reads, engine and output) on the models of CPUs
// we do not have.
//
//   listing_driver PATTERN CALLS
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "listing.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: listing_driver PATTERN CALLS\n");
    return 2;
  }
  const int null = open("/dev/null", O_WRONLY);
  if (null < 0 || dup2(null, STDOUT_FILENO) < 0) return 1;
  const char* const arguments[] = {"zeplorn", argv[1], nullptr};
  const long calls = std::strtol(argv[2], nullptr, 10);
  for (long call = 0; call < calls; ++call)
    if (run_listing(2, arguments) != status_listed) return 1;
  return 0;
}
