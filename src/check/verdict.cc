// SPDX-License-Identifier: MIT
#include "check/verdict.h"

#include <cstdint>

namespace {

// Sets `*days` to the days from a fixed day to the date of `figures`.
// Returns false where its date is no day.
bool day_of(const file_figures& figures, std::uint32_t* days) {
  const unsigned month = (figures.date >> 5) & 15, day = figures.date & 31;
  if (month < 1 || month > 12 || day < 1) return false;
  // Days from a 1st of March, so that a leap day ends its year.
  const std::uint32_t year = 1980 + (figures.date >> 9) - (month <= 2 ? 1 : 0);
  *days = year * 365 + year / 4 - year / 100 + year / 400 +
          (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day;
  return true;
}

// The seconds into its day of the time of `figures`.
std::int32_t second_of(const file_figures& figures) {
  return static_cast<std::int32_t>((figures.time >> 11) * 3600u + ((figures.time >> 5) & 63) * 60u +
                                   (figures.time & 31) * 2u);
}

// True when the two dates and times are the same, or as far apart as a
// copy leaves them: 2 seconds (a FAT disk keeps a time up to the next even
// second), an hour (a change of daylight saving time), or both.
bool copy_apart(const file_figures& a, const file_figures& b) {
  if (a.date == b.date && a.time == b.time) return true;
  std::uint32_t first, second;
  if (!day_of(a, &first) || !day_of(b, &second)) return false;
  // Two days apart at the most, so that the seconds fit 32 bits.
  const std::int32_t days = static_cast<std::int32_t>(first - second);
  if (days < -1 || days > 1) return false;
  std::int32_t apart = days * 86400 + second_of(a) - second_of(b);
  if (apart < 0) apart = -apart;
  return apart == 2 || apart == 3598 || apart == 3600 || apart == 3602;
}

}  // namespace

verdict judge(const file_figures& listed, const file_figures& now, bool written_after) {
  if (listed.length == now.length && listed.checksum == now.checksum) return verdict::ok;
  // Dates a copy leaves tell damage, but for a file written since the
  // listing was: that was a write.
  return copy_apart(listed, now) && !written_after ? verdict::damaged : verdict::changed;
}
