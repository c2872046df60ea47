// SPDX-License-Identifier: MIT
#include "check/verdict.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Each row pairs one fixed set of listed figures with what the file has now and checks what judge
// says. Equal length and checksum settle it at once; otherwise the gap between the two times
// decides between damaged and changed. A second listed time, just before midnight, covers gaps
// that run into the next day and month.
TEST(Verdict, JudgesByContentsThenByDate) {
  const file_figures listed{3, 0x166F, 0x70AF, 0x352441C2};  // 03-15-91 14:05.30
  auto with = [&](std::uint64_t length, std::uint32_t checksum, std::uint16_t date,
                  std::uint16_t time) {
    return file_figures{length, date, time, checksum};
  };
  // The low five bits of the time count two-second steps, so 0x70B0 is 2 seconds after 0x70AF.
  // Around the hour, 0x78AE, 0x78AF and 0x78B0 are 3598, 3600 and 3602 seconds later, which are
  // accepted, while 0x78B1 is 3604 and is not.
  struct {
    const char* what;
    file_figures now;
    verdict said;
  } const cases[] = {
      {"as listed", listed, verdict::ok},
      {"a new date", with(3, 0x352441C2, 0x3D8E, 0x1234), verdict::ok},
      {"other contents, the same date", with(3, 1, 0x166F, 0x70AF), verdict::damaged},
      {"longer, the same date", with(4, 0x352441C2, 0x166F, 0x70AF), verdict::damaged},
      {"an hour later", with(3, 1, 0x166F, 0x78AF), verdict::damaged},
      {"an hour earlier", with(3, 1, 0x166F, 0x68AF), verdict::damaged},
      {"two hours later", with(3, 1, 0x166F, 0x80AF), verdict::changed},
      // A copy to FAT keeps a time up to the next even second.
      {"two seconds later", with(3, 1, 0x166F, 0x70B0), verdict::damaged},
      {"two seconds earlier", with(3, 1, 0x166F, 0x70AE), verdict::damaged},
      {"four seconds later", with(3, 1, 0x166F, 0x70B1), verdict::changed},
      {"an hour and two seconds later", with(3, 1, 0x166F, 0x78B0), verdict::damaged},
      {"an hour less two seconds later", with(3, 1, 0x166F, 0x78AE), verdict::damaged},
      {"an hour and four seconds later", with(3, 1, 0x166F, 0x78B1), verdict::changed},
      {"a minute later", with(3, 1, 0x166F, 0x70CF), verdict::changed},
      {"a day later", with(3, 1, 0x1670, 0x70AF), verdict::changed},
      // 23:30 on the last of February, and 00:30 on the 1st of March.
      {"an hour later across a day's end", with(3, 1, 0x1661, 0x03C0), verdict::changed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(judge(listed, c.now), c.said);
  }
  // The days differ by -1, so the gap to 00:30 is -86400 + 84600 - 1800 = -3600, an hour once its
  // sign is dropped. For 01:30 it is 7200.
  const file_figures late{3, 0x165C, 0xBBC0, 1};                         // 02-28-91 23:30.00
  EXPECT_EQ(judge(late, with(3, 2, 0x1661, 0x03C0)), verdict::damaged);  // 03-01-91 00:30.00
  EXPECT_EQ(judge(late, with(3, 2, 0x1661, 0x0BC0)), verdict::changed);  // 01:30
}

}  // namespace
