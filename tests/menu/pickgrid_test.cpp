#include "menu/pickgrid.h"

#include <gtest/gtest.h>

#include "platform/input_event.h"

namespace vd {
namespace {

TEST(PickGridTest, PlacesNamesColumnByColumn) {
  struct Case {
    int i, row, col;
  } cases[] = {{1, 5, 4}, {14, 18, 4}, {15, 5, 17}, {16, 6, 17}, {29, 5, 30}, {84, 18, 69}};
  for (const Case& c : cases) {
    EXPECT_EQ(GridScreenRow(c.i), c.row) << c.i;
    EXPECT_EQ(GridScreenColumn(c.i), c.col) << c.i;
  }
}

struct Move {
  int count, selected, key, expected;
};

void ExpectMoves(const std::vector<Move>& moves) {
  for (const Move& m : moves) {
    EXPECT_EQ(GridNavigate(m.count, m.selected, m.key), m.expected)
        << "count " << m.count << " from " << m.selected << " key " << m.key;
  }
}

using namespace key;

TEST(PickGridTest, FifteenNamesInAFullAndAShortColumn) {
  ExpectMoves({
      {15, 2, kRight, 3},   // no name 16: first column of the next row
      {15, 1, kRight, 15},  // same row, next column
      {15, 15, kRight, 1},  // from the last name
      {15, 14, kRight, 1},  // bottom row, nothing to the right
      {15, 15, kLeft, 1},   // same row, column before
      {15, 1, kLeft, 14},   // last column short: bottom of the column before it
      {15, 2, kLeft, 15},   // row above (row 1) reaches into the last column
      {15, 3, kLeft, 2},    // row 2 does not: the column before the last
      {15, 1, kUp, 15},     // wraps
      {15, 15, kDown, 1},   // wraps
      {15, 7, kHome, 0},    // no selection
      {15, 7, kEnd, 15},    // last name
      {15, 7, kPgUp, 7},    // ignored
      {15, 7, kPgDn, 7},    // ignored
      {15, 0, kDown, 1},    // from no selection
      {15, 0, kUp, 15},
  });
}

TEST(PickGridTest, ThirtyNamesInColumnsOfUnequalLength) {
  // Columns of 14, 14 and 2.
  ExpectMoves({
      {30, 16, kRight, 30},  // row 2 reaches the third column
      {30, 17, kRight, 4},   // row 3 does not: first column of the next row
      {30, 30, kRight, 1},   // last name
      {30, 2, kLeft, 29},    // row above in the last column
      {30, 4, kLeft, 17},    // row 3 is not in the last column: the column before
      {30, 1, kLeft, 28},    // bottom of the column before the last
      {30, 28, kRight, 1},   // bottom row, nothing to the right
      {30, 29, kLeft, 15},
  });
}

TEST(PickGridTest, FullGridsAndSingleColumns) {
  ExpectMoves({
      {84, 1, kLeft, 84},   // every column full: the last name
      {84, 71, kRight, 2},  // last column, row 1: first column, row 2
      {84, 84, kRight, 1},
      {84, 15, kLeft, 1},
      {84, 5, kLeft, 74},  // row 4 of the last column
      {28, 1, kLeft, 28},  // two full columns
      {5, 1, kLeft, 5},    // one column: the last name
      {5, 3, kLeft, 2},    // row above in the only column
      {5, 3, kRight, 4},   // next row
      {5, 5, kRight, 1},
      {1, 1, kRight, 1},
      {1, 1, kLeft, 1},
      {0, 0, kDown, 0},  // nothing to move over
  });
}

TEST(PickGridTest, ClicksMapToNamesTheBarOrNothing) {
  struct Case {
    int count, row, col, expected;
  } cases[] = {
      {15, 4, 3, -1},   {15, 4, 12, -1},  {15, 4, 13, 0},  // no-selection bar
      {15, 5, 3, 1},    {15, 18, 12, 14},                  // first column, both ends
      {15, 5, 16, 15},  {15, 5, 25, 15},  {15, 6, 16, 0},  // past the last name
      {15, 5, 14, 0},   {15, 5, 26, 0},                    // between columns
      {84, 18, 77, 84}, {84, 18, 78, 0},  {84, 19, 3, 0},  // the last cell; below the grid
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GridClick(c.count, c.row, c.col), c.expected) << c.row << "," << c.col;
  }
}

}  // namespace
}  // namespace vd
