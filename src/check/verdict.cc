// SPDX-License-Identifier: MIT
#include "check/verdict.h"

#include <cstdint>

namespace {

// Sets `*minutes` to the minutes from a fixed day to the date and time of
// `figures`, its seconds left out. Returns false where its date is no day.
bool moment(const file_figures& figures, std::uint32_t* minutes) {
  const unsigned month = (figures.date >> 5) & 15, day = figures.date & 31;
  if (month < 1 || month > 12 || day < 1) return false;
  // Days from a 1st of March, so that a leap day ends its year.
  const std::uint32_t year = 1980 + (figures.date >> 9) - (month <= 2 ? 1 : 0);
  const std::uint32_t days = year * 365 + year / 4 - year / 100 + year / 400 +
                             (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day;
  *minutes = days * 1440 + (figures.time >> 11) * 60u + ((figures.time >> 5) & 63);
  return true;
}

// True when the two dates and times are the same, or an hour apart.
bool same_or_an_hour_apart(const file_figures& a, const file_figures& b) {
  if (a.date == b.date && a.time == b.time) return true;
  std::uint32_t first, second;
  if ((a.time & 31) != (b.time & 31) || !moment(a, &first) || !moment(b, &second)) return false;
  return first - second == 60 || second - first == 60;
}

}  // namespace

verdict judge(const file_figures& listed, const file_figures& now) {
  if (listed.length == now.length && listed.checksum == now.checksum) return verdict::ok;
  return same_or_an_hour_apart(listed, now) ? verdict::damaged : verdict::changed;
}
