/*
 * Checks the code page 437 table in both directions and the two ways of writing its text as UTF-8:
 * one for display, where low codes become glyphs, and one for files, where they stay control
 * bytes.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vd {
namespace {

TEST(Cp437Test, EveryCodeRoundTrips) {
  std::set<char32_t> seen;
  for (int code = 0; code < 256; ++code) {
    const char32_t cp = Cp437ToUnicode(static_cast<uint8_t>(code));
    EXPECT_EQ(UnicodeToCp437(cp), code) << "code " << code;
    seen.insert(cp);
  }
  EXPECT_EQ(seen.size(), 256u);
}

TEST(Cp437Test, NamedGlyphs) {
  const struct {
    int code;
    char32_t cp;
  } glyphs[] = {{1, U'\u263A'},   {3, U'\u2665'},   {13, U'\u266A'},  {31, U'\u25BC'},
                {65, U'A'},       {127, U'\u2302'}, {130, U'\u00E9'}, {176, U'\u2591'},
                {196, U'\u2500'}, {201, U'\u2554'}, {249, U'\u2219'}, {254, U'\u25A0'},
                {255, U'\u00A0'}};
  for (const auto& g : glyphs) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<uint8_t>(g.code)), g.cp) << "code " << g.code;
  }
}

TEST(Cp437Test, CharactersOutsideTheSetHaveNoCode) {
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), -1);  // euro sign
  // Code 1 maps to U+263A, so the reverse lookup must not pass low code points through as if they
  // were codes.
  EXPECT_EQ(UnicodeToCp437(U'\u0001'), -1);  // a control, not the smiley
  EXPECT_EQ(UnicodeToCp437(U'\U0001F600'), -1);
}

TEST(Cp437Test, Utf8OfATextShowsCodeZeroAsBlank) {
  // The literal is split because \xB0A would be read as one hex escape.
  EXPECT_EQ(Cp437ToUtf8(std::string("\xB0"
                                    "A\x01",
                                    3) +
                        std::string(1, '\0')),
            "\xE2\x96\x91"
            "A\xE2\x98\xBA ");
  std::string out;
  AppendUtf8(out, U'\U0001F600');
  // The surrogate comes out as U+FFFD, the last three bytes expected below.
  AppendUtf8(out, 0xD800);  // a lone surrogate cannot be written
  EXPECT_EQ(out, "\xF0\x9F\x98\x80\xEF\xBF\xBD");
}

TEST(Cp437Test, TextForFilesKeepsLineEndsAndCodesBelow128) {
  std::string out = "x";
  // An e acute, CR LF, ESC 15 (a printer code), a box corner and a blank.
  AppendCp437TextAsUtf8(out, std::string("\x82\r\n\x1B\x0F\xC9 ", 7));
  // The x already in the string stays, since the function appends.
  EXPECT_EQ(out, "x\u00E9\r\n\x1B\x0F\u2554 ");
}

}  // namespace
}  // namespace vd
