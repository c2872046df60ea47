// SPDX-License-Identifier: MIT
// HOLE.COM: runs ZEPLORN.COM in a hole of memory of a chosen size, as a
// program that shells out, or a machine full of resident programs, would
// leave it, and checks afterwards that DOS's chain of memory blocks is
// whole.
//
//   HOLE PARAGRAPHS TAIL
//
// It shrinks its own block to what it needs, takes a block of PARAGRAPHS
// and then all the memory left, and gives the first back: DOS runs a .COM
// program in its largest free block, now that hole (less the copy of the
// environment DOS makes first). It runs ZEPLORN.COM with the command tail
// TAIL, prints the program's exit status, then frees the block past the
// hole, whose header lies just past the program's memory, and asks for
// more memory than there is, which walks the whole chain: either fails
// when the program wrote over a block's header.
#include <cstdint>
#include <cstring>

#include "dos_call.h"
#include "output.h"
#include "platform.h"
#include "start_dos.h"

extern "C" char __stack_top[];

namespace {

void print(const char* text) { output_write(text, std::strlen(text)); }

void print_number(unsigned value) {
  char digits[6];
  int count = 0;
  do digits[count++] = static_cast<char>('0' + value % 10);
  while ((value /= 10) != 0);
  while (count > 0) output_write(&digits[--count], 1);
}

std::uint16_t program_segment() {
  std::uint16_t segment;
  asm("movw %%cs, %0" : "=r"(segment));
  return segment;
}

// Issues INT 21h as dos_call does, with ES = `segment` for the call.
bool dos_call_with_es(std::uint16_t segment, dos_registers* registers) {
  bool carry;
  asm volatile("pushw %%es\n\tmovw %w[segment], %%es\n\tint $0x21\n\tpopw %%es"
               : "=@ccc"(carry), "+a"(registers->ax), "+b"(registers->bx), "+c"(registers->cx),
                 "+d"(registers->dx)
               : [segment] "S"(segment)
               : "memory");
  return carry;
}

// Allocates `paragraphs` (48h). Returns the block's segment, or 0.
std::uint16_t allocate(std::uint16_t paragraphs) {
  dos_registers registers{0x4800, paragraphs, 0, 0};
  return dos_call(&registers) ? 0 : registers.ax;
}

// Frees the block at `segment` (49h). Returns 0, or DOS's error code.
std::uint16_t free_block(std::uint16_t segment) {
  dos_registers registers{0x4900, 0, 0, 0};
  return dos_call_with_es(segment, &registers) ? registers.ax : 0;
}

// What EXEC (4B00h) takes besides the program's name.
struct [[gnu::packed]] exec_parameters {
  std::uint16_t environment;  // 0: a copy of ours
  std::uint16_t tail_offset, tail_segment;
  std::uint16_t fcb1_offset, fcb1_segment;
  std::uint16_t fcb2_offset, fcb2_segment;
};

// Runs the program `name` (4B00h). Returns true when DOS ran it. DOS may
// leave any register changed, the stack's among them, so all are saved
// on the stack and its pointer where the code segment reaches it.
bool execute(const char* name, const exec_parameters* parameters) {
  static std::uint32_t saved_stack;
  static std::uint16_t failed;
  asm volatile(
      "pushal\n\t"
      "movl %%esp, %[saved]\n\t"
      "movw $0x4B00, %%ax\n\t"
      "int $0x21\n\t"
      "sbbw %%ax, %%ax\n\t"
      "movw %%cs, %%bx\n\t"
      "movw %%bx, %%ss\n\t"
      "movl %%cs:%[saved], %%esp\n\t"
      "movw %%bx, %%ds\n\t"
      "movw %%bx, %%es\n\t"
      "movw %%ax, %[failed]\n\t"
      "popal"
      : [saved] "=m"(saved_stack), [failed] "=m"(failed)
      : "d"(dos_offset(name)), "b"(dos_offset(parameters))
      : "memory", "cc");
  return failed == 0;
}

// Says why the hole could not be tried, and returns the status for it.
int fail(const char* why) {
  print("HOLE: ");
  print(why);
  print("\n");
  output_flush();
  return 3;
}

std::uint16_t parse_number(const char* text) {
  std::uint16_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) value = value * 10 + (*text - '0');
  return value;
}

}  // namespace

int dos_program(int argc, const char* const* argv) {
  if (argc != 3) {
    print("Usage: HOLE paragraphs tail\n");
    output_flush();
    return 2;
  }
  const std::uint16_t segment = program_segment();
  const auto own =
      static_cast<std::uint16_t>((reinterpret_cast<std::uintptr_t>(__stack_top) + 15) / 16);
  dos_registers shrink{0x4A00, own, 0, 0};
  if (dos_call_with_es(segment, &shrink)) return fail("cannot shrink its own block");
  const std::uint16_t hole = allocate(parse_number(argv[1]));
  dos_registers largest{0x4800, 0xFFFF, 0, 0};
  dos_call(&largest);
  const std::uint16_t rest = allocate(largest.bx);
  if (hole == 0 || rest == 0 || free_block(hole) != 0) return fail("cannot make the hole");

  // The tail as DOS keeps it: its length, a blank, the text and a CR.
  static char tail[128];
  const std::size_t length = std::strlen(argv[2]);
  tail[0] = static_cast<char>(length + 1);
  tail[1] = ' ';
  std::memcpy(tail + 2, argv[2], length);
  tail[2 + length] = '\r';
  const exec_parameters parameters{0, dos_offset(tail), segment, 0x5C, segment, 0x6C, segment};
  if (!execute("ZEPLORN.COM", &parameters)) return fail("DOS did not run ZEPLORN.COM");
  dos_registers status{0x4D00, 0, 0, 0};
  dos_call(&status);
  print("STATUS ");
  print_number(status.ax & 0xFF);
  print("\n");

  // Too much asked: DOS walks every block and says how much there is
  // (error 8), unless a header is broken (error 7).
  dos_registers walk{0x4800, 0xFFFF, 0, 0};
  const bool chain_whole = free_block(rest) == 0 && dos_call(&walk) && walk.ax == 8;
  print(chain_whole ? "CHAIN WHOLE\n" : "CHAIN BROKEN\n");
  output_flush();
  return 0;
}
