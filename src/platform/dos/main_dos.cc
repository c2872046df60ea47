// SPDX-License-Identifier: MIT
// A program of MS-DOS: ZEPLORN.COM runs the listing, ZEPCHECK.COM the
// check, as the build names it in ZEPLORN_PROGRAM.
#include "check/check.h"
#include "listing.h"
#include "start_dos.h"

int dos_program(int argc, const char* const* argv) { return ZEPLORN_PROGRAM(argc, argv); }
