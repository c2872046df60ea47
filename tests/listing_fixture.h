// What the end-to-end tests of the built program share: its heading, the
// figures of the usual file, and a run of it.
#pragma once

#include <string>
#include <vector>

#include "fixture.h"

// The heading and the rule that every listing starts with.
inline const std::string heading =
    "Name          Length      Date      Time      CRC-32\n"
    "------------  ----------  --------  --------  ----------\n";

// The rest of the line of a 3-byte file holding abc, written at the usual
// time, after a name of 12 characters and its gap.
inline const std::string abc_row = "         3  03-15-91  14:05.30  0x352441C2\n";

// Runs the program with `arguments` in `directory`.
inline program_result zeplorn(const std::vector<std::string>& arguments,
                              const std::string& directory, const run_options& options = {}) {
  return run_program(ZEPLORN_BINARY, arguments, directory, options);
}
