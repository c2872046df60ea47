// SPDX-License-Identifier: MIT
// Calls on the MS-DOS services (INT 21h), register by register. The
// program is one .COM segment, so every pointer is an offset into it.
#pragma once

#include <cstdint>

struct dos_registers {
  std::uint16_t ax, bx, cx, dx;
};

// The offset of `pointer` in the program's segment, as DS:DX wants it.
inline std::uint16_t dos_offset(const void* pointer) {
  return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

// Issues INT 21h with `registers` (DS and ES hold the program's segment),
// leaves in them what the system returned, and returns true when the
// system set the carry flag: the call failed and AX holds its error code.
inline bool dos_call(dos_registers* registers) {
  bool carry;
  asm volatile("int $0x21"
               : "=@ccc"(carry), "+a"(registers->ax), "+b"(registers->bx), "+c"(registers->cx),
                 "+d"(registers->dx)
               :
               : "memory");
  return carry;
}
