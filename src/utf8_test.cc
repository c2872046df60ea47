// SPDX-License-Identifier: MIT
#include "utf8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(DecodeUtf8, TakesEachRangeToItsEndsAndNothingPast) {
  // Each lead byte's lowest and highest second byte, and one past each;
  // the ends of every length, of the surrogates and of Unicode.
  struct {
    std::string bytes;
    std::uint32_t point;
    std::size_t length;  // 0: not well formed
  } const cases[] = {
      {"\x7f", 0x7F, 1},
      {"\x80\x80", 0, 0},
      {"\xc1\xbf", 0, 0},  // overlong
      {"\xc2\x80", 0x80, 2},
      {"\xc2\x7f", 0, 0},
      {"\xc2\xc0", 0, 0},
      {"\xdf\xbf", 0x7FF, 2},
      {"\xe0\x9f\xbf", 0, 0},  // overlong
      {"\xe0\xa0\x80", 0x800, 3},
      {"\xe0\xbf\xbf", 0xFFF, 3},
      {"\xe1\x80\x80", 0x1000, 3},
      {"\xed\x9f\xbf", 0xD7FF, 3},
      {"\xed\xa0\x80", 0xD800, 3},  // a surrogate, as WTF-8 spells one
      {"\xed\xbf\xbf", 0xDFFF, 3},
      {"\xee\x80\x80", 0xE000, 3},
      {"\xef\xbf\xbf", 0xFFFF, 3},
      {"\xef\xbf\xc0", 0, 0},
      {"\xef\xbf\x7f", 0, 0},
      {"\xf0\x8f\xbf\xbf", 0, 0},  // overlong
      {"\xf0\x90\x80\x80", 0x10000, 4},
      {"\xf0\xbf\xbf\xbf", 0x3FFFF, 4},
      {"\xf3\xbf\xbf\xbf", 0xFFFFF, 4},
      {"\xf4\x80\x80\x80", 0x100000, 4},
      {"\xf4\x8f\xbf\xbf", 0x10FFFF, 4},
      {"\xf4\x90\x80\x80", 0, 0},  // past Unicode
      {"\xf5\x80\x80\x80", 0, 0},
      {"\xff", 0, 0},
      // Cut short.
      {"\xc2", 0, 0},
      {"\xe0\xa0", 0, 0},
      {"\xf0\x90\x80", 0, 0},
  };
  for (const auto& c : cases) {
    const utf8_character got =
        decode_utf8(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size());
    EXPECT_EQ(got.length, c.length) << testing::PrintToString(c.bytes);
    if (c.length != 0) {
      EXPECT_EQ(got.point, c.point) << testing::PrintToString(c.bytes);
    }
  }
}

TEST(DecodeUtf8, TellsSurrogatesToTheirEnds) {
  EXPECT_FALSE(is_surrogate(0xD7FF));
  EXPECT_TRUE(is_surrogate(0xD800));
  EXPECT_TRUE(is_surrogate(0xDBFF));
  EXPECT_TRUE(is_surrogate(0xDC00));
  EXPECT_TRUE(is_surrogate(0xDFFF));
  EXPECT_FALSE(is_surrogate(0xE000));
}

TEST(WholeCharacters, KeepsBackOnlyACharacterCutAtTheEnd) {
  struct {
    const char* text;
    std::size_t whole;
  } const cases[] = {
      {"", 0},
      {"abc", 3},
      {"a\xc3\xa9", 3},             // two bytes, whole
      {"a\xc3", 1},                 // cut after its first
      {"a\xe6\xbc\xa2", 4},         // three, whole
      {"a\xe6\xbc", 1},             // cut after two
      {"a\xe6", 1},                 // cut after one
      {"a\xf0\x9f\x98\x80", 5},     // four, whole
      {"a\xf0\x9f\x98", 1},         // cut after three
      {"a\x80", 2},                 // a stray continuation byte is no cut character
      {"\x80\x80\x80\x80\x80", 5},  // nor are five of them
      {"a\xff", 2},                 // a byte that starts nothing
      {"a\xf8", 2},
      // Each lead byte's range at its ends, cut.
      {"a\xc0", 1},
      {"a\xdf", 1},
      {"a\xe0\xa0", 1},
      {"a\xef\xbf", 1},
      {"a\xf0\x90\x80", 1},
      {"a\xf7\xbf\xbf", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(whole_characters(c.text, std::strlen(c.text)), c.whole) << c.text;
  }
}

}  // namespace
