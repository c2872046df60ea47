// SPDX-License-Identifier: MIT
// What every listing starts with, and the figures of the usual file: for
// the listing's unit tests and the end-to-end tests alike.
#pragma once

#include <string>

// The heading and the rule that every listing starts with, spelled out
// here rather than taken from the code that writes them.
inline const std::string heading =
    "Name          Length      Date      Time      CRC-32\n"
    "------------  ----------  --------  --------  ----------\n";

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
