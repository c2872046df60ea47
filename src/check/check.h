// SPDX-License-Identifier: MIT
// The check: a saved listing in, a verdict on each file it lists out.
#pragma once

// The exit statuses of the check.
enum check_status : int {
  check_all_ok = 0,    // every listed file is as listed
  check_some_bad = 1,  // a file is not, one is NEW or MOVED, or standard output failed
  check_unusable = 2,  // not one or two arguments, or a listing that cannot be read or checked
};

// Checks the files that the listing named by the first argument in `argv`
// lists; with a second, a pattern, audits the files it matches against
// the listing (check/audit.h). Returns the exit status.
int run_check(int argc, const char* const* argv);
