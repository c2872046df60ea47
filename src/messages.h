// SPDX-License-Identifier: MIT
// Messages on standard error, for both programs and every platform: one
// line each, begun with the program's name, its parts said in turn. What
// the user typed and what the system says print as names do, so that none
// can drive the terminal.
#pragma once

#include <cstddef>
#include <cstdint>

// Names the program that the messages come from, once a run.
void messages_from(const char* program);

// Begins a message: the program's name and a colon.
void say_begin();

// Says `text`, the program's own words, as it is.
void say(const char* text);

// Says `length` bytes of `text`, something typed or found, as names print.
void say_printable(const char* text, std::size_t length);

// Says `value` in decimal.
void say_number(std::uint64_t value);

// Says the system's words for its error `code`.
void say_reason(int code);

// Ends the message's line as the system ends lines.
void say_end();
