// SPDX-License-Identifier: MIT
#include "hints.h"

#include <cstring>

#include "platform.h"
#include "printable.h"
#include "shell.h"

namespace {

void say(const char* text) { error_write(text, std::strlen(text)); }

// Ends the line as the system does.
void end_line() { say(stdout_kind().line_end); }

// Says `count` bytes of what the user typed, as names print.
void say_typed(const char* text, std::size_t count) { write_printable(error_write, text, count); }

void say_number(int value) {
  char digits[12];
  int count = 0;
  do digits[count++] = static_cast<char>('0' + value % 10);
  while ((value /= 10) != 0);
  while (count > 0) error_write(&digits[--count], 1);
}

bool is_separator(char c) { return c == '/' || c == '\\'; }

bool has_wildcard(const char* text) { return std::strpbrk(text, "*?") != nullptr; }

// Says `text` as the user would type it to this system's shell: in single
// quotes where the shell expands wildcards (a quote inside as '\''), in
// double quotes where it holds a blank on a shell that does not.
void say_quoted(const char* text) {
  if (!shell.expands_wildcards) {
    const bool blank = std::strchr(text, ' ') != nullptr;
    if (blank) say("\"");
    say_typed(text, std::strlen(text));
    if (blank) say("\"");
    return;
  }
  say("'");
  for (const char* quote; (quote = std::strchr(text, '\'')) != nullptr; text = quote + 1) {
    say_typed(text, static_cast<std::size_t>(quote - text));
    say("'\\''");
  }
  say_typed(text, std::strlen(text));
  say("'");
}

// The extension that every argument ends in, or null when they differ, one
// has none, or it is not printable ASCII that single quotes can hold.
const char* common_extension(int argc, const char* const* argv) {
  const char* common = nullptr;
  for (int i = 1; i < argc; ++i) {
    const char* dot = std::strrchr(argv[i], '.');
    if (!dot || dot[1] == '\0' || std::strpbrk(dot, "/\\") != nullptr) return nullptr;
    for (const char* c = dot + 1; *c != '\0'; ++c)
      if (*c <= ' ' || *c > '~' || *c == '\'') return nullptr;
    if (common && std::strcmp(common, dot + 1) != 0) return nullptr;
    common = dot + 1;
  }
  return common;
}

bool looks_like_option(const char* pattern) {
  return pattern[0] == '-' || (shell.slash_options && std::strncmp(pattern, "/?", 2) == 0);
}

}  // namespace

void hint_arguments(int argc, const char* const* argv) {
  if (argc <= 2) return;
  say("zeplorn: ");
  say_number(argc - 1);
  say(" arguments, but one pattern is taken");
  if (shell.expands_wildcards) {
    const char* extension = common_extension(argc, argv);
    say("; quote it so that the shell passes it whole, for example: zeplorn '*.");
    say(extension ? extension : "*");
    say("'");
  }
  end_line();
}

void hint_empty_listing(const char* pattern, pattern_split split) {
  if (looks_like_option(pattern)) {
    say("zeplorn: ");
    say_typed(pattern, std::strlen(pattern));
    say(" matched no file; zeplorn takes one file pattern and no options: see ");
    say(shell.manual);
    end_line();
  } else if (const int error = folder_error(pattern, split.prefix_length); error != 0) {
    char reason[256];
    error_words(error, reason, sizeof reason);
    say("zeplorn: can't search ");
    if (split.prefix_length == 0)
      say(".");
    else
      say_typed(pattern, split.prefix_length);
    say(": ");
    say_typed(reason, std::strlen(reason));
    if (shell.expands_wildcards && pattern[0] == '~')
      say("; the shell expands ~ only outside quotes");
    end_line();
  } else if (pattern[0] != '\0' && !has_wildcard(pattern) && is_folder(pattern)) {
    say("zeplorn: ");
    say_typed(pattern, std::strlen(pattern));
    say(" is a folder; to list its files: zeplorn ");
    // The folder, a separator unless it ends in one, and a star.
    static char example[open_path_size + 2];
    const std::size_t length = std::strlen(pattern);
    if (length + 2 < sizeof example) {
      std::memcpy(example, pattern, length);
      std::size_t end = length;
      if (!is_separator(pattern[length - 1])) example[end++] = shell.separator;
      example[end++] = '*';
      example[end] = '\0';
      say_quoted(example);
    }
    end_line();
  }
}
