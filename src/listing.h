// SPDX-License-Identifier: MIT
// The listing: one pattern in, a table of the matching files out.
#pragma once

// Lists the files matching the one argument in `argv` and returns the exit
// status: 2 for a wrong argument count, 1 when standard output failed, 0
// otherwise.
int run_listing(int argc, const char* const* argv);
