/*
 * Checks the screen snapshot helpers on a small hand-made buffer: how a window of cells becomes
 * strings of characters and hex attributes, how two snapshots compare and print, and how text is
 * looked up on a list of screens. Framed sets three cells and leaves the rest as blanks of
 * attribute 07, which is where the spaces and 07 pairs in the expected grids come from.
 */
#include "tests/support/screen_text.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vd::testing {
namespace {

ScreenBuffer Framed() {
  ScreenBuffer screen;
  screen.at(2, 3) = {0xC9, 0x1F};
  screen.at(2, 4) = {'A', 0x1F};
  screen.at(3, 3) = {'b', 0x70};
  return screen;
}

TEST(WindowSnapshotTest, HoldsCharactersAndAttributesOfTheWindow) {
  const WindowSnapshot shot = Snapshot(Framed(), 2, 3, 3, 5);
  EXPECT_EQ(shot.chars, (std::vector<std::string>{"\xC9"
                                                  "A ",
                                                  "b  "}));
  EXPECT_EQ(shot.attrs, (std::vector<std::string>{"1F1F07", "700707"}));
  // A cell of a different attribute alone makes two snapshots differ.
  ScreenBuffer other = Framed();
  // The changed cell lies in row 3, so windows cut down to row 2 still compare equal below.
  other.at(3, 4).attr = 0x71;
  EXPECT_NE(Snapshot(other, 2, 3, 3, 5), shot);
  EXPECT_EQ(Snapshot(other, 2, 3, 2, 5), Snapshot(Framed(), 2, 3, 2, 5));
  EXPECT_EQ(SnapshotOf({"ab", "cd"}, 0x1F).attrs, (std::vector<std::string>{"1F1F", "1F1F"}));
  EXPECT_EQ(SnapshotOf({"\xC9"
                        "A ",
                        "b  "},
                       {"ffw", "rww"}, {{'f', 0x1F}, {'r', 0x70}, {'w', 7}}),
            shot);
}

TEST(WindowSnapshotTest, PrintsBothGridsWithGlyphsInUtf8) {
  std::ostringstream out;
  PrintTo(Snapshot(Framed(), 2, 3, 3, 4), &out);
  EXPECT_EQ(out.str(),
            "\ncharacters:\n  |\xE2\x95\x94"
            "A|\n  |b |\nattributes:\n  |1F1F|\n  |7007|\n");
}

TEST(RowTextTest, StopsAtTheRightEdge) {
  ScreenBuffer screen;
  screen.at(1, 80).ch = 'z';
  // Five columns from 79 would reach 83, but the row ends at 80, so two characters come back.
  EXPECT_EQ(RowText(screen, 1, 79, 5), " z");
  EXPECT_TRUE(AnyShows({Framed()}, 2, 4, "A"));
  EXPECT_FALSE(AnyShows({Framed()}, 2, 3, "A"));
  EXPECT_TRUE(AnyShowsSomewhere({ScreenBuffer{}, Framed()}, "b "));
}

}  // namespace
}  // namespace vd::testing
