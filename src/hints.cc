// SPDX-License-Identifier: MIT
#include "hints.h"

#include <cstring>

#include "messages.h"
#include "platform.h"
#include "search/file_search.h"
#include "shell.h"

namespace {

// Says `text` as the user would type it to this system's shell: in single
// quotes where the shell expands wildcards (a quote inside as '\''), in
// double quotes where it holds a blank on a shell that does not.
void say_quoted(const char* text) {
  if (!shell.expands_wildcards) {
    const bool blank = std::strchr(text, ' ') != nullptr;
    if (blank) say("\"");
    say_printable(text, std::strlen(text));
    if (blank) say("\"");
    return;
  }
  say("'");
  for (const char* quote; (quote = std::strchr(text, '\'')) != nullptr; text = quote + 1) {
    say_printable(text, static_cast<std::size_t>(quote - text));
    say("'\\''");
  }
  say_printable(text, std::strlen(text));
  say("'");
}

// The extension that every argument ends in, or null when they differ, one
// has none, or it is not printable ASCII that single quotes can hold.
const char* common_extension(int argc, const char* const* argv) {
  const char* common = nullptr;
  for (int i = 1; i < argc; ++i) {
    const char* dot = std::strrchr(argv[i], '.');
    if (!dot || dot[1] == '\0') return nullptr;
    // A dot in a folder's name, before a separator, begins no extension.
    for (const char* c = dot + 1; *c != '\0'; ++c)
      if (*c <= ' ' || *c > '~' || *c == '\'' || is_separator(*c)) return nullptr;
    if (common && std::strcmp(common, dot + 1) != 0) return nullptr;
    common = dot + 1;
  }
  return common;
}

// What common_folder returns where the arguments are in several folders.
constexpr std::size_t not_one_folder = ~std::size_t{0};

// The length of the folder `name`, a path the shell expanded, names
// before its last separator as the shell writes it (0 for the current one).
std::size_t folder_length(const char* name) {
  const char* last = std::strrchr(name, shell.separator);
  return last ? static_cast<std::size_t>(last + 1 - name) : 0;
}

// The length of the folder every argument is in, or not_one_folder where
// they differ.
std::size_t common_folder(int argc, const char* const* argv) {
  const std::size_t folder = folder_length(argv[1]);
  for (int i = 2; i < argc; ++i)
    if (folder_length(argv[i]) != folder || std::strncmp(argv[i], argv[1], folder) != 0)
      return not_one_folder;
  return folder;
}

bool looks_like_option(const char* pattern) {
  return pattern[0] == '-' || (shell.slash_options && std::strncmp(pattern, "/?", 2) == 0);
}

// Joins `before`, the first `length` bytes of `text`, `after` and `last`
// into one pattern. Returns it (in a buffer that the next call reuses),
// or null when it would not fit.
char* joined(const char* before, const char* text, std::size_t length, const char* after,
             const char* last = "") {
  static char example[open_path_size + 8];
  const std::size_t before_length = std::strlen(before), after_length = std::strlen(after),
                    last_length = std::strlen(last);
  if (before_length + length + after_length + last_length >= sizeof example) return nullptr;
  std::memcpy(example, before, before_length);
  std::memcpy(example + before_length, text, length);
  std::memcpy(example + before_length + length, after, after_length);
  std::memcpy(example + before_length + length + after_length, last, last_length + 1);
  return example;
}

// Says the start of a command as the user would type it: the listing's,
// or with `listing` (not null) the audit's of it.
void say_command(const char* listing) {
  if (!listing) return say("zeplorn ");
  say("zepcheck ");
  say_quoted(listing);
  say(" ");
}

// Says, as the user would type it, `before`, the first `length` bytes of
// `text`, `after` and `last`.
void say_example(const char* before, const char* text, std::size_t length, const char* after,
                 const char* last = "") {
  if (const char* example = joined(before, text, length, after, last)) say_quoted(example);
}

// What follows a folder's name to make a pattern of its files: a star,
// after a separator unless it ends in one or is a bare drive (Z:* is the
// current folder of drive Z:, Z:\* its root).
const char* folder_star(const char* folder, std::size_t length, pattern_split split) {
  if (is_separator(folder[length - 1]) || length == split.drive_length) return "*";
  static const char separated[] = {shell.separator, '*', '\0'};
  return separated;
}

// True when `pattern` finds a file whose name is the first `length` bytes
// of `name`, or any file where `name` is null: a hint that offers it is
// then true.
bool finds(const char* pattern, const char* name = nullptr, std::size_t length = 0) {
  find_record record;
  bool found = false;
  while (!found && next_match(pattern, &record))
    found = !name ||
            (std::strlen(record.name) == length && std::memcmp(record.name, name, length) == 0);
  search_reset();
  return found;
}

// On a system where `\` is a character of names, says how to reach the
// file that a pattern holding it names here, when there is one: `\`
// separates folders in a pattern, and `?` matches it.
bool hint_backslash(const char* pattern) {
  const char* last = std::strrchr(pattern, '/');
  const char* name = last ? last + 1 : pattern;
  if (shell.separator != '/' || !std::strchr(name, '\\')) return false;
  char* const tried = joined("", pattern, std::strlen(pattern), "");
  if (!tried) return false;
  for (char* c = tried + (name - pattern); *c != '\0'; ++c)
    if (*c == '\\') *c = '?';
  if (!finds(tried, name, std::strlen(name))) return false;
  say_begin();
  say("\\ separates folders in a pattern; for the file ");
  say_printable(name, std::strlen(name));
  say(" here: zeplorn ");
  say_quoted(tried);
  say_end();
  return true;
}

// On a system without drives, says how to reach what a pattern that
// begins with one names here, when there is such a thing: the file or
// folder it names, or the folder its wildcards are in.
void hint_name_here(const char* pattern, pattern_split split) {
  const std::size_t length = std::strlen(pattern);
  const char* here = shell.separator == '/' ? "./" : ".\\";
  if (has_wildcard(pattern)) {
    if (split.prefix_length > split.drive_length &&
        folder_error(pattern, split.prefix_length) == 0) {
      say("; for the folder of that name here: zeplorn ");
      say_example(here, pattern, length, "");
    } else if (split.prefix_length == split.drive_length) {
      // The wildcards are in the current folder: the names they match here.
      const char* tried = joined(here, pattern, length, "");
      if (!tried || !finds(tried)) return;
      say("; for the files it matches here: zeplorn ");
      say_quoted(tried);
    }
    return;
  }
  const path_kind kind = path_kind_of(pattern);
  if (kind == path_kind::folder) {
    say("; for the folder of that name here: zeplorn ");
    say_example(here, pattern, length, folder_star(pattern, length, {0, 0}));
  } else if (kind == path_kind::file) {
    say("; for the file of that name here: zeplorn ");
    say_example(here, pattern, length, "");
  }
}

}  // namespace

