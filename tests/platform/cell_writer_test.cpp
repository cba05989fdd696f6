// The cells written as ECMA-48 sequences, read back by a terminal emulator:
// every frame continues from the look and cursor the last one left.

#include <gtest/gtest.h>
#include <vterm.h>

#include <string>

#include "platform/cp437.h"
#include "platform/terminal_output.h"

namespace vd {
namespace {

class CellWriterTest : public ::testing::TestWithParam<ColorDepth> {
 protected:
  CellWriterTest() : vt_(vterm_new(kScreenRows, kScreenCols)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~CellWriterTest() override { vterm_free(vt_); }

  // Sends what turns the last frame into `next`; the bytes it took.
  size_t Send(const ScreenBuffer& next, bool first = false) {
    std::string out;
    AppendCells(out, pen_, first ? nullptr : &shown_, next, GetParam(), MarginTraits{});
    vterm_input_write(vt_, out.data(), out.size());
    shown_ = next;
    return out.size();
  }

  void ExpectShown(const char* when) {
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int col = 1; col <= kScreenCols; ++col) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
        const Cell& want = shown_.at(row, col);
        const TerminalAttribute look = MapAttribute(want.attr, GetParam());
        const char32_t glyph = look.invisible ? U' ' : Cp437Glyph(want.ch);
        const char32_t got = cell.chars[0] == 0 ? U' ' : cell.chars[0];
        ASSERT_EQ(got, glyph) << when << ": row " << row << ", column " << col;
        ASSERT_EQ(cell.attrs.bold != 0, look.bold) << when << ": " << row << "," << col;
        ASSERT_EQ(cell.attrs.reverse != 0, look.reverse) << when << ": " << row << "," << col;
        ASSERT_EQ(cell.attrs.blink != 0, look.blink) << when << ": " << row << "," << col;
        ASSERT_EQ(cell.attrs.underline != 0, look.underline) << when << ": " << row << "," << col;
        if (GetParam() == ColorDepth::kMonochrome) continue;
        ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.fg)) << when << ": " << row << "," << col;
        ASSERT_EQ(cell.fg.indexed.idx, look.foreground) << when << ": " << row << "," << col;
        ASSERT_EQ(cell.bg.indexed.idx, look.background) << when << ": " << row << "," << col;
      }
    }
  }

  VTerm* vt_;
  VTermScreen* screen_;
  TerminalPen pen_;
  ScreenBuffer shown_;
};

ScreenBuffer Desktop() {
  ScreenBuffer s;
  for (Cell& c : s.cells) c = {0xB0, 7};
  for (int col = 1; col <= kScreenCols; ++col) s.at(kScreenRows, col) = {' ', 112};
  for (int row = 5; row <= 12; ++row) {
    for (int col = 10; col <= 40; ++col) s.at(row, col) = {' ', 0x1F};
    s.at(row, 41) = {0xB0, 8};
  }
  s.at(6, 12) = {'A', 0x9E};  // blinking yellow on blue
  s.at(7, 12) = {'B', 0x00};  // black on black
  s.at(1, 80) = {0xDB, 0x70};
  return s;
}

TEST_P(CellWriterTest, FramesContinueFromTheLastLookAndCursor) {
  ScreenBuffer screen = Desktop();
  Send(screen, true);
  ExpectShown("first frame");

  // A bar moves: two rows change colour.
  for (int col = 11; col <= 39; ++col) {
    screen.at(8, col).attr = 0x1F;
    screen.at(9, col).attr = 0x70;
  }
  Send(screen);
  ExpectShown("bar move");

  // Characters typed into a field, each where the last one left the cursor.
  for (int col = 20; col < 26; ++col) {
    screen.at(10, col) = {static_cast<uint8_t>('a' + col - 20), 0x1F};
    const size_t bytes = Send(screen);
    ExpectShown("typing");
    if (col > 20) {
      EXPECT_EQ(bytes, 1u) << "column " << col;
    }
  }

  // The bottom right cell, then scattered cells across rows and the margin.
  screen.at(kScreenRows, kScreenCols) = {'Z', 0x4F};
  screen.at(2, 80) = {'Y', 0x07};
  screen.at(3, 1) = {'X', 0x07};
  screen.at(3, 60) = {'W', 0x0F};
  Send(screen);
  ExpectShown("scattered cells");
  EXPECT_EQ(Send(screen), 0u) << "an unchanged frame sends nothing";
}

INSTANTIATE_TEST_SUITE_P(Depths, CellWriterTest,
                         ::testing::Values(ColorDepth::kColors16, ColorDepth::kColors8,
                                           ColorDepth::kMonochrome));

}  // namespace
}  // namespace vd
