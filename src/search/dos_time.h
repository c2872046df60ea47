// SPDX-License-Identifier: MIT
// The MS-DOS packed date and time words that a find record carries.
//   date: bits 15-9 year - 1980, bits 8-5 month, bits 4-0 day
//   time: bits 15-11 hours, bits 10-5 minutes, bits 4-0 seconds / 2
#pragma once

#include <cstdint>

struct dos_date_time {
  std::uint16_t date;
  std::uint16_t time;
};

// A moment broken into calendar fields, as local time shows it.
struct calendar_time {
  long long year;  // e.g. 1991
  int month;       // 1-12
  int day;         // 1-31
  int hours;       // 0-23
  int minutes;     // 0-59
  int seconds;     // 0-60 (a leap second)
};

// Packs `moment` into MS-DOS words, halving the seconds rounding down. A
// moment before 1980-01-01 00:00:00 packs as that moment, one after
// 2107-12-31 23:59:58 as that one.
dos_date_time pack_dos_date_time(const calendar_time& moment);