void hint_arguments(int argc, const char* const* argv) {
  if (argc <= 2) return;
  say_begin();
  say_number(static_cast<std::size_t>(argc - 1));
  say(" arguments, but one pattern is taken");
  if (shell.expands_wildcards) {
    say("; quote it so that the shell passes it whole");
    // An example in another folder would list other files: where the
    // names are not all in one folder, none is given.
    const std::size_t folder = common_folder(argc, argv);
    if (folder != not_one_folder) {
      const char* extension = common_extension(argc, argv);
      say(", for example: zeplorn ");
      say_example("", argv[1], folder, extension ? "*." : "*.*", extension ? extension : "");
    }
  }
  say_end();
}

void hint_empty_listing(const char* pattern, pattern_split split) {
  const std::size_t length = std::strlen(pattern);
  if (looks_like_option(pattern)) {
    say_begin();
    say_printable(pattern, length);
    say(" matched no file; zeplorn takes one file pattern and no options: see ");
    say(shell.manual);
  } else if (!shell.drives && split.drive_length != 0) {
    // Nothing was searched: what follows the drive is not looked for.
    say_begin();
    say_printable(pattern, length);
    say(" begins with a drive, and drives name nothing on this system");
    hint_name_here(pattern, split);
  } else if (shell.keeps_single_quotes && length >= 2 && pattern[0] == '\'' &&
             pattern[length - 1] == '\'') {
    say_begin();
    say("this shell passes quotes on to the program; without them: zeplorn ");
    say_example("", pattern + 1, length - 2, "");
  } else if (hint_backslash(pattern)) {
    return;
  } else if (has_stray_tree(pattern, split)) {
    say_begin();
    say("** stands for a folder and every folder below it only as the last folder of ");
    say("a pattern, as in ");
    say_example("src", &shell.separator, 1, "**", shell.separator == '/' ? "/*.c" : "\\*.c");
  } else if (const int error = folder_error(pattern, split.prefix_length); error != 0) {
    say_begin();
    say("can't search ");
    if (split.prefix_length == 0) {
      say(".");
    } else if (split.prefix_length == split.drive_length) {
      // A bare drive: its colon is not followed by another.
      say("drive ");
      say_printable(pattern, 1);
    } else {
      say_printable(pattern, split.prefix_length);
    }
    say(": ");
    say_reason(error);
    if (shell.expands_wildcards && pattern[0] == '~')
      say("; the shell expands ~ only outside quotes");
  } else if (length == 0 || has_wildcard(pattern)) {
    return;
  } else if (const path_kind kind = path_kind_of(pattern); kind == path_kind::folder) {
    say_begin();
    say_printable(pattern, length);
    if (const int unread = folder_error(pattern, length); unread != 0) {
      // Its files could not be listed either: the example would fail.
      say(" is a folder, and its files can't be listed: ");
      say_reason(unread);
    } else {
      say(" is a folder; to list its files: zeplorn ");
      say_example("", pattern, length, folder_star(pattern, length, split));
    }
  } else if (kind == path_kind::device || kind == path_kind::fifo || kind == path_kind::other) {
    say_begin();
    say_printable(pattern, length);
    say(kind == path_kind::device ? " is a device"
        : kind == path_kind::fifo ? " is a FIFO"
                                  : " is not a regular file");
    say(", and zeplorn never reads one");
  } else {
    return;
  }
  say_end();
}

