// SPDX-License-Identifier: MIT
// What every listing starts with, and the figures of the usual file: for
// the listing's unit tests and the end-to-end tests alike.
#pragma once

#include <string>

#include "line_format.h"

// The heading and the rule that every listing starts with.
inline const std::string heading = std::string(line_heading) + line_rule;

// The rest of the line of a 3-byte file holding abc, written at the usual
// time, after a name of 12 characters and its gap.
inline const std::string abc_row = "         3  03-15-91  14:05.30  0x352441C2\n";

// `text` with each newline as CR LF, as the Windows and MS-DOS builds end
// their lines.
inline std::string with_crlf(const std::string& text) {
  std::string lines;
  for (const char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  return lines;
}
