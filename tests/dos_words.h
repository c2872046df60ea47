// SPDX-License-Identifier: MIT
// MS-DOS's packed date and time words, as the tests spell them.
#pragma once

#include <cstdint>

// The date word of `year` (1980 to 2107), `month` and `day`.
constexpr std::uint16_t dos_date_word(int year, int month, int day) {
  return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

// The time word of `hours`, `minutes` and `seconds`, which it keeps in
// two-second steps.
constexpr std::uint16_t dos_time_word(int hours, int minutes, int seconds) {
  return static_cast<std::uint16_t>((hours << 11) | (minutes << 5) | (seconds / 2));
}
