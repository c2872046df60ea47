// SPDX-License-Identifier: MIT
// The fake system's shell: a POSIX one.
#pragma once

#include "shell_rules.h"

inline constexpr shell_rules shell = {true,  '/',           false,         false,
                                      false, "man zeplorn", "man zepcheck"};
