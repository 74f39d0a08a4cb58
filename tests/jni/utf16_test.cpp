#include "jni/utf16.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* what;
  std::string utf8;
  std::u16string utf16;
};

// Both ways: what JNI's modified UTF-8 would get wrong (a NUL, a character outside the basic
// plane) and what no encoding can carry.
TEST(Utf16, ConvertsEveryCharacterBothWays) {
  const Case cases[] = {
      {"ASCII", "Share your high score", u"Share your high score"},
      {"two-byte", "caf\xC3\xA9", u"caf\u00E9"},
      {"three-byte", "\xE2\x82\xAC 5", u"\u20AC 5"},
      {"outside the basic plane", "I \xF0\x9F\x98\x80 it", u"I \xD83D\xDE00 it"},
      {"an embedded NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"empty", "", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(jni::utf16FromUtf8(c.utf8), c.utf16) << c.what;
    EXPECT_EQ(jni::utf8FromUtf16(c.utf16), c.utf8) << c.what;
  }
}

TEST(Utf16, MalformedInputBecomesReplacementCharacters) {
  const std::pair<std::string, std::u16string> fromUtf8[] = {
      {"a\xFF"
       "b",
       u"a\uFFFDb"},                            // a byte no sequence starts with
      {"a\xC3", u"a\uFFFD"},                    // cut short
      {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // a surrogate written as UTF-8
      {"\xE2\x28\xA1", u"\uFFFD(\uFFFD"},       // a continuation missing
  };
  for (const auto& [utf8, utf16] : fromUtf8)
    EXPECT_EQ(jni::utf16FromUtf8(utf8), utf16);

  EXPECT_EQ(jni::utf8FromUtf16(u"a\xD83D"
                               u"b"),
            "a\xEF\xBF\xBD"
            "b");                                            // a lone high surrogate
  EXPECT_EQ(jni::utf8FromUtf16(u"\xDE00"), "\xEF\xBF\xBD");  // a lone low surrogate
}

}  // namespace
