// SPDX-License-Identifier: MIT
// ZEPLORN.COM's program: the listing.
#include "listing.h"
#include "start_dos.h"

int dos_program(int argc, const char* const* argv) { return run_listing(argc, argv); }
