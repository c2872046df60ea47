#include "search/dos_time.h"

#include <gtest/gtest.h>

namespace {

TEST(PackDosDateTime, PacksAndClampsToTheRangeTheWordsHold) {
  struct {
    calendar_time moment;
    std::uint16_t date, time;
  } const cases[] = {
      {{1991, 3, 15, 14, 5, 30}, (11 << 9) | (3 << 5) | 15, (14 << 11) | (5 << 5) | 15},
      {{1991, 3, 15, 14, 5, 31}, (11 << 9) | (3 << 5) | 15, (14 << 11) | (5 << 5) | 15},
      {{1980, 1, 1, 0, 0, 0}, (0 << 9) | (1 << 5) | 1, 0},
      {{1979, 12, 31, 23, 59, 59}, (0 << 9) | (1 << 5) | 1, 0},
      {{1601, 1, 1, 0, 0, 0}, (0 << 9) | (1 << 5) | 1, 0},
      {{2000, 2, 29, 0, 0, 1}, (20 << 9) | (2 << 5) | 29, 0},
      {{2107, 12, 31, 23, 59, 59}, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
      {{2108, 1, 1, 0, 0, 0}, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
      {{292277026596LL, 12, 4, 15, 30, 7}, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
      {{2016, 12, 31, 23, 59, 60}, (36 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
  };
  for (const auto& c : cases) {
    const dos_date_time packed = pack_dos_date_time(c.moment);
    EXPECT_EQ(packed.date, c.date) << c.moment.year;
    EXPECT_EQ(packed.time, c.time) << c.moment.year;
  }
}

}  // namespace
