// SPDX-License-Identifier: MIT
// A POSIX system without Linux's extras (linux.h): every read waits, no
// file is opened ahead, and the CPU's features go unasked, so that the
// engine runs the kernel every such CPU has.
#include <unistd.h>

#include "linux.h"
#include "platform.h"

ssize_t read_first(int descriptor, unsigned char* buffer, std::size_t size) {
  return read(descriptor, buffer, size);
}

void read_ahead_from(std::size_t) {}

int take_ahead(std::size_t, struct stat*) { return -1; }

void read_ahead_end() {}

bool cpu_has_sha3() { return false; }
