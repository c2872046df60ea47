// SPDX-License-Identifier: MIT
// Test data whose checksums the tests know, on every platform.
#pragma once

#include <cstddef>
#include <string>

// `count` bytes that follow a fixed pattern.
std::string patterned_bytes(std::size_t count);
