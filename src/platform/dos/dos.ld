/* SPDX-License-Identifier: MIT */
/* ZEPLORN.COM: code, data, the zero-initialised data (the read buffer
   among it) and the stack, all in the one 64 KiB segment that DOS gives a
   .COM program, from offset 0100h, after the program segment prefix. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(start)

psp_command_tail = 0x80;
/* No call chain of either program takes more than some 1,300 bytes of
   stack (gcc -fcallgraph-info=su, indirect calls taken at their deepest):
   the tree walk keeps its levels in static storage, not a frame a level.
   The rest is left to the interrupts that run on the program's stack. */
stack_size = 3072;

SECTIONS
{
  . = 0x100;
  .text : {
    KEEP(*(.text.start))
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  /* No constructors run: the program must have none. */
  .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
  ASSERT(SIZEOF(.init_array) == 0, "a static object needs a constructor: nothing would run it")
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    __bss_end = .;
  }
  . = ALIGN(16) + stack_size;
  __stack_top = .;
  ASSERT(__stack_top <= 0xFFF0, "ZEPLORN.COM does not fit in one 64 KiB segment")
  /* What the start-up asks of the block DOS gives: from the prefix to the
     stack's top, in paragraphs, and in kilobytes to say so, which it
     prints as two digits: ZEPLORN.COM needs some 35. */
  __memory_paragraphs = (__stack_top + 15) / 16;
  __memory_kilobytes = (__stack_top + 1023) / 1024;
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) }
}