void hint_tree_slip(const char* pattern, pattern_split split, const char* listing) {
  if (std::strcmp(pattern + split.prefix_length, "**") != 0) return;
  say_begin();
  say("** as the last name matches the files of its folder alone; for a tree: ");
  say_command(listing);
  const std::size_t length = std::strlen(pattern);
  say_example("", pattern, length, folder_star(pattern, length, split));
  say_end();
}

void hint_audit_pattern(const char* listing, const char* pattern) {
  const pattern_split split = split_pattern(pattern);
  const std::size_t length = std::strlen(pattern);
  if (std::strcmp(pattern + split.prefix_length, "**") == 0)
    return hint_tree_slip(pattern, split, listing);
  const bool ends_in_separator = length > 0 && length == split.prefix_length;
  if (!ends_in_separator && (has_wildcard(pattern) || path_kind_of(pattern) != path_kind::folder))
    return;
  say_begin();
  say_printable(pattern, length);
  say(ends_in_separator ? " ends in a separator, and matches nothing"
                        : " is a folder, and matches no file in it");
  say("; to audit its files: ");
  say_command(listing);
  say_example("", pattern, length, folder_star(pattern, length, split));
  say_end();
}

void hint_check_arguments(int argc, const char* const*) {
  if (argc <= 3) return;
  say_begin();
  say_number(static_cast<std::size_t>(argc - 1));
  say(" arguments, but a listing and at most one pattern are taken: quote the pattern");
  say_end();
}

void hint_listing_option(const char* path) {
  if (!looks_like_option(path)) return;
  say_begin();
  say("zepcheck takes one listing and no options: see ");
  say(shell.check_manual);
  say_end();
}

void hint_nothing_found(const char* folder, std::size_t folder_length) {
  if (folder_length == 0 || folder_error(folder, folder_length) == 0) return;
  say_begin();
  say("nothing the listing names is here: its paths, such as ");
  say_printable(folder, folder_length);
  say(", are taken from the current folder");
  say_end();
}
