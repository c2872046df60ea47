// SPDX-License-Identifier: MIT
#include "name_list.h"

#include <cstdlib>
#include <cstring>

namespace {

// `*memory`, grown to hold `needed` items of `size` bytes, twice over at
// least, so that a list of n names is copied about log n times.
void grow(void** memory, std::size_t* room, std::size_t needed, std::size_t size) {
  if (needed <= *room) return;
  std::size_t more = *room < 64 ? 64 : *room * 2;
  while (more < needed) more *= 2;
  void* grown = std::realloc(*memory, more * size);
  if (!grown) std::abort();
  *memory = grown;
  *room = more;
}

// The names being sorted: qsort passes no context.
const char* sorted_bytes;

int by_bytes(const void* a, const void* b) {
  return std::strcmp(sorted_bytes + *static_cast<const std::uint32_t*>(a),
                     sorted_bytes + *static_cast<const std::uint32_t*>(b));
}

}  // namespace

void name_list_add(name_list* list, unsigned char kind, const char* name, std::size_t length) {
  void* bytes = list->bytes;
  grow(&bytes, &list->room, list->used + length + 2, 1);
  list->bytes = static_cast<char*>(bytes);
  void* starts = list->starts;
  grow(&starts, &list->slots, list->count + 1, sizeof(std::uint32_t));
  list->starts = static_cast<std::uint32_t*>(starts);
  list->bytes[list->used++] = static_cast<char>(kind);
  list->starts[list->count++] = static_cast<std::uint32_t>(list->used);
  std::memcpy(list->bytes + list->used, name, length);
  list->bytes[list->used + length] = '\0';
  list->used += length + 1;
}

void name_list_sort(name_list* list) {
  // A folder's few names by insertion, which asks no more of the C
  // library than its compares; many, by qsort.
  constexpr std::size_t few = 16;
  std::uint32_t* const starts = list->starts;
  if (list->count <= few) {
    for (std::size_t i = 1; i < list->count; ++i) {
      const std::uint32_t taken = starts[i];
      std::size_t j = i;
      for (; j > 0 && std::strcmp(list->bytes + starts[j - 1], list->bytes + taken) > 0; --j)
        starts[j] = starts[j - 1];
      starts[j] = taken;
    }
    return;
  }
  sorted_bytes = list->bytes;
  std::qsort(starts, list->count, sizeof(std::uint32_t), by_bytes);
}

void name_list_free(name_list* list) {
  std::free(list->bytes);
  std::free(list->starts);
  *list = name_list{};
}
