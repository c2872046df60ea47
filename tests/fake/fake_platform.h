// SPDX-License-Identifier: MIT
// A fake system for the listing's unit tests, as a virtual disk: one
// folder of files held in memory, each of which may fail to open, fail to
// read at byte N or be a device, and a standard output that may fail at
// byte N. The real listing, line format, output unit, hints and search
// front are linked against it; fake_run runs the listing on a fresh disk,
// and the listing starts its output unit and search afresh, so that no
// state of one run reaches the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct fake_file {
  std::string name;
  std::string contents;
  std::uint16_t date = 0x166F;  // 1991-03-15
  std::uint16_t time = 0x70AF;  // 14:05:30
  bool cannot_open = false;
  long long read_fails_at = -1;  // a read fails once this many bytes are read
  bool device = false;
  // As a pattern names it (`sub/`); empty: in every folder, or where the
  // system has a tree, in the current one.
  std::string folder = "";
};

struct fake_system {
  std::vector<fake_file> files;   // what the search finds, in this order
  std::set<std::string> folders;  // folders besides the current one, all holding `files`
  // For a tree walk: every folder, as a pattern names it (`top/sub/`), in
  // the order the search for folders finds them; and those that cannot be
  // read.
  std::vector<std::string> tree;
  std::set<std::string> unreadable;
  long long stdout_fails_at = -1;  // standard output takes this many bytes, then fails
  bool console = false;            // a write keeps back a character cut at its end
  bool interactive = false;        // standard output is a terminal
  const char* line_end = "\n";
  // The progress line's terminal, and the clock, which moves only as the
  // test says: by so much at each open and at each read.
  bool stderr_watched = false;
  std::size_t columns = 80;
  bool background = false;  // the job is outside its terminal's foreground
  // From this time on (0: never) the job is outside it, sent there by its
  // shell without being stopped (`bg` after a stop, or `&` and a new
  // foreground job).
  std::uint32_t background_from = 0;
  // The terminal's width from a time on: (milliseconds, columns), in order.
  std::vector<std::pair<std::uint32_t, std::size_t>> resizes;
  std::uint32_t milliseconds_per_open = 0, milliseconds_per_read = 0;
  // A Ctrl-Z at the first read from this time on (0: none), as the system
  // stops a job: the erase text written, and its length set to 0.
  std::uint32_t stop_at = 0;
  // The file standard output writes, as a path names it; none where empty.
  std::string output_file;
  // The check's listing through a pipe: read once, a few bytes at a time.
  bool listing_piped = false;
  std::string standard_input;  // what `-` reads, as a pipe
  // What the check's listing holds once it has been read and is taken
  // again, as if it were changed while it was checked; and a read of it
  // failing from then on.
  std::optional<std::string> listing_rewritten;
  // The listing's last write, where the system tells it (none, as a
  // pipe's, where the test gives none).
  struct stamp {
    std::uint16_t date, time;
  };
  std::optional<stamp> listing_written;
  bool listing_fails_when_read_again = false;
  // An interrupt at the first read from this time on (0: none): what the
  // process writes then is the run's last output, and its status 130.
  std::uint32_t interrupt_at = 0;
};

struct fake_result {
  int status = -1;
  std::string out, err;
  std::vector<std::string> opened;         // the paths opened, in order
  int most_open = 0;                       // the most streams open at once
  std::vector<std::size_t> writes;         // the size of each write to standard output
  std::vector<std::uint32_t> write_times;  // the clock at each of them
  std::size_t reads = 0;                   // blocks read, from every file
  std::size_t listing_read = 0;            // bytes of the check's listing read
  // Each search of a folder, for files or for folders, in order: the
  // folder searched, as its pattern names it, and the folder the walk
  // said it was reached through (search_within, folder_first's parent),
  // as parent folder and name; empty where it said none.
  std::vector<std::pair<std::string, std::string>> through;
  std::string terminal;  // standard output and error, as they were written, in turn
};

// Runs the listing with `arguments` (after the program's name) on `system`.
fake_result fake_run(const fake_system& system, const std::vector<std::string>& arguments);

// Runs the check the same way: the listing it reads is one of the files.
fake_result fake_check(const fake_system& system, const std::vector<std::string>& arguments);

// Runs `call`, a unit's own, on `system`, as the programs are run.
fake_result fake_call(const fake_system& system, const std::function<void()>& call);
