/*
 * Keeps a numbered table of screen areas so that stacked windows can be drawn and later removed.
 * Run dispatches on the action, and Open and Close wrap it with local copies of the arguments.
 * Opening saves the cells before it draws, and closing writes them back and empties the slot. Both
 * share level_, which also supplies the number when the caller passes 0.
 */
#include "toolkit/windomgr.h"

namespace vd {

// The shadow is clipped at the right edge: with 80 columns, right column 78 saves up to 80, and 79
// also stops at 80.
void WindowManager::SavedAreaOf(int bottomRow, int rightColumn, int& savedBottom, int& savedRight) {
  savedBottom = bottomRow;
  savedRight = rightColumn;
  // Without a shadow there is nothing beside the window to keep.
  if (bottomRow >= kScreenRows || rightColumn >= kScreenCols) return;
  savedBottom = bottomRow + 1;
  savedRight = rightColumn <= kScreenCols - 2 ? rightColumn + 2 : rightColumn + 1;
}

int WindowManager::Run(int& windowNumber, int& action, int& topRow, int& leftColumn, int& bottomRow,
                       int& rightColumn, int& attribute) {
  if (action == kWindowOpen) {
    return OpenWindow(windowNumber, topRow, leftColumn, bottomRow, rightColumn, attribute);
  }
  if (action == kWindowClose) {
    return CloseWindow(windowNumber, topRow, leftColumn, bottomRow, rightColumn);
  }
  return 0;
}

int WindowManager::Open(int windowNumber, int topRow, int leftColumn, int bottomRow,
                        int rightColumn, int attribute) {
  int action = kWindowOpen;
  return Run(windowNumber, action, topRow, leftColumn, bottomRow, rightColumn, attribute);
}

int WindowManager::Close(int windowNumber) {
  int action = kWindowClose, top = 0, left = 0, bottom = 0, right = 0, attribute = 0;
  return Run(windowNumber, action, top, left, bottom, right, attribute);
}

bool WindowManager::IsOpen(int windowNumber) const {
  return windowNumber >= 1 && windowNumber <= kMaxWindows &&
         windows_[static_cast<size_t>(windowNumber)].has_value();
}

int WindowManager::OpenWindow(int& windowNumber, int top, int left, int bottom, int right,
                              int attribute) {
  // A number outside the table cannot be stored: refused like a 16th window,
  // without disturbing the count.
  if (windowNumber < 0 || windowNumber > kMaxWindows) return 0;
  // Counting comes first, so that 0 picks the new level. A higher explicit number pulls the level
  // up: at level 2, opening 5 makes it 5, and a following 0 gets 6.
  ++level_;
  if (windowNumber > level_) level_ = windowNumber;
  if (windowNumber == 0) windowNumber = level_;
  if (level_ < 1) return -1;
  // The level stays at 16 here, so that the matching close can take it back to 15.
  if (level_ > kMaxWindows) return 0;

  SavedWindow saved;
  saved.top = top;
  saved.left = left;
  SavedAreaOf(bottom, right, saved.bottom, saved.right);
  // Must run before any drawing, or the shadow and the window would be saved instead of what they
  // cover.
  saved.cells = screen_.SaveArea(saved.top, saved.left, saved.bottom, saved.right);

  if (bottom < kScreenRows && right < kScreenCols) {
    // Only the colours change: what lies under the shadow stays readable.
    screen_.PaintArea(top + 1, left + 1, saved.bottom, saved.right, kShadowAttribute);
  }
  // Clearing after the shadow leaves only its edge visible: a window ending at row 10, column 30
  // keeps shadow on row 11 and columns 31 to 32.
  screen_.ClearArea(top, left, bottom, right, attribute);
  if (attribute != 0) screen_.DrawBox(top, left, bottom, right, 1, attribute);

  windows_[static_cast<size_t>(windowNumber)] = std::move(saved);
  return attribute;
}

int WindowManager::CloseWindow(int& windowNumber, int& top, int& left, int& bottom, int& right) {
  if (level_ < 1) return -1;
  if (windowNumber == 0) windowNumber = level_;
  if (windowNumber > kMaxWindows) {
    // The close that pairs with a refused opening: nothing was drawn.
    if (level_ > kMaxWindows) --level_;
    return 0;
  }
  if (!IsOpen(windowNumber)) return 0;

  std::optional<SavedWindow>& slot = windows_[static_cast<size_t>(windowNumber)];
  // The stored corner already includes the shadow, so only a rectangle given by the caller goes
  // through SavedAreaOf.
  if (top == 0 || left == 0 || bottom == 0 || right == 0) {
    top = slot->top;
    left = slot->left;
    bottom = slot->bottom;
    right = slot->right;
    screen_.RestoreArea(top, left, bottom, right, slot->cells);
  } else {
    int savedBottom = 0, savedRight = 0;
    SavedAreaOf(bottom, right, savedBottom, savedRight);
    screen_.RestoreArea(top, left, savedBottom, savedRight, slot->cells);
  }
  slot.reset();
  --level_;
  return 1;
}

// The result is inner + 2 bytes long, in code page 437 line characters; inner must not be
// negative, since the cast would make it huge.
std::string BoxDivider(int inner) {
  return "\xC3" + std::string(static_cast<size_t>(inner), '\xC4') + "\xB4";
}

}  // namespace vd
