// SPDX-License-Identifier: MIT
// Lists one pattern again and again, standard output thrown away: the
// program that bench/trace_model.py runs under qemu to cost a whole
// listing (search, opens, reads, engine and output) on the models of CPUs
// we do not have. With --check it saves the pattern's listing once, in
// LISTING, then checks that again and again: the whole check.
//
//   listing_driver PATTERN CALLS
//   listing_driver --check PATTERN LISTING CALLS
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "check/check.h"
#include "listing.h"

namespace {

// Sends standard output to `path`; false where it cannot.
bool output_to(const char* path) {
  const int file = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  return file >= 0 && dup2(file, STDOUT_FILENO) >= 0 && close(file) == 0;
}

int list(const char* pattern) {
  const char* const arguments[] = {"zeplorn", pattern, nullptr};
  return run_listing(2, arguments) == status_listed ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc == 5 && std::strcmp(argv[1], "--check") == 0;
  if (argc != 3 && !check) {
    std::fprintf(stderr, "usage: listing_driver [--check] PATTERN [LISTING] CALLS\n");
    return 2;
  }
  const long calls = std::strtol(argv[argc - 1], nullptr, 10);
  if (check) {
    // The one listing is the same in both of trace_model.py's runs, so it
    // falls away with start-up.
    if (!output_to(argv[3]) || list(argv[2]) != 0) return 1;
  }
  if (!output_to("/dev/null")) return 1;
  const char* const checked[] = {"zepcheck", check ? argv[3] : nullptr, nullptr};
  for (long call = 0; call < calls; ++call)
    if ((check ? run_check(2, checked) != check_all_ok : list(argv[1]) != 0)) return 1;
  return 0;
}
