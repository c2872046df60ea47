// SPDX-License-Identifier: MIT
// What the hints (hints.cc) say of this system's shell.
#pragma once

#include "shell_rules.h"

// Windows passes wildcards to the program as typed, and cmd.exe passes
// single quotes too; `\` separates folders; options are written /?; C:
// is a drive; the README is the manual.
inline constexpr shell_rules shell = {false, '\\', true, true, true, "the README", "the README"};
