// SPDX-License-Identifier: MIT
// Files and processes for tests: a temporary folder filled with files of
// known contents and times, and a run of a program with its output caught.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "patterned_bytes.h"

// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes.
class temp_folder {
 public:
  temp_folder();
  ~temp_folder();
  temp_folder(const temp_folder&) = delete;
  temp_folder& operator=(const temp_folder&) = delete;

  // The folder's absolute path, without a trailing slash.
  const std::string& path() const { return path_; }
  // The absolute path of `name` inside the folder.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Seconds since the epoch of a moment given in UTC.
std::time_t utc_time(int year, int month, int day, int hours, int minutes, int seconds);

// 1991-03-15 14:05:30 UTC, the time the fixtures are written at unless a
// test says otherwise.
std::time_t default_file_time();

// Creates or replaces the file at `path` with `contents`, last written at
// `modified`.
void write_file(const std::string& path, const std::string& contents,
                std::time_t modified = default_file_time());

// Makes in `folder` one entry of every kind, each name ending in `suffix`:
// a file `file` and a hidden `.hidden`, both holding abc at the usual
// time; a directory `dir`, a FIFO `fifo`, and links `link` to the file,
// `dirlink` to the directory, `dangling` to nothing and `loop` to itself.
void make_entries_of_every_kind(const std::string& folder, const std::string& suffix);

// Sets TZ to `zone` for as long as the object lives.
class scoped_time_zone {
 public:
  explicit scoped_time_zone(const char* zone);
  ~scoped_time_zone();
  scoped_time_zone(const scoped_time_zone&) = delete;
  scoped_time_zone& operator=(const scoped_time_zone&) = delete;

 private:
  bool had_zone_;
  std::string old_zone_;
};

// Sets the last-write time of the entry at `path`, not following a link.
void set_file_time(const std::string& path, std::time_t modified);

struct program_result {
  int status = -1;  // exit status, or -1 when the program did not exit
  std::string out;
  std::string err;
  long peak_memory_kib = 0;  // the largest resident set the program had
};

struct run_options {
  // Where standard output goes instead of being caught, when not empty.
  std::string stdout_path;
  // NAME=VALUE settings added to the program's environment.
  std::vector<std::string> environment;
  // The program's limit on open files, when not 0.
  unsigned long open_file_limit = 0;
};

// Runs `program` with `arguments` in folder `directory` with TZ=UTC, and
// returns its exit status and what it wrote.
program_result run_program(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& directory, const run_options& options = {});
