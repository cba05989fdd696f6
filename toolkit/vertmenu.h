#pragma once
// VerticalMenu: a framed, shadowed, possibly scrolling list with a selection
// bar, driven by keys and the mouse. Runs modally, or is shown once and then
// polled, one event per call, so that the caller can follow every move.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/screen.h"

namespace vd {

struct MenuColours {
  int frame = 7;  // frame and scroll-bar thumb; the track and arrows swap it
  int item = 7;
  int bar = 0x70;
};

// Values of `action`.
namespace menu_action {
constexpr int kModal = 0;
constexpr int kShow = 1;
constexpr int kRedraw = 2;
constexpr int kPoll = 3;
constexpr int kDone = 4;  // same as kShow
constexpr int kRestore = 5;
}  // namespace menu_action

// What one call of the menu did, so that a caller never re-derives it from the
// last key: the item was chosen (Enter, a double click), the menu was cancelled
// (Escape, the right button), `choice` changed (the bar moved), or none of these.
enum class MenuOutcome { kNone, kMoved, kChosen, kCancelled };

struct MenuResult {
  MenuOutcome outcome = MenuOutcome::kNone;
  // The last key read: one character, or "\0" + scan code for an extended key;
  // "\r" / "\x1b" also for a double click / the right button; empty when none.
  std::string key;
  // Enter or Escape seen: a polled menu is still shown, for kRestore.
  bool Done() const {
    return outcome == MenuOutcome::kChosen || outcome == MenuOutcome::kCancelled;
  }
};

// Timing of the mouse, in platform-clock milliseconds.
constexpr int64_t kDoubleClickMs = 500;
constexpr int64_t kRepeatDelayMs = 250;
constexpr int64_t kRepeatIntervalMs = 50;

class VerticalMenu {
 public:
  VerticalMenu(Screen& screen, Input& input) : screen_(screen), input_(input) {}

  // items: 1-based in meaning (items[0] is item 1); the count is the last
  //   non-empty text; an item "-" is turned into a line of 196 in the list.
  // choice: in/out, the selected item. width: columns of item text.
  // bottomLimit: in/out, the row the last item must stay above (0: rows - 1).
  // frameStyle: 0 blanks, 1 single, 2 double, 3 double across, 4 double down.
  // action: 0 modal (returns after Enter or Escape with the screen restored);
  //   1 or 4 show, 2 redraw after the caller changed `choice`, both handling an
  //   event only if one is waiting; 3 poll, waiting for one event (or the next
  //   mouse auto-repeat); after Enter or Escape (Done) the menu is still shown
  //   until 5, which restores the screen under it.
  MenuResult Run(std::vector<std::string>& items, int& choice, int width, int& bottomLimit,
                 int frameStyle, int action, const MenuColours& colours);

  bool Shown() const { return shown_; }
  // Items above the first visible row.
  int Offset() const { return offset_; }
  bool Scrolling() const { return scrolling_; }

 private:
  enum class Outcome { kNothing, kHandled, kEnter, kEscape, kOtherKey };
  enum class Zone {
    kNone,
    kItem,
    kUpArrow,
    kDownArrow,
    kThumb,
    kTrackAbove,
    kTrackBelow,
    kTopFrame,
    kBottomFrame
  };

  MenuOutcome Dispatch(std::vector<std::string>& items, int& choice, int width, int& bottomLimit,
                       int frameStyle, std::string& key, int action, const MenuColours& colours);
  static MenuOutcome Typed(Outcome outcome);
  void Show(std::vector<std::string>& items, int& choice, int width, int& bottomLimit,
            int frameStyle, const MenuColours& colours);
  void Restore();
  void DrawList(const std::vector<std::string>& items, int choice);
  Outcome Poll(std::vector<std::string>& items, int& choice, std::string& key, bool mayBlock);
  Outcome HandleKey(int code, const std::vector<std::string>& items, int& choice, std::string& key);
  Outcome HandleMouse(const MouseDriverState& before, const std::vector<std::string>& items,
                      int& choice, std::string& key);
  void FollowPointer(int row, int col, const std::vector<std::string>& items, int& choice);
  Outcome Release(int row, int col, const std::vector<std::string>& items, int& choice,
                  std::string& key);
  void RepeatStep(const std::vector<std::string>& items, int& choice);
  bool RepeatDue() const;

  bool StepUp(const std::vector<std::string>& items, int& choice);
  bool StepDown(const std::vector<std::string>& items, int& choice);
  void PageUp(const std::vector<std::string>& items, int& choice);
  void PageDown(const std::vector<std::string>& items, int& choice);
  void MoveTo(int item, const std::vector<std::string>& items, int& choice);
  bool IsSeparator(const std::vector<std::string>& items, int item) const;
  void ShowChoice(int choice);
  int ThumbRow(int choice) const;
  Zone ZoneAt(int row, int col, int choice) const;
  bool InsideMenu(int row, int col) const;
  void ReleasePointer();

  Screen& screen_;
  Input& input_;

  // Fixed when shown.
  bool shown_ = false;
  int top_ = 1, left_ = 1, right_ = 1, firstRow_ = 2, lastRow_ = 2;
  int visible_ = 1, count_ = 0, width_ = 0, screenRows_ = kScreenRows;
  bool scrolling_ = false;
  int style_ = 1;
  MenuColours colours_;
  std::vector<Cell> saved_;
  int savedBottom_ = 1, savedRight_ = 1;
  bool pointerShown_ = false;

  int offset_ = 0;

  // Mouse.
  bool held_ = false;
  bool thumbDrag_ = false;
  Zone pressZone_ = Zone::kNone;
  Zone repeatZone_ = Zone::kNone;
  int64_t nextRepeatMs_ = 0;
  bool releaseRecorded_ = false;
  int64_t lastReleaseMs_ = 0;
  int recordedItem_ = 0;
};

}  // namespace vd
