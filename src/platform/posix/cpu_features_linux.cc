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

// The core's identity is its main ID register, which Linux lets a program
// read (the kernel answers the trapped read) where it says HWCAP_CPUID:
// ARM's implementer code 0x41 and the part numbers of the Cortex-A53
// (0xD03) and A55 (0xD05). It is the core the process runs on when asked;
// on a system of big and little cores the engine keeps the choice made on
// the first.
bool cpu_issues_in_order() {
#if defined(__aarch64__)
  if ((getauxval(AT_HWCAP) & HWCAP_CPUID) == 0) return false;
  unsigned long identity;
  asm("mrs %0, midr_el1" : "=r"(identity));
  const unsigned long implementer = (identity >> 24) & 0xFF, part = (identity >> 4) & 0xFFF;
  return implementer == 0x41 && (part == 0xD03 || part == 0xD05);
#else
  return false;
#endif
}
