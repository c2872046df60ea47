// SPDX-License-Identifier: MIT
// The check: a saved listing in, a verdict on each file it lists out.
#pragma once

// The exit statuses of the check.
enum check_status : int {
  check_all_ok = 0,    // every listed file is as listed
  check_some_bad = 1,  // a file is not, or standard output could not be written
  check_unusable = 2,  // not one argument, or a listing that cannot be read or checked
};

// Checks the files that the listing named by the one argument in `argv`
// lists, and returns the exit status.
int run_check(int argc, const char* const* argv);
