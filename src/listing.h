// SPDX-License-Identifier: MIT
// The listing: one pattern in, a table of the matching files out.
#pragma once

// The exit statuses of the listing.
enum exit_status : int {
  status_listed = 0,         // the files were listed, or none matched
  status_output_failed = 1,  // standard output could not be written
  status_usage = 2,          // not one argument
};

// Lists the files matching the one argument in `argv` and returns the exit
// status.
int run_listing(int argc, const char* const* argv);
