// SPDX-License-Identifier: MIT
#include "wtf8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "printable.h"

namespace {

// The found name `wide` as the program holds it, and back again.
std::wstring round_trip(const std::wstring& wide, std::string* held) {
  // The longest names passed here have four units, at most 12 bytes of WTF-8.
  char text[64];
  EXPECT_TRUE(wide_to_wtf8(wide.c_str(), text, sizeof text));
  *held = text;
  wchar_t back[32];
  const long units = wtf8_to_wide(text, std::strlen(text), back, 32);
  EXPECT_GE(units, 0);
  // EXPECT_GE does not leave the function, so a -1 has to become an empty name here, not a huge
  // length.
  return std::wstring(back, units < 0 ? 0 : static_cast<std::size_t>(units));
}

std::string printed(const std::string& text) {
  std::string out(text.size(), '\0');
  return out.substr(
      0, print_form(out.data(), out.size(), any_columns, text.data(), text.size()).written);
}

TEST(Wtf8, EveryUnitAndEveryPairOfUnitsComesBackAsItWas) {
  std::string held;
  // Unit 0 is left out because it is the terminator and would end the name.
  for (unsigned unit = 1; unit <= 0xFFFF; ++unit) {
    const std::wstring one(1, static_cast<wchar_t>(unit));
    ASSERT_EQ(round_trip(one, &held), one) << unit;
  }
  // Every order of surrogates, paired or not, beside each other and
  // beside ASCII: each range's ends and the units just past them, and a
  // spread between.
  std::vector<unsigned> units = {0xD7FF, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE000};
  // The step adds 34 units to the six above, so the loops below try 40 * 40 = 1600 pairs.
  for (unsigned unit = 0xD801; unit < 0xDFFF; unit += 0x3D) units.push_back(unit);
  for (const unsigned first : units) {
    for (const unsigned second : units) {
      // The second unit stands once after the first and once after the ASCII letter, where the
      // terminator follows it: a high surrogate there must not be joined with what comes next.
      const std::wstring pair{static_cast<wchar_t>(first), static_cast<wchar_t>(second), L'a',
                              static_cast<wchar_t>(second)};
      ASSERT_EQ(round_trip(pair, &held), pair) << first << " " << second;
    }
  }
}

TEST(Wtf8, ALoneSurrogatePrintsAsOneQuestionMarkAndAPairAsItsCharacter) {
  // Some literals are split before a `b`, which the hex escape would otherwise take as one more
  // digit.
  struct {
    std::wstring found;
    std::string held, shown;
  } const cases[] = {
      {L"a\xD800"
       L"b",
       "a\xed\xa0\x80"
       "b",
       "a?b"},
      {L"\xDC00", "\xed\xb0\x80", "?"},
      {L"\xDBFF\xDBFF", "\xed\xaf\xbf\xed\xaf\xbf", "??"},
      {L"\xD83D\xDE00", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
      // Pairs whose surrogates sit at the ends of their ranges.
      {L"\xD800\xDC00", "\xf0\x90\x80\x80", "\xf0\x90\x80\x80"},
      {L"\xDBFF\xDFFF", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
      {L"\xD800\xDFFF", "\xf0\x90\x8f\xbf", "\xf0\x90\x8f\xbf"},
      {L"\xDBFF\xDC00", "\xf4\x8f\xb0\x80", "\xf4\x8f\xb0\x80"},
      {L"\xFFFD", "\xef\xbf\xbd", "\xef\xbf\xbd"},  // a real U+FFFD is another name
      {L"caf\xE9", "caf\xc3\xa9", "caf\xc3\xa9"},
  };
  for (const auto& c : cases) {
    std::string held;
    // This call fills `held`, which the two checks below read.
    EXPECT_EQ(round_trip(c.found, &held), c.found);
    EXPECT_EQ(held, c.held);
    EXPECT_EQ(printed(held), c.shown);
  }
}

TEST(Wtf8, WhatDoesNotFitOrIsNotWtf8IsRefused) {
  char text[4];
  // Three bytes and the terminator fill the buffer exactly; the next call has one letter more.
  EXPECT_TRUE(wide_to_wtf8(L"abc", text, 4));
  EXPECT_FALSE(wide_to_wtf8(L"abcd", text, 4));
  // After the `a` three bytes are left, enough for the character but not for the terminator as
  // well.
  EXPECT_FALSE(wide_to_wtf8(L"a\x65E5", text, 4));
  wchar_t wide[3];
  EXPECT_EQ(wtf8_to_wide("ab", 2, wide, 3), 2);
  EXPECT_EQ(wtf8_to_wide("abc", 3, wide, 3), -1);
  // One code point becomes two units, which with the terminator fill `wide`; an `a` before it, as
  // in the next call, leaves too little.
  EXPECT_EQ(wtf8_to_wide("\xf0\x9f\x98\x80", 4, wide, 3), 2);
  EXPECT_EQ(wtf8_to_wide("a\xf0\x9f\x98\x80", 5, wide, 3), -1);
  // In order: a byte that begins no character, an overlong slash, a character cut off by the end,
  // and a continuation byte without a lead.
  for (const char* bad : {"\xff", "\xc0\xaf", "\xe6\x97", "\x80"})
    EXPECT_EQ(wtf8_to_wide(bad, std::strlen(bad), wide, 3), -1) << bad;
}

}  // namespace
