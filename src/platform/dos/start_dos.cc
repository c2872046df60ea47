// SPDX-License-Identifier: MIT
// The program's start on MS-DOS. DOS loads a .COM file at offset 0100h of
// one segment, right after the program segment prefix, with CS = DS = ES
// = SS, and jumps to its first byte: `start` below, which the linker
// script places there.
#include "start_dos.h"

#include "platform.h"

// DOS_PROGRAM_NAME, the program's name as its messages give it, comes from
// the build.

// Laid out by the linker script (dos.ld).
extern "C" {
extern char __bss_start[], __bss_end[], __stack_top[];
// The command tail in the program segment prefix: its length, then its
// text, ended by a carriage return.
extern const unsigned char psp_command_tail[128];
}

// The first instructions run on any x86 CPU, so that an 8086, a 186 or a
// 286 gets a line that says why instead of a crash: the rest is -m16 code,
// which uses the 386's 32-bit registers. They are assembled as plain
// 16-bit code (.code16): no operand- or address-size prefix, no 0Fh
// opcode, nothing the 186 added.
//
// First, before anything is written past the loaded image, the memory:
// DOS gives a .COM program its largest free block, which may be smaller
// than the image, its zero-initialised data and its stack need (under a
// program that shells out, say). The word at offset 2 of the program
// segment prefix is the segment just past the block; less the program's
// own segment, that is the block's size in 16-byte paragraphs. Short of
// what the linker script says is needed, the program says so and ends
// with the status of a run that cannot be (ZEPLORN's 1, ZEPCHECK's 2, never
// a verdict's), its stack for those two calls of DOS moved down into
// the prefix's command tail, which is ours and no longer needed; DOSBox
// starts every .COM program with its stack at the top of the 64 KiB
// segment, whatever the block's size. Otherwise the stack moves to where
// the linker script put it, inside the block.
//
// Then the CPU, told apart by FLAGS bits 12 to 15 as PUSHF stores them:
// an 8086 or 186 keeps them all set, a 286 in real mode keeps them all
// clear, and a 386 lets bits 12 to 14 (the I/O privilege level and the
// nested-task flag) be set.
//
// From a 386 on, the code the compiler makes for -m16 addresses the stack
// through ESP, so its top half must be 0. The zero-initialised data is
// cleared, as DOS leaves whatever was in memory, and the direction flag
// cleared, as compiled code expects.
asm(R"(
    .section .text.start, "ax", @progbits
    .code16
    .globl start
start:
    movw %cs, %ax
    movw 2, %dx             # the segment past the block DOS gave
    subw %ax, %dx           # the block's paragraphs
    cmpw $__memory_paragraphs, %dx
    jb memory_too_small
    movw $__stack_top, %sp
    pushfw                  # the FLAGS as they were, kept in CX
    popw %cx
    movw %cx, %ax
    andw $0x0FFF, %ax       # try to clear bits 12 to 15
    pushw %ax
    popfw
    pushfw
    popw %ax
    andw $0xF000, %ax
    cmpw $0xF000, %ax       # still all set: an 8086 or 186
    je cpu_too_old
    movw %cx, %ax
    orw $0x7000, %ax        # try to set bits 12 to 14
    pushw %ax
    popfw
    pushfw
    popw %ax
    pushw %cx               # the FLAGS as they were, back
    popfw
    testw $0x7000, %ax      # still all clear: a 286
    jz cpu_too_old
    jmp cpu_is_386
cpu_too_old:
    movw $cpu_too_old_message, %dx
    movb $0x09, %ah         # print the text at DS:DX up to its '$'
    int $0x21
    movw $0x4C00 + )" DOS_REFUSAL_STATUS R"(, %ax  # end with the status of a run that cannot be
    int $0x21
cpu_too_old_message:
    .ascii ")" DOS_PROGRAM_NAME R"( needs a 386 or later."
    .byte 13, 10, '$'       # CR LF, and the end of the text for 09h
memory_too_small:
    movw $0x100, %sp        # the stack in the command tail, below the image
    movw $__memory_kilobytes, %ax
    movb $10, %bl
    divb %bl                # AL the tens, AH the units: two digits
    addw $0x3030, %ax
    movw %ax, memory_digits
    movw $memory_message, %dx
    movb $0x09, %ah
    int $0x21
    movw $0x4C00 + )" DOS_REFUSAL_STATUS R"(, %ax
    int $0x21
memory_message:
    .ascii ")" DOS_PROGRAM_NAME R"( needs "
memory_digits:
    .ascii "NN KB of free memory."
    .byte 13, 10, '$'

    .code16gcc
    .globl cpu_is_386
cpu_is_386:
    movl $__stack_top, %esp
    cld
    movl $__bss_start, %edi
    movl $__bss_end, %ecx
    subl %edi, %ecx
    xorl %eax, %eax
    rep stosb
    call dos_start
)");

namespace {

// At most 126 characters of tail, so never more arguments than this.
constexpr int most_arguments = 64;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Splits the command tail on blanks and tabs into `argv` after the
// program's name, NUL-terminating each argument in `text`. Returns the
// number of arguments, the name included.
int split_command_tail(char* text, const char** argv) {
  const unsigned length = psp_command_tail[0];
  unsigned used = 0;
  while (used < length && used < 127 && psp_command_tail[1 + used] != '\r') {
    text[used] = static_cast<char>(psp_command_tail[1 + used]);
    ++used;
  }
  text[used] = '\0';

  int argc = 0;
  argv[argc++] = DOS_PROGRAM_NAME;
  for (char* c = text; *c != '\0';) {
    if (is_blank(*c)) {
      *c++ = '\0';
      continue;
    }
    argv[argc++] = c;
    while (*c != '\0' && !is_blank(*c)) ++c;
  }
  argv[argc] = nullptr;
  return argc;
}

}  // namespace

extern "C" [[noreturn]] void dos_start() {
  static char arguments[128];
  static const char* argv[most_arguments + 2];
  const int argc = split_command_tail(arguments, argv);
  process_exit(dos_program(argc, argv));
}
