// SPDX-License-Identifier: MIT
// The program's start on POSIX: the system has split the command line.
#include "listing.h"
#include "platform.h"

int main(int argc, char** argv) { process_exit(run_listing(argc, argv)); }
