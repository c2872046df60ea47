// SPDX-License-Identifier: MIT
// The CPU features the engine asks of a system that cannot say
// (platform.h): none, so that the engine runs the kernel every such CPU
// has.
#include "platform.h"

bool cpu_has_sha3() { return false; }

bool cpu_issues_in_order() { return false; }
