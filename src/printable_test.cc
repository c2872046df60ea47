// SPDX-License-Identifier: MIT
#include "printable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks print_form by what it writes, how many bytes it reads and how many columns it counts. The
// helper runs it with no column limit and enough room, so that a table of names can compare the
// whole printed form with the expected one. The two tests after it call print_form directly, first
// with little room and then with few columns, to see that it stops between characters and reports
// only what it took.
std::string printed(const std::string& text, std::size_t* columns) {
  // As many bytes as the text has are enough: a character is either copied unchanged or replaced
  // by a single '?'.
  std::string out(text.size(), '\0');
  const printed_text done =
      print_form(out.data(), out.size(), any_columns, text.data(), text.size());
  // With neither room nor columns running out, a shorter read would mean that the loop stopped
  // early.
  EXPECT_EQ(done.read, text.size()) << text;
  *columns = done.columns;
  return out.substr(0, done.written);
}

TEST(PrintForm, ShowsEachNameAsItIsAndCountsItsColumns) {
  struct {
    const char* what;
    // Strings rather than plain pointers, because the control character case holds a NUL and gives
    // its length of 8 itself.
    std::string text, shown;
    // Columns are listed apart from the text since they follow from neither its bytes nor its code
    // points: the CJK case has nine bytes, three characters and six columns, the stacked marks
    // seven bytes, four code points and one column.
    std::size_t columns;
  } const cases[] = {
      {"ASCII", "report.txt", "report.txt", 10},
      {"precomposed accent", "\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9", 3},
      {"decomposed accent", "e\xcc\x81t", "e\xcc\x81t", 2},
      {"Greek", "\xce\xb1\xce\xb2\xce\xb3", "\xce\xb1\xce\xb2\xce\xb3", 3},
      {"Cyrillic", "\xd0\xb6\xd1\x83\xd0\xba", "\xd0\xb6\xd1\x83\xd0\xba", 3},
      {"CJK", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", 6},
      {"fullwidth Latin", "\xef\xbc\xa1\xef\xbc\xa2", "\xef\xbc\xa1\xef\xbc\xa2", 4},
      // A Hangul syllable begins with ED, as encoded surrogates do.
      {"Hangul syllable", "\xed\x95\x9c", "\xed\x95\x9c", 2},
      {"conjoining jamo", "\xe1\x84\x80\xe1\x85\xa1\xe1\x86\xa8",
       "\xe1\x84\x80\xe1\x85\xa1\xe1\x86\xa8", 2},
      {"emoji", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80", 2},
      {"stacked marks", "a\xcc\x81\xcc\xa3\xcc\x88", "a\xcc\x81\xcc\xa3\xcc\x88", 1},
      {"enclosing mark", "1\xe2\x83\x9d", "1\xe2\x83\x9d", 1},
      {"ZWJ kept", "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb",
       "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb", 4},
      {"ZWNJ kept",
       "a\xe2\x80\x8c"
       "b",
       "a\xe2\x80\x8c"
       "b",
       2},
      {"ambiguous width is one column", "\xc2\xb1\xe2\x86\x92", "\xc2\xb1\xe2\x86\x92", 2},
      {"last code point", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf", 1},
      // What can hide or reorder text: one '?' a code point.
      {"C0 and DEL", std::string("a\nb\x1b[\0\x7f\t", 8), "a?b?[???", 8},
      // Each range to its ends, and the first code point past them.
      {"the last C0 control, and the blank after it", "a\x1f b", "a? b", 4},
      {"DEL, and the tilde before it", "~\x7f", "~?", 2},
      {"C1's ends, and the no-break space after them", "\xc2\x80\xc2\x9f\xc2\xa0", "??\xc2\xa0", 3},
      {"the surrogates' ends, spelt alone", "\xed\xa0\x80\xed\xbf\xbf", "??", 2},
      {"the first supplementary character", "\xf0\x90\x80\x80", "\xf0\x90\x80\x80", 1},
      {"C1 control",
       "a\xc2\x85"
       "b\xc2\x9b",
       "a?b?", 4},
      {"soft hyphen",
       "a\xc2\xad"
       "b",
       "a?b", 3},
      {"Arabic letter mark", "\xd8\x9c", "?", 1},
      {"zero width space",
       "a\xe2\x80\x8b"
       "b",
       "a?b", 3},
      {"left-to-right and right-to-left marks", "\xe2\x80\x8e\xe2\x80\x8f", "??", 2},
      {"right-to-left override", "rtl\xe2\x80\xaegnp.exe", "rtl?gnp.exe", 11},
      {"bidi embeddings and pop", "\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad", "????", 4},
      {"bidi isolates", "\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9", "????", 4},
      {"word joiner and invisible operators", "\xe2\x81\xa0\xe2\x81\xa4", "??", 2},
      {"line and paragraph separators", "\xe2\x80\xa8\xe2\x80\xa9", "??", 2},
      {"byte order mark",
       "\xef\xbb\xbf"
       "a",
       "?a", 2},
      {"tag character", "\xf3\xa0\x81\x81", "?", 1},
      // Ill-formed UTF-8: one '?' a byte.
      {"lone continuation",
       "a\x80"
       "b",
       "a?b", 3},
      {"overlong slash", "\xc0\xaf", "??", 2},
      {"overlong three bytes", "\xe0\x80\xaf", "???", 3},
      {"overlong four bytes", "\xf0\x80\x80\xaf", "????", 4},
      {"past U+10FFFF", "\xf4\x90\x80\x80", "????", 4},
      {"bytes never in UTF-8", "\xf5\xfe\xff", "???", 3},
      {"cut off by the end", "a\xe6\x97", "a??", 3},
      {"cut off by the next character",
       "\xe6\x97"
       "a",
       "??a", 3},
      // One '?' for the three bytes that spell a lone surrogate of a
      // Windows name; the same bytes on Linux print the same.
      {"encoded surrogate",
       "a\xed\xa0\x80"
       "b",
       "a?b", 3},
      {"encoded surrogate pair", "\xed\xa0\xbd\xed\xb8\x80", "??", 2},
  };
  for (const auto& c : cases) {
    std::size_t columns = 0;
    // `printed` sets `columns`, so this check has to come before the one on the count.
    EXPECT_EQ(printed(c.text, &columns), c.shown) << c.what;
    EXPECT_EQ(columns, c.columns) << c.what;
  }
}

TEST(PrintForm, StopsBeforeACharacterThatWouldNotFit) {
  // Six bytes: two letters, a character of three bytes, and a letter. The literal is split because
  // `c` would be read as another digit of the hex escape.
  const std::string text =
      "ab\xe6\x97\xa5"
      "c";
  char out[8];
  // After `ab` two bytes of room are left and the next character needs three, so it is left out
  // whole and those two bytes stay unused.
  printed_text done = print_form(out, 4, any_columns, text.data(), text.size());
  EXPECT_EQ(done.read, 2u);
  EXPECT_EQ(done.written, 2u);
  EXPECT_EQ(done.columns, 2u);
  // One byte more lets the character in. The room is then full, so the loop ends before the `c`.
  done = print_form(out, 5, any_columns, text.data(), text.size());
  EXPECT_EQ(done.read, 5u);
  EXPECT_EQ(std::string(out, done.written), "ab\xe6\x97\xa5");
  // A '?' needs one byte of room, whatever it stands for.
  done = print_form(out, 1, any_columns, "\xe2\x80\xae", 3);
  // Three bytes are read though there was room for one: the room limits what is written, not what
  // is read.
  EXPECT_EQ(done.read, 3u);
  EXPECT_EQ(std::string(out, done.written), "?");
}

TEST(PrintForm, StopsBeforeACharacterThatWouldPassTheColumns) {
  // A wide character needs two columns; a combining mark, none.
  const std::string text =
      "ab\xe6\x97\xa5"
      "e\xcc\x81";
  // Larger than the eight bytes of the text, so that only the columns can stop the call.
  char out[16];
  // The text fills 2 + 2 + 1 columns. A limit of 3 gives the same result as 2, because the wide
  // character does not fit in the one column left; a limit of 4 takes it and reaches byte 5. At 5
  // the `e` fills the last column and its two-byte mark, which needs none, is still read, which
  // makes 8 bytes.
  struct {
    // `printed` is the number of columns expected to be filled, not of bytes; it stays below
    // `columns` where a wide character had to be left out.
    std::size_t columns, read, printed;
  } const cases[] = {{0, 0, 0}, {2, 2, 2}, {3, 2, 2}, {4, 5, 4}, {5, 8, 5}};
  for (const auto& c : cases) {
    const printed_text done = print_form(out, sizeof out, c.columns, text.data(), text.size());
    EXPECT_EQ(done.read, c.read) << c.columns;
    EXPECT_EQ(done.columns, c.printed) << c.columns;
  }
}

}  // namespace
