/* SPDX-License-Identifier: MIT */
/* The floor a folder's listing is measured against: only what any lister
   must do for each file (readdir, openat, fstat, read, close, zlib's
   crc32, one printf'd line), with no pattern and no sorting. With a
   number N it sorts the names and asks for the next N files ahead
   (posix_fadvise WILLNEED on each, opened ahead), as a careful reader of a
   cold folder would. With --tree it walks FOLDER and every folder below it
   as a tree listing does: each folder's regular files sorted and listed
   under a "Listing for" line, then its folders, sorted, each in turn
   (openat on the folder's descriptor, links not followed).

     folder_floor FOLDER [N]
     folder_floor --tree FOLDER [N] */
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

/* The names of `directory`'s entries of `type`, sorted; their count in
   `*count`. */
static char** sorted_names(DIR* directory, unsigned char type, size_t* count) {
  size_t room = 64;
  char** names = malloc(room * sizeof *names);
  *count = 0;
  rewinddir(directory);
  for (struct dirent* entry; (entry = readdir(directory)) != NULL;) {
    if (entry->d_type != type || strcmp(entry->d_name, ".") == 0 ||
        strcmp(entry->d_name, "..") == 0)
      continue;
    if (*count == room) names = realloc(names, (room *= 2) * sizeof *names);
    names[(*count)++] = strdup(entry->d_name);
  }
  qsort(names, *count, sizeof *names, by_name);
  return names;
}

/* Lists the sorted regular files of `directory`, `ahead` opened ahead. */
static void list_sorted(DIR* directory, int ahead) {
  const int folder = dirfd(directory);
  size_t count;
  char** names = sorted_names(directory, DT_REG, &count);
  int* files = malloc((count + 1) * sizeof *files);
  size_t opened = 0;
  for (size_t i = 0; i < count; ++i) {
    for (; opened < count && opened <= i + (size_t)ahead; ++opened)
      files[opened] = open_ahead(folder, names[opened]);
    if (files[i] >= 0) {
      list(files[i], names[i]);
      close(files[i]);
    }
    free(names[i]);
  }
  free(files);
  free(names);
}

/* Walks the folder `name` in `parent`, whose path is `path`. */
static void walk(int parent, const char* name, const char* path, int ahead) {
  const int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return;
  DIR* directory = fdopendir(folder);
  printf("Listing for %s/\n", path);
  list_sorted(directory, ahead);
  size_t count;
  char** names = sorted_names(directory, DT_DIR, &count);
  for (size_t i = 0; i < count; ++i) {
    char* below = malloc(strlen(path) + strlen(names[i]) + 2);
    sprintf(below, "%s/%s", path, names[i]);
    walk(folder, names[i], below, ahead);
    free(below);
    free(names[i]);
  }
  free(names);
  closedir(directory);
}

int main(int argc, char** argv) {
  if (argc > 2 && strcmp(argv[1], "--tree") == 0) {
    walk(AT_FDCWD, argv[2], argv[2], argc > 3 ? atoi(argv[3]) : 0);
    return 0;
  }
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
  list_sorted(directory, ahead);
  return 0;
}
