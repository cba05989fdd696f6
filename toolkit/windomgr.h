#pragma once
// WindowManager: opens and closes the stacked, shadowed windows of every screen.
// Opening saves the area the window and its shadow cover; closing puts it back.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace vd {

constexpr int kMaxWindows = 15;
constexpr int kShadowAttribute = 8;
constexpr int kWindowOpen = 1;
constexpr int kWindowClose = 0;

// The show / open flag of the screens' calls: 1 shows a piece, 0 takes it away.
enum class Show { kHide = 0, kShow = 1 };

class WindowManager {
 public:
  explicit WindowManager(Screen& screen) : screen_(screen) {}

  // The one operation, all arguments in and out:
  //  windowNumber 1..15, or 0 = the next window when opening, the top one when
  //  closing (set to the number used); action 1 opens, 0 closes; the frame
  //  rectangle (when closing, any 0 means "as stored at opening", and the stored
  //  saved-area rectangle is written back); attribute 0 = cleared in 0, no frame.
  // Opening returns the attribute, or -1 (level below 1) / 0 (a 16th window,
  // refused). Closing returns 1 when a window was closed, 0 when the number is
  // not open, -1 when no window is open. Any other action does nothing (0).
  int Run(int& windowNumber, int& action, int& topRow, int& leftColumn, int& bottomRow,
          int& rightColumn, int& attribute);

  // Shorthands for callers that do not need the out values.
  int Open(int windowNumber, int topRow, int leftColumn, int bottomRow, int rightColumn,
           int attribute);
  int Close(int windowNumber = 0);

  // Windows counted open (a refused 16th window counts until it is closed).
  int Level() const { return level_; }
  bool IsOpen(int windowNumber) const;

  // The bottom-right corner of the saved area of a frame rectangle (its top-left
  // is the frame's): one row below and two columns to the right for the shadow;
  // a window on row 25 or column 80 casts none.
  static void SavedAreaOf(int bottomRow, int rightColumn, int& savedBottom, int& savedRight);

 private:
  struct SavedWindow {
    int top = 0, left = 0, bottom = 0, right = 0;
    std::vector<Cell> cells;
  };

  int OpenWindow(int& windowNumber, int top, int left, int bottom, int right, int attribute);
  int CloseWindow(int& windowNumber, int& top, int& left, int& bottom, int& right);

  Screen& screen_;
  int level_ = 0;
  std::array<std::optional<SavedWindow>, kMaxWindows + 1> windows_{};  // [0] unused
};

// A dividing line across a framed box: `inner` cells of line between the two
// joints with its frame.
std::string BoxDivider(int inner);

}  // namespace vd
