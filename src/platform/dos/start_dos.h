// SPDX-License-Identifier: MIT
// What the MS-DOS start-up runs once the command tail is split.
#pragma once

// The program proper: takes the arguments, the first being the program's
// name, and returns the exit status.
int dos_program(int argc, const char* const* argv);
