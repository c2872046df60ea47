// SPDX-License-Identifier: MIT
// A program's start on POSIX: the system has split the command line. The
// build names the program: ZEPLORN_PROGRAM is run_listing or run_check.
#include "check/check.h"
#include "listing.h"
#include "platform.h"

int main(int argc, char** argv) { process_exit(ZEPLORN_PROGRAM(argc, argv)); }
