// SPDX-License-Identifier: MIT
#include "messages.h"

#include <cstring>

#include "decimal.h"
#include "platform.h"
#include "printable.h"

namespace {

const char* program_name = "zeplorn";

}  // namespace

void messages_from(const char* program) { program_name = program; }

void say_begin() {
  say(program_name);
  say(": ");
}

// Nothing more can be done should standard error fail: each part is
// tried all the same.
void say(const char* text) { error_write(text, std::strlen(text)); }

void say_printable(const char* text, std::size_t length) {
  write_printable(error_write, text, length);
}

void say_number(std::uint64_t value) {
  char digits[20];
  error_write(digits, format_decimal(digits, value));
}

void say_reason(int code) {
  char words[256];
  error_words(code, words, sizeof words);
  say_printable(words, std::strlen(words));
}

void say_end() { say(stdout_kind().line_end); }
