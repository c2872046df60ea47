// SPDX-License-Identifier: MIT
// What the hints need to know of a system's shell: each platform folder
// that gives hints has a shell.h with its `shell`.
#pragma once

struct shell_rules {
  bool expands_wildcards;    // so a pattern is quoted, and `~` expanded outside quotes
  char separator;            // between folders, as its users type it
  bool slash_options;        // options look like /?, as well as -
  bool drives;               // C: names a drive
  bool keeps_single_quotes;  // 'x' reaches the program with its quotes
  const char* manual;        // where the program's use is told
  const char* check_manual;  // where the check's is
};
