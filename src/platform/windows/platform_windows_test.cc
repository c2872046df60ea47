// SPDX-License-Identifier: MIT
// The system's words for its errors, as every message of the program
// gives them: one line, without the line end and full stop they come with.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform.h"

namespace {

TEST(ErrorWords, GivesTheSystemsWordsInOneLineWithoutTheirEnd) {
  for (const DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_DISK_FULL}) {
    char words[256];
    error_words(static_cast<int>(code), words, sizeof words);
    const std::string text = words;
    SCOPED_TRACE(text);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    EXPECT_NE(text.back(), '.');
    EXPECT_NE(text.back(), ' ');
  }
  // A code with no words, and words with no room: a word that fits.
  char words[16];
  error_words(0x7FFFFFFF, words, sizeof words);
  EXPECT_STREQ(words, "error");
  error_words(ERROR_FILE_NOT_FOUND, words, sizeof words);
  EXPECT_LT(std::string(words).size(), sizeof words);
}

}  // namespace
