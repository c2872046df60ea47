// SPDX-License-Identifier: MIT
#include "search/dos_time.h"

namespace {

constexpr long long first_year = 1980;
constexpr long long last_year = first_year + 127;  // the year field has 7 bits

dos_date_time pack_fields(long long year, int month, int day, int hours, int minutes, int seconds) {
  return {static_cast<std::uint16_t>(((year - first_year) << 9) | (month << 5) | day),
          static_cast<std::uint16_t>((hours << 11) | (minutes << 5) | (seconds / 2))};
}

}  // namespace

dos_date_time pack_dos_date_time(const calendar_time& moment) {
  if (moment.year < first_year) return pack_fields(first_year, 1, 1, 0, 0, 0);
  if (moment.year > last_year) return pack_fields(last_year, 12, 31, 23, 59, 58);
  // A leap second has no place in the two-second field: it packs as :58.
  const int seconds = moment.seconds > 59 ? 59 : moment.seconds;
  return pack_fields(moment.year, moment.month, moment.day, moment.hours, moment.minutes, seconds);
}
