// SPDX-License-Identifier: MIT
// What the end-to-end tests of the built program share: its heading, the
// figures of the usual file, and a run of it.
#pragma once

#include <string>
#include <vector>

#include "fixture.h"
#include "listing_heading.h"

// Runs the program with `arguments` in `directory`.
inline program_result zeplorn(const std::vector<std::string>& arguments,
                              const std::string& directory, const run_options& options = {}) {
  return run_program(ZEPLORN_BINARY, arguments, directory, options);
}
