/*
 * Turns screen cells into strings that tests can compare. Snapshot reads a window from a real
 * screen, the SnapshotOf overloads build the expected one by hand, and PrintTo shows either as
 * grids. Rows and columns start at 1, and each cell gives one CP437 byte.
 */
#include "tests/support/screen_text.h"

#include <algorithm>
#include <cstdio>

#include "platform/cp437.h"

namespace vd::testing {

std::string RowText(const ScreenBuffer& screen, int row, int col, int length) {
  std::string text;
  // Past the right edge the result is shorter than `length`, so AnyShows finds no match for a text
  // that would run over it.
  for (int c = col; c < col + length && c <= kScreenCols; ++c) {
    text += static_cast<char>(screen.at(row, c).ch);
  }
  return text;
}

bool AnyShows(const std::vector<ScreenBuffer>& screens, int row, int col, const std::string& text) {
  return std::any_of(screens.begin(), screens.end(), [&](const ScreenBuffer& s) {
    return RowText(s, row, col, static_cast<int>(text.size())) == text;
  });
}

bool AnyShowsSomewhere(const std::vector<ScreenBuffer>& screens, const std::string& text) {
  for (const ScreenBuffer& s : screens) {
    for (int row = 1; row <= kScreenRows; ++row) {
      // Rows are searched one by one, so a text wrapped onto the next row is not found.
      if (RowText(s, row, 1, kScreenCols).find(text) != std::string::npos) return true;
    }
  }
  return false;
}

namespace {

std::string Hex(int value) {
  // Room for two digits and the closing zero; the mask keeps the value to two digits, so 7 gives
  // "07".
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", value & 0xFF);
  return digits;
}

}  // namespace

WindowSnapshot Snapshot(const ScreenBuffer& screen, int top, int left, int bottom, int right) {
  WindowSnapshot snapshot;
  for (int row = top; row <= bottom; ++row) {
    std::string chars, attrs;
    for (int col = left; col <= right; ++col) {
      chars += static_cast<char>(screen.at(row, col).ch);
      attrs += Hex(screen.at(row, col).attr);
    }
    snapshot.chars.push_back(chars);
    snapshot.attrs.push_back(attrs);
  }
  return snapshot;
}

WindowSnapshot SnapshotOf(const std::vector<std::string>& chars, int attr) {
  WindowSnapshot snapshot;
  snapshot.chars = chars;
  for (const std::string& row : chars) {
    std::string attrs;
    for (size_t i = 0; i < row.size(); ++i) attrs += Hex(attr);
    snapshot.attrs.push_back(attrs);
  }
  return snapshot;
}

WindowSnapshot SnapshotOf(const std::vector<std::string>& chars,
                          const std::vector<std::string>& attrLetters,
                          const std::map<char, int>& legend) {
  WindowSnapshot snapshot;
  snapshot.chars = chars;
  for (const std::string& row : attrLetters) {
    std::string attrs;
    for (char letter : row) {
      const auto found = legend.find(letter);
      attrs += found == legend.end() ? std::string("??") : Hex(found->second);
    }
    snapshot.attrs.push_back(attrs);
  }
  return snapshot;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WindowSnapshot.
void PrintTo(const WindowSnapshot& snapshot, std::ostream* out) {
  *out << "\ncharacters:\n";
  for (const std::string& row : snapshot.chars) *out << "  |" << Cp437ToUtf8(row) << "|\n";
  *out << "attributes:\n";
  for (const std::string& row : snapshot.attrs) *out << "  |" << row << "|\n";
}

}  // namespace vd::testing
