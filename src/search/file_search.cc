// SPDX-License-Identifier: MIT
#include "search/file_search.h"

#include "platform.h"

namespace {

// True from a search's first match until the call that finds no more.
bool search_active = false;

}  // namespace

int next_match(const char* pattern, find_record* record) {
  if (!search_active) {
    if (find_first(pattern, record) != 0) return 0;
    search_active = true;
    return 1;
  }
  if (find_next(record) != 0) {
    search_active = false;
    return 0;
  }
  return 1;
}

void search_reset() { search_active = false; }
