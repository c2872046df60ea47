// SPDX-License-Identifier: MIT
// What the hints (hints.cc) say of this system's shell.
#pragma once

#include "shell_rules.h"

// A POSIX shell expands wildcards and `~` unless they are quoted and takes
// the quotes away; `/` separates folders; there are no drives; the manual
// is the man page.
inline constexpr shell_rules shell = {true,  '/',           false,         false,
                                      false, "man zeplorn", "man zepcheck"};
