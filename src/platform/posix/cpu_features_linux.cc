// SPDX-License-Identifier: MIT
// The CPU features the engine asks of the system (platform.h), as Linux
// tells them.
#if defined(__aarch64__)
#include <sys/auxv.h>
#endif

#include "platform.h"

bool cpu_has_sha3() {
#if defined(__aarch64__)
  return (getauxval(AT_HWCAP) & HWCAP_SHA3) != 0;
#else
  return false;
#endif
}
