// SPDX-License-Identifier: MIT
#include "search/dos_time.h"

#include <gtest/gtest.h>

#include "dos_words.h"

namespace {

// The year alone picks the path: below 1980 or above 2107 the whole moment is replaced, otherwise
// its own fields are packed. So 2107-12-31 23:59:59 reaches :58 by halving (59 / 2 = 29), while
// 2108 gets there by clamping.
TEST(PackDosDateTime, PacksAndClampsToTheRangeTheWordsHold) {
  struct {
    calendar_time moment;
    // The expected words. A time of 0 is midnight, which 00:00:01 also packs to, since 1 / 2 is 0.
    std::uint16_t date, time;
  } const cases[] = {
      {{1991, 3, 15, 14, 5, 30}, dos_date_word(1991, 3, 15), dos_time_word(14, 5, 30)},
      {{1991, 3, 15, 14, 5, 31}, dos_date_word(1991, 3, 15), dos_time_word(14, 5, 30)},
      {{1980, 1, 1, 0, 0, 0}, dos_date_word(1980, 1, 1), 0},
      // The whole of the first year too.
      {{1980, 6, 15, 12, 0, 0}, dos_date_word(1980, 6, 15), dos_time_word(12, 0, 0)},
      {{1980, 12, 31, 23, 59, 58}, dos_date_word(1980, 12, 31), dos_time_word(23, 59, 58)},
      {{1979, 12, 31, 23, 59, 59}, dos_date_word(1980, 1, 1), 0},
      {{1601, 1, 1, 0, 0, 0}, dos_date_word(1980, 1, 1), 0},
      {{2000, 2, 29, 0, 0, 1}, dos_date_word(2000, 2, 29), 0},
      // The whole of the last year the words hold, not only its end.
      {{2107, 1, 1, 0, 0, 0}, dos_date_word(2107, 1, 1), 0},
      {{2107, 6, 15, 12, 0, 0}, dos_date_word(2107, 6, 15), dos_time_word(12, 0, 0)},
      {{2107, 12, 31, 23, 59, 59}, dos_date_word(2107, 12, 31), dos_time_word(23, 59, 58)},
      {{2108, 1, 1, 0, 0, 0}, dos_date_word(2107, 12, 31), dos_time_word(23, 59, 58)},
      {{292277026596LL, 12, 4, 15, 30, 7}, dos_date_word(2107, 12, 31), dos_time_word(23, 59, 58)},
      {{2016, 12, 31, 23, 59, 60}, dos_date_word(2016, 12, 31), dos_time_word(23, 59, 58)},
  };
  for (const auto& c : cases) {
    const dos_date_time packed = pack_dos_date_time(c.moment);
    // EXPECT rather than ASSERT, so a wrong date still lets the time and the later rows be
    // checked.
    EXPECT_EQ(packed.date, c.date) << c.moment.year;
    // Clamping must replace the time too: 1979-12-31 23:59:59 gives 0, not its own 23:59:58.
    EXPECT_EQ(packed.time, c.time) << c.moment.year;
  }
}

}  // namespace
