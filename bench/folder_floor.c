/* SPDX-License-Identifier: MIT */
/* The floor a folder's listing is measured against: only what any lister
   must do for each file (readdir, openat, fstat, read, close, zlib's
   crc32, one printf'd line), with no pattern and no sorting. With a
   number N it sorts the names and asks for the next N files ahead
   (posix_fadvise WILLNEED on each, opened ahead), as a careful reader of a
   cold folder would.

     folder_floor FOLDER [N] */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <zlib.h>

static unsigned char buffer[256 * 1024];

static int by_name(const void* a, const void* b) {
  return strcmp(*(char* const*)a, *(char* const*)b);
}

/* Opens `name` ahead and asks the kernel for its pages. */
static int open_ahead(int folder, const char* name) {
  const int file = openat(folder, name, O_RDONLY | O_CLOEXEC);
  if (file >= 0) posix_fadvise(file, 0, 0, POSIX_FADV_WILLNEED);
  return file;
}

static void list(int file, const char* name) {
  struct stat status;
  if (fstat(file, &status) != 0) return;
  unsigned long long length = 0;
  uLong crc = crc32(0, Z_NULL, 0);
  for (ssize_t got; (got = read(file, buffer, sizeof buffer)) > 0;) {
    crc = crc32(crc, buffer, (uInt)got);
    length += (unsigned long long)got;
  }
  struct tm local;
  localtime_r(&status.st_mtime, &local);
  printf("%-12s  %10llu  %02d-%02d-%02d  %02d:%02d.%02d  0x%08lX\n", name, length,
         local.tm_mon + 1, local.tm_mday, local.tm_year % 100, local.tm_hour, local.tm_min,
         local.tm_sec & ~1, crc);
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const int ahead = argc > 2 ? atoi(argv[2]) : 0;
  DIR* directory = opendir(argv[1]);
  if (!directory) return 1;
  const int folder = dirfd(directory);
  if (ahead == 0) {
    for (struct dirent* entry; (entry = readdir(directory)) != NULL;) {
      if (entry->d_type != DT_REG) continue;
      const int file = openat(folder, entry->d_name, O_RDONLY | O_CLOEXEC);
      if (file < 0) continue;
      list(file, entry->d_name);
      close(file);
    }
    return 0;
  }
  size_t count = 0, room = 1024;
  char** names = malloc(room * sizeof *names);
  for (struct dirent* entry; (entry = readdir(directory)) != NULL;) {
    if (entry->d_type != DT_REG) continue;
    if (count == room) names = realloc(names, (room *= 2) * sizeof *names);
    names[count++] = strdup(entry->d_name);
  }
  qsort(names, count, sizeof *names, by_name);
  int* files = malloc(count * sizeof *files);
  size_t opened = 0;
  for (size_t i = 0; i < count; ++i) {
    for (; opened < count && opened <= i + (size_t)ahead; ++opened)
      files[opened] = open_ahead(folder, names[opened]);
    if (files[i] < 0) continue;
    list(files[i], names[i]);
    close(files[i]);
  }
  return 0;
}
