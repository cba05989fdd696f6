/*
 * Checks the helpers that cut a text buffer into lines and join lists back into one, and the small
 * string functions for matching, blanks, centring and wrapping. The line tests agree on one set of
 * rules: CR LF, a lone CR or a lone LF ends a line, a last line needs no line end, and an
 * end-of-file character with zero padding is no part of the text. Positions returned by the
 * searches count from 1, with 0 for nothing found.
 */
#include "toolkit/fastfile.h"

#include <gtest/gtest.h>

#include <vector>

#include "toolkit/strrest.h"

namespace vd {
namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

TEST(TextBufferTest, LinesOfABuffer) {
  struct Case {
    std::string text;
    Lines lines;
  };
  const Case cases[] = {
      {"", {}},
      {"\r\n", {""}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\r\ntwo", {"one", "two"}},          // last line without a line end
      {"one\r\ntwo\r\n\x1a", {"one", "two"}},  // end-of-file character
      {"one\r\n\x1a\0\0"s, {"one"}},           // zero padding after it
      {"a\rb\r\nc", {"a", "b", "c"}},          // carriage return alone ends a line
      {"a\nb\r\n", {"a", "b"}},                 // so does a line feed alone
      {"a\n\nb\r\rc", {"a", "", "b", "", "c"}},  // each one a line end
      {"\r\n\r\n\r\n", {"", "", ""}},
      {"x\x1a\x1a", {"x\x1a"}},  // only one end-of-file character goes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(SplitLines(c.text), c.lines);
    // SplitLines drops the end-of-file character and the padding itself, but CountLines counts
    // what it is given, so the text is cut at TextEnd first.
    const std::string_view text = std::string_view(c.text).substr(0, TextEnd(c.text));
    EXPECT_EQ(CountLines(text), static_cast<int>(c.lines.size()));
  }
  EXPECT_EQ(TextEnd("ab\x1a\0\0"s), 2u);
  EXPECT_EQ(TextEnd("\0\0"s), 0u);
  EXPECT_EQ(CountLines("ab\r\n\x1a"), 2);  // the raw count includes the 26
}

TEST(TextBufferTest, NextLineLengthWalksTheBuffer) {
  // The offset moves past the line end as well: ab and its CR LF lead to 4, the empty line to 6,
  // cde and its lone CR to 10. At the end of the buffer the length is 0, as for an empty line, so
  // only the offset tells them apart.
  const std::string buffer = "ab\r\n\r\ncde\rf";
  size_t offset = 0;
  EXPECT_EQ(NextLineLength(buffer, offset), 2u);
  EXPECT_EQ(offset, 4u);
  EXPECT_EQ(NextLineLength(buffer, offset), 0u);
  EXPECT_EQ(offset, 6u);
  EXPECT_EQ(NextLineLength(buffer, offset), 3u);
  EXPECT_EQ(offset, 10u);
  EXPECT_EQ(NextLineLength(buffer, offset), 1u);
  EXPECT_EQ(offset, buffer.size());
  EXPECT_EQ(NextLineLength(buffer, offset), 0u);
  const std::string lf = "ab\n\ncd";
  offset = 0;
  EXPECT_EQ(NextLineLength(lf, offset), 2u);
  EXPECT_EQ(offset, 3u);
  EXPECT_EQ(NextLineLength(lf, offset), 0u);
  EXPECT_EQ(offset, 4u);
}

TEST(TextBufferTest, CopyingListsOfTexts) {
  const Lines texts = {"alpha", "", "gamma", "", ""};
  const std::string joined = CopyLinesOut(texts);
  EXPECT_EQ(joined, "alpha\r\n\r\ngamma\r\n\r\n\r\n");
  // Every text, the last one included, gets two bytes of line end: 10 letters and 5 line ends make
  // 20.
  EXPECT_EQ(TotalLength(texts), static_cast<int64_t>(joined.size()));
  EXPECT_EQ(LastNonEmpty(texts), 3);
  EXPECT_EQ(LastNonEmpty(Lines{"", ""}), 0);

  Lines back(3, "old");
  // The result is the number of lines stored, not the number in the buffer. Entries beyond it keep
  // their old text.
  EXPECT_EQ(CopyLinesIn(joined, back), 3u);  // stops at the list's end
  EXPECT_EQ(back, (Lines{"alpha", "", "gamma"}));
  Lines room(8, "keep");
  EXPECT_EQ(CopyLinesIn("a\r\nb", room), 2u);
  EXPECT_EQ(room[2], "keep");
}

TEST(StringHelpersTest, PatternsWithWildcard) {
  EXPECT_EQ(CountMatches("aaaa", "aa"), 2);
  // Matches do not overlap. The second @ closes the first match, so it cannot also open one over
  // the blank that follows.
  EXPECT_EQ(CountMatches("@1@ @22@x", "@?@"), 1);
  EXPECT_EQ(CountMatches("~P~ and ~P~", "~?~"), 2);
  EXPECT_EQ(CountMatches("abc", ""), 0);
  EXPECT_EQ(CountMatches("ab", "abc"), 0);

  // The last argument is the highest start position allowed, and 0 searches from the end. With 3,
  // the match at 4 starts too late and the one at 1 is found.
  EXPECT_EQ(FindBackward("abcabc", "abc", 0), 4);
  EXPECT_EQ(FindBackward("abcabc", "abc", 3), 1);
  EXPECT_EQ(FindBackward("abcabc", "abc", 4), 4);
  EXPECT_EQ(FindBackward("abcabc", "b?a", 99), 2);
  EXPECT_EQ(FindBackward("abcabc", "x", 0), 0);
  EXPECT_EQ(FindBackward("ab", "abc", 0), 0);
}

TEST(StringHelpersTest, BlanksAndControls) {
  // Each control character becomes one character, so the length stays 7.
  std::string text = "a\tb\r\n\x1f ";
  ReplaceControls(text);
  EXPECT_EQ(text, "a b    ");
  text = "x\x01y";
  ReplaceControls(text, '.');
  EXPECT_EQ(text, "x.y");

  // A zero byte counts as a blank here and in IsBlank.
  EXPECT_EQ(LeadingBlanks("  \0 x "s), 4);
  EXPECT_EQ(LeadingBlanks("x"), 0);
  EXPECT_TRUE(IsBlank(" \0 "s));
  EXPECT_TRUE(IsBlank(""));
  EXPECT_FALSE(IsBlank("  ."));
  EXPECT_EQ(Smaller(3, -2), -2);
  EXPECT_EQ(Larger(3, -2), 3);
}

TEST(StringHelpersTest, CenterText) {
  const std::string centred = CenterText("0123456789", 80);
  EXPECT_EQ(centred, std::string(35, ' ') + "0123456789" + std::string(35, ' '));
  EXPECT_EQ(CenterText("abc", 8), "   abc  ");  // 4 - 1 blanks before
  EXPECT_EQ(CenterText("", 4), "    ");
  const std::string long79(79, 'x');
  // A text one short of the width gets no padding, so the result can be shorter than the width.
  EXPECT_EQ(CenterText(long79, 80), long79);
  EXPECT_EQ(CenterText("toolong", 3), "toolong");
  EXPECT_EQ(CentredColumn("abc"), 39);
}

TEST(StringHelpersTest, BreakAtLastBlank) {
  const struct {
    const char* text;
    // The line keeps the characters before cut and the rest starts at next. A break at a blank
    // skips it, as in 7 and 8; a forced cut loses nothing, so both are equal.
    size_t width, cut, next;
  } cases[] = {
      {"one two three", 8, 7, 8},  // the last blank within the width
      {"one two three", 7, 7, 8},  // a blank just past the width still counts
      {"one two three", 6, 3, 4}, {"onetwothree x", 6, 6, 6},  // no blank: cut at the width
      {" onetwothree", 6, 6, 6},                               // a leading blank is no break
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
    const LineBreak split = BreakAtLastBlank(c.text, c.width);
    EXPECT_EQ(split.cut, c.cut);
    EXPECT_EQ(split.next, c.next);
    EXPECT_EQ(split.AtBlank(), c.cut != c.next);
  }
}

}  // namespace
}  // namespace vd
