// The program's start on MS-DOS. DOS loads a .COM file at offset 0100h of
// one segment, right after the program segment prefix, with CS = DS = ES
// = SS, and jumps to its first byte: `start` below, which the linker
// script places there.
#include "start_dos.h"

#include "platform.h"

// Laid out by the linker script (dos.ld).
extern "C" {
extern char __bss_start[], __bss_end[], __stack_top[];
// The command tail in the program segment prefix: its length, then its
// text, ended by a carriage return.
extern const unsigned char psp_command_tail[128];
}

// The stack goes where the linker script put it; the code the compiler
// makes for -m16 addresses it through ESP, so the top half must be 0.
// The zero-initialised data is cleared, as DOS leaves whatever was in
// memory, and the direction flag cleared, as compiled code expects.
asm(R"(
    .section .text.start, "ax", @progbits
    .globl start
start:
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
  argv[argc++] = "ZEPLORN";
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
