// SPDX-License-Identifier: MIT
// No read-ahead (read_ahead.h) where the system cannot tell a read that
// would wait: every read waits, and no file is opened ahead.
#include "read_ahead.h"

#include <unistd.h>

ssize_t read_first(int descriptor, unsigned char* buffer, std::size_t size) {
  return read(descriptor, buffer, size);
}

void read_ahead_from(std::size_t) {}

int take_ahead(std::size_t, struct stat*) { return -1; }

void read_ahead_end() {}
