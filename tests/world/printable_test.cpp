// Outside text in a message: every byte a terminal could take for a command is escaped, and
// nothing else changes.
#include "world/printable.h"

#include <gtest/gtest.h>

namespace {

TEST(Printable, EscapesEveryControlByteAndNothingElse) {
  const struct {
    std::string text;
    cli::LineBreaks lineBreaks;
    std::string shown;
  } cases[] = {
      {"plain \"text\" \\ with signs", cli::LineBreaks::Escape, "plain \"text\" \\ with signs"},
      {"\x1b[31mred\x1b[0m", cli::LineBreaks::Escape, "\\e[31mred\\e[0m"},
      {"a\rb\tc\x07\x7f\x01", cli::LineBreaks::Escape, "a\\rb\\tc\\x07\\x7f\\x01"},
      {"one\ntwo", cli::LineBreaks::Escape, "one\\ntwo"},
      {"one\ntwo\x1b", cli::LineBreaks::Keep, "one\ntwo\\e"},
      {std::string("nul\0end", 7), cli::LineBreaks::Escape, "nul\\x00end"},
      // UTF-8 stays, but for its C1 controls (U+009B is a terminal's CSI) and broken bytes.
      {"Tip \xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xae", cli::LineBreaks::Escape,
       "Tip \xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xae"},
      {"\xc2\x9b"
       "31m",
       cli::LineBreaks::Escape, "\\u009b31m"},
      {"\x9b\xff\xc3", cli::LineBreaks::Escape, "\\x9b\\xff\\xc3"},
      {"\xed\xa0\x80\xc0\xaf", cli::LineBreaks::Escape, "\\xed\\xa0\\x80\\xc0\\xaf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(cli::printable(c.text, c.lineBreaks), c.shown);
  }
}

}  // namespace
