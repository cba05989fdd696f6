#include "toolkit/vertmenu.h"

#include <algorithm>

#include "platform/input_event.h"
#include "toolkit/fastfile.h"
#include "toolkit/keytext.h"
#include "toolkit/strrest.h"
#include "toolkit/windomgr.h"

namespace vd {
namespace {

constexpr uint8_t kSeparatorGlyph = 196;
constexpr uint8_t kUpArrowGlyph = 24;
constexpr uint8_t kDownArrowGlyph = 25;
constexpr uint8_t kTrackGlyph = 178;
constexpr uint8_t kThumbGlyph = 8;

// Foreground and background exchanged, no blink.
int TrackColour(int frame) {
  // A frame of 0x1F becomes 0xF1, and clearing the top bit leaves 0x71.
  return (((frame & 0x0F) << 4) | ((frame >> 4) & 0x0F)) & 0x7F;
}

std::string Glyph(uint8_t c) {
  return std::string(1, static_cast<char>(c));
}

}  // namespace

MenuResult VerticalMenu::Run(std::vector<std::string>& items, int& choice, int width,
                             int& bottomLimit, int frameStyle, int action,
                             const MenuColours& colours) {
  const int before = choice;
  MenuResult result;
  result.outcome =
      Dispatch(items, choice, width, bottomLimit, frameStyle, result.key, action, colours);
  if (result.outcome == MenuOutcome::kNone && choice != before) {
    result.outcome = MenuOutcome::kMoved;
  }
  return result;
}

MenuOutcome VerticalMenu::Typed(Outcome outcome) {
  switch (outcome) {
    case Outcome::kEnter:
      return MenuOutcome::kChosen;
    case Outcome::kEscape:
      return MenuOutcome::kCancelled;
    default:
      return MenuOutcome::kNone;
  }
}

MenuOutcome VerticalMenu::Dispatch(std::vector<std::string>& items, int& choice, int width,
                                   int& bottomLimit, int frameStyle, std::string& key, int action,
                                   const MenuColours& colours) {
  key.clear();
  // A list the caller shortened since showing: never index past its end.
  count_ = std::min(count_, static_cast<int>(items.size()));
  switch (action) {
    case menu_action::kModal: {
      Show(items, choice, width, bottomLimit, frameStyle, colours);
      Outcome outcome = Outcome::kNothing;
      while (outcome != Outcome::kEnter && outcome != Outcome::kEscape) {
        outcome = Poll(items, choice, key, /*mayBlock=*/true);
        // Other keys are not the caller's business in modal use.
        if (outcome == Outcome::kOtherKey) key.clear();
      }
      Restore();
      return Typed(outcome);
    }
    case menu_action::kShow:
    case menu_action::kDone:
    case menu_action::kRedraw:
    case menu_action::kPoll: {
      if (action == menu_action::kPoll && !shown_) return MenuOutcome::kNone;
      if (action == menu_action::kRedraw && shown_) {
        if (count_ > 0 && (choice < 1 || choice > count_)) choice = 1;
        ShowChoice(choice);
        DrawList(items, choice);
      } else if (action != menu_action::kPoll) {
        Show(items, choice, width, bottomLimit, frameStyle, colours);
      }
      return Typed(Poll(items, choice, key, action == menu_action::kPoll));
    }
    case menu_action::kRestore:
      if (shown_) Restore();
      return MenuOutcome::kNone;
    default:
      return MenuOutcome::kNone;
  }
}

void VerticalMenu::Show(std::vector<std::string>& items, int& choice, int width, int& bottomLimit,
                        int frameStyle, const MenuColours& colours) {
  screenRows_ = screen_.ScreenInfo().rows;
  // The corrected limit goes back to the caller. On 25 rows it is 24: the last item can then stand
  // on row 23, the frame on 24 and the shadow on 25.
  if (bottomLimit <= 0 || bottomLimit > screenRows_ - 1) bottomLimit = screenRows_ - 1;
  width_ = std::max(width, 0);
  style_ = frameStyle;
  colours_ = colours;
  // Empty texts at the end of the list are no items; empty ones in between still take a row.
  count_ = LastNonEmpty(items);
  for (int i = 0; i < count_; ++i) {
    if (items[static_cast<size_t>(i)] == "-") {
      // This changes the caller's list. IsSeparator later knows a separator by its first
      // character, 196, so the line is still recognised when the list is shown again.
      items[static_cast<size_t>(i)].assign(static_cast<size_t>(width_), '\xC4');
    }
  }

  top_ = screen_.CursorRow();
  left_ = screen_.CursorCol();
  firstRow_ = top_ + 1;
  // Between the two frame columns lie one blank, width_ columns of text and one more blank.
  right_ = left_ + width_ + 3;
  lastRow_ = firstRow_ + std::max(count_, 1) - 1;
  scrolling_ = false;
  if (lastRow_ >= bottomLimit) {
    // With the top frame on row 5, 30 items and a limit of 24, rows 6 to 35 shrink to 6 to 23: 18
    // are visible and the menu scrolls.
    lastRow_ = std::max(bottomLimit - 1, firstRow_);
    scrolling_ = count_ > lastRow_ - firstRow_ + 1;
  }
  visible_ = lastRow_ - firstRow_ + 1;

  savedBottom_ = lastRow_ + 2;
  savedRight_ = right_ + 2;
  // Taken before anything is drawn, and two columns wider and one row deeper than the frame, so
  // that Restore removes the shadow as well.
  saved_ = screen_.SaveArea(top_, left_, savedBottom_, savedRight_);
  shown_ = true;

  if (count_ == 0) choice = 0;
  if (count_ > 0 && (choice < 1 || choice > count_)) choice = 1;
  // Never start on a separator: the next item that is not one, else the one before.
  for (int i = choice; IsSeparator(items, choice) && i <= count_; ++i) {
    if (!IsSeparator(items, i)) choice = i;
  }
  for (int i = choice; IsSeparator(items, choice) && i >= 1; --i) {
    if (!IsSeparator(items, i)) choice = i;
  }
  offset_ = 0;
  ShowChoice(choice);

  ReleasePointer();
  // A click from an earlier showing must not become the first half of a double click in this one.
  releaseRecorded_ = false;

  // Style 0 is a frame of blanks.
  screen_.DrawBox(top_, left_, lastRow_ + 1, right_, style_ == 0 ? ' ' : style_, colours_.frame);
  screen_.PaintArea(firstRow_, right_ + 1, lastRow_ + 1, right_ + 2, kShadowAttribute);
  screen_.PaintArea(lastRow_ + 2, left_ + 2, lastRow_ + 2, right_ + 2, kShadowAttribute);

  // The flag pairs one MouseShow with the one MouseHide in Restore, even if Show runs twice in
  // between.
  if (!pointerShown_) {
    input_.MouseShow();
    pointerShown_ = true;
  }
  DrawList(items, choice);
}

void VerticalMenu::Restore() {
  ReleasePointer();
  screen_.RestoreArea(top_, left_, savedBottom_, savedRight_, saved_);
  saved_.clear();
  shown_ = false;
  if (pointerShown_) {
    input_.MouseHide();
    pointerShown_ = false;
  }
}

void VerticalMenu::ReleasePointer() {
  // The pointer's range is narrowed while the left button is held, so the full screen is given
  // back here. Callers that still need the pressed zone must copy it first.
  if (held_) input_.MouseSetRange(1, 1, screenRows_, kScreenCols);
  held_ = thumbDrag_ = false;
  pressZone_ = repeatZone_ = Zone::kNone;
}

// Redraws every visible row, which also wipes out the previous bar. The bar and the thumb come
// last because they lie over the rows and the track.
void VerticalMenu::DrawList(const std::vector<std::string>& items, int choice) {
  const int track = TrackColour(colours_.frame);
  for (int i = 0; i < visible_; ++i) {
    const int row = firstRow_ + i;
    const int item = offset_ + i + 1;
    // A separator is drawn like any item: its text became the line of 196.
    screen_.PrintAt(" ", row, left_ + 1, colours_.frame);
    std::string text;
    if (item <= count_) text = items[static_cast<size_t>(item - 1)].substr(0, width_);
    // Short texts are padded and long ones cut, so no remains of the former row are left.
    text.resize(static_cast<size_t>(width_ + 1), ' ');
    screen_.PrintAt(text, row, left_ + 2, colours_.item);
    if (scrolling_) {
      const uint8_t c = row == firstRow_  ? kUpArrowGlyph
                        : row == lastRow_ ? kDownArrowGlyph
                                          : kTrackGlyph;
      screen_.PrintAt(Glyph(c), row, right_, track);
    }
  }
  if (count_ < 1) return;
  const int barRow = firstRow_ + choice - offset_ - 1;
  if (barRow >= firstRow_ && barRow <= lastRow_) {
    screen_.PaintArea(barRow, left_ + 1, barRow, left_ + width_ + 2, colours_.bar);
    screen_.Locate(barRow, left_ + 2);
  }
  const int thumb = ThumbRow(choice);
  if (thumb > 0) screen_.PrintAt(Glyph(kThumbGlyph), thumb, right_, colours_.frame);
}

int VerticalMenu::ThumbRow(int choice) const {
  if (!scrolling_ || visible_ < 3 || count_ < 2) return 0;
  // The thumb moves between the two arrows. With 18 visible rows and 30 items, item 1 gives 15 * 1
  // / 29 = 0, the row below the up arrow, and item 30 gives 450 / 29 = 15, the row above the down
  // arrow. A return of 0 means no thumb.
  return firstRow_ + 1 + (visible_ - 3) * choice / (count_ - 1);
}

bool VerticalMenu::IsSeparator(const std::vector<std::string>& items, int item) const {
  // Numbers outside the list are no separators, so callers may ask about a choice of 0.
  if (item < 1 || item > count_) return false;
  const std::string& text = items[static_cast<size_t>(item - 1)];
  return !text.empty() && static_cast<uint8_t>(text[0]) == kSeparatorGlyph;
}

void VerticalMenu::ShowChoice(int choice) {
  // Scrolls no further than needed to bring the choice into view: with 18 rows and offset 0,
  // choice 20 gives offset 2 and the bar on the lowest row. The clamp also turns the -1 from a
  // choice of 0 into 0.
  if (choice < offset_ + 1) offset_ = choice - 1;
  if (choice > offset_ + visible_) offset_ = choice - visible_;
  offset_ = std::clamp(offset_, 0, std::max(count_ - visible_, 0));
}

void VerticalMenu::MoveTo(int item, const std::vector<std::string>& items, int& choice) {
  choice = item;
  ShowChoice(choice);
  DrawList(items, choice);
}

// Returns false, with nothing moved or redrawn, when there is no other item to go to.
bool VerticalMenu::StepUp(const std::vector<std::string>& items, int& choice) {
  for (int i = choice - 1; i >= 1; --i) {
    if (!IsSeparator(items, i)) {
      MoveTo(i, items, choice);
      return true;
    }
  }
  // A short list wraps round to its last item; a scrolling one stops at the top, so holding the
  // arrow does not jump to the other end.
  if (scrolling_) return false;
  for (int i = count_; i > choice; --i) {
    if (!IsSeparator(items, i)) {
      MoveTo(i, items, choice);
      return true;
    }
  }
  return false;
}

bool VerticalMenu::StepDown(const std::vector<std::string>& items, int& choice) {
  for (int i = choice + 1; i <= count_; ++i) {
    if (!IsSeparator(items, i)) {
      MoveTo(i, items, choice);
      return true;
    }
  }
  if (scrolling_) return false;
  for (int i = 1; i < choice; ++i) {
    if (!IsSeparator(items, i)) {
      MoveTo(i, items, choice);
      return true;
    }
  }
  return false;
}

void VerticalMenu::PageUp(const std::vector<std::string>& items, int& choice) {
  if (offset_ == 0) return;
  // The last jump may be shorter than a page: offset 5 with 18 visible rows moves by 5. Bar and
  // offset move by the same amount.
  const int moved = offset_ - std::max(offset_ - visible_, 0);
  offset_ -= moved;
  choice -= moved;
  // The bar keeps its screen row, unless that row holds a separator.
  if (IsSeparator(items, choice)) {
    if (!StepDown(items, choice)) StepUp(items, choice);
  }
  DrawList(items, choice);
}

void VerticalMenu::PageDown(const std::vector<std::string>& items, int& choice) {
  // With 18 of 30 items visible, offset 0 goes to 12, not 18, so the last page stays full; choice
  // 3 becomes 15.
  const int target = std::min(offset_ + visible_, std::max(count_ - visible_, 0));
  const int moved = target - offset_;
  if (moved <= 0) return;
  offset_ = target;
  choice += moved;
  if (IsSeparator(items, choice)) {
    if (!StepDown(items, choice)) StepUp(items, choice);
  }
  DrawList(items, choice);
}

VerticalMenu::Outcome VerticalMenu::Poll(std::vector<std::string>& items, int& choice,
                                         std::string& key, bool mayBlock) {
  // Taken before any waiting, so that HandleMouse can tell from the counters and the position what
  // has happened since.
  const MouseDriverState before = input_.SaveMouseState();
  // The right button held down is Escape, even when it went down before the
  // menu was shown and nothing has happened since.
  if (input_.MousePresent() && (before.buttons & button::kRight)) {
    return HandleMouse(before, items, choice, key);
  }
  // A deadline of now looks for input without waiting.
  bool took = input_.KeyWaiting() || input_.WaitForInput(input_.NowMs());
  if (!took && !RepeatDue()) {
    if (!mayBlock) return Outcome::kNothing;
    std::optional<int64_t> deadline;
    // While an arrow is held the wait ends when the next step is due; otherwise it lasts until
    // there is input.
    if (held_ && repeatZone_ != Zone::kNone) deadline = nextRepeatMs_;
    took = input_.WaitForInput(deadline);
    if (!took && !RepeatDue()) return Outcome::kNothing;
  }
  // Waiting keys go before the mouse. Without one, the call was woken by the mouse or by a repeat
  // that is due.
  if (input_.KeyWaiting()) return HandleKey(input_.ReadKey(), items, choice, key);
  return HandleMouse(before, items, choice, key);
}

VerticalMenu::Outcome VerticalMenu::HandleKey(int code, const std::vector<std::string>& items,
                                              int& choice, std::string& key) {
  key = KeyText(code);
  // Only a list of nothing but separators leaves the bar on one: it cannot be chosen.
  if (code == key::kEnter) return IsSeparator(items, choice) ? Outcome::kHandled : Outcome::kEnter;
  if (code == key::kEsc) return Outcome::kEscape;
  // Enter and Escape have been answered above, so they end an empty menu too.
  if (count_ < 1) return code >= 33 && code <= 122 ? Outcome::kHandled : Outcome::kOtherKey;
  switch (code) {
    case key::kUp:
      StepUp(items, choice);
      return Outcome::kHandled;
    case key::kDown:
      StepDown(items, choice);
      return Outcome::kHandled;
    case key::kPgUp:
      PageUp(items, choice);
      return Outcome::kHandled;
    case key::kPgDn:
      PageDown(items, choice);
      return Outcome::kHandled;
    case key::kHome:
      offset_ = 0;
      MoveTo(1, items, choice);
      if (IsSeparator(items, 1)) StepDown(items, choice);
      return Outcome::kHandled;
    case key::kEnd:
      offset_ = std::max(count_ - visible_, 0);
      MoveTo(count_, items, choice);
      if (IsSeparator(items, count_)) StepUp(items, choice);
      return Outcome::kHandled;
    default:
      break;
  }
  if (code >= 33 && code <= 122) {
    for (int step = 1; step <= count_; ++step) {
      // The search begins behind the bar and ends on the bar's own item: from choice 3 of 5 it
      // tries 4, 5, 1, 2, 3. Pressing a letter again thus walks through the items that begin with
      // it. Separators cannot match, as 196 lies above the accepted codes.
      const int item = (choice - 1 + step) % count_ + 1;
      const std::string& text = items[static_cast<size_t>(item - 1)];
      if (!text.empty() && ToCapital(static_cast<uint8_t>(text[0])) == ToCapital(code)) {
        MoveTo(item, items, choice);
        break;
      }
    }
    return Outcome::kHandled;
  }
  return Outcome::kOtherKey;
}

bool VerticalMenu::InsideMenu(int row, int col) const {
  // The right frame column belongs to the menu just when it carries the scroll bar.
  const int lastCol = scrolling_ ? right_ : right_ - 1;
  return row >= top_ && row <= lastRow_ + 1 && col > left_ && col <= lastCol;
}

VerticalMenu::Zone VerticalMenu::ZoneAt(int row, int col, int choice) const {
  // The scroll bar is tested first because it lies in the frame column, which otherwise counts as
  // no zone beside the items.
  if (scrolling_ && col == right_ && row >= firstRow_ && row <= lastRow_) {
    if (row == firstRow_) return Zone::kUpArrow;
    if (row == lastRow_) return Zone::kDownArrow;
    const int thumb = ThumbRow(choice);
    if (row == thumb) return Zone::kThumb;
    return row < thumb ? Zone::kTrackAbove : Zone::kTrackBelow;
  }
  if (col <= left_ || col > right_) return Zone::kNone;
  if (row == top_) return Zone::kTopFrame;
  if (row == lastRow_ + 1) return Zone::kBottomFrame;
  if (row >= firstRow_ && row <= lastRow_ && col < right_) return Zone::kItem;
  return Zone::kNone;
}

bool VerticalMenu::RepeatDue() const {
  return held_ && repeatZone_ != Zone::kNone && input_.NowMs() >= nextRepeatMs_;
}

void VerticalMenu::RepeatStep(const std::vector<std::string>& items, int& choice) {
  if (repeatZone_ == Zone::kUpArrow || repeatZone_ == Zone::kTopFrame) {
    StepUp(items, choice);
  } else {
    StepDown(items, choice);
  }
}

VerticalMenu::Outcome VerticalMenu::HandleMouse(const MouseDriverState& before,
                                                const std::vector<std::string>& items, int& choice,
                                                std::string& key) {
  if (!input_.MousePresent() || !shown_) return Outcome::kHandled;
  const MouseDriverState now = input_.SaveMouseState();
  const MouseButtonCounters& leftBefore = before.counters[0];
  const MouseButtonCounters& leftNow = now.counters[0];
  int count = 0, row = 0, col = 0;

  if (now.counters[1].presses.count > before.counters[1].presses.count ||
      (now.buttons & button::kRight)) {
    input_.MousePresses(button::kRight, count, row, col);
    ReleasePointer();
    key = "\x1b";
    return Outcome::kEscape;
  }

  if (leftNow.presses.count > leftBefore.presses.count) {
    if (held_) return Outcome::kHandled;
    const MouseDriverState saved = input_.SaveMouseState();
    input_.MousePresses(button::kLeft, count, row, col);
    if (!InsideMenu(row, col)) {
      // Not ours: leave the press pending for the caller.
      input_.RestoreMouseState(saved);
      return Outcome::kHandled;
    }
    held_ = true;
    pressZone_ = ZoneAt(row, col, choice);
    if (pressZone_ == Zone::kThumb && visible_ > 3) {
      thumbDrag_ = true;
      input_.MouseSetRange(firstRow_ + 1, right_, lastRow_ - 1, right_);
    } else {
      input_.MouseSetRange(top_, left_ + 1, lastRow_ + 1, scrolling_ ? right_ : right_ - 1);
      FollowPointer(row, col, items, choice);
    }
    return Outcome::kHandled;
  }

  if (held_ &&
      (leftNow.releases.count > leftBefore.releases.count || !(now.buttons & button::kLeft))) {
    if (leftNow.releases.count > leftBefore.releases.count) {
      input_.MouseReleases(button::kLeft, count, row, col);
    } else {
      row = now.row;
      col = now.col;
    }
    return Release(row, col, items, choice, key);
  }

  if (held_) {
    if (now.row != before.row || now.col != before.col)
      FollowPointer(now.row, now.col, items, choice);
    if (RepeatDue()) {
      RepeatStep(items, choice);
      nextRepeatMs_ = input_.NowMs() + kRepeatIntervalMs;
    }
  }
  return Outcome::kHandled;
}

void VerticalMenu::FollowPointer(int row, int col, const std::vector<std::string>& items,
                                 int& choice) {
  if (thumbDrag_) {
    if (row <= firstRow_ || row >= lastRow_) return;
    // Runs ThumbRow the other way: with 18 rows and 30 items the top track row gives item 1, the
    // bottom one 1 + 29 * 15 / 15 = 30.
    int item = 1 + (count_ - 1) * (row - firstRow_ - 1) / (visible_ - 3);
    item = std::clamp(item, 1, count_);
    if (item == choice) return;
    MoveTo(item, items, choice);
    if (IsSeparator(items, choice) && !StepDown(items, choice)) StepUp(items, choice);
    return;
  }
  const Zone zone = ZoneAt(row, col, choice);
  switch (zone) {
    case Zone::kItem: {
      repeatZone_ = Zone::kNone;
      const int item = offset_ + row - firstRow_ + 1;
      // Over a separator or an empty row the bar stays on the item it had.
      if (item <= count_ && item != choice && !IsSeparator(items, item)) {
        MoveTo(item, items, choice);
      }
      return;
    }
    case Zone::kUpArrow:
    case Zone::kDownArrow:
    case Zone::kTopFrame:
    case Zone::kBottomFrame:
      if (!scrolling_) {
        repeatZone_ = Zone::kNone;
        return;
      }
      // Moving about within the same arrow or frame edge neither steps again nor restarts the
      // delay.
      if (repeatZone_ == zone) return;
      repeatZone_ = zone;
      RepeatStep(items, choice);
      // The first repeat waits for the longer-lived press delay constant; HandleMouse spaces the
      // later ones by kRepeatIntervalMs.
      nextRepeatMs_ = input_.NowMs() + kRepeatDelayMs;
      return;
    default:
      repeatZone_ = Zone::kNone;
      return;
  }
}

VerticalMenu::Outcome VerticalMenu::Release(int row, int col, const std::vector<std::string>& items,
                                            int& choice, std::string& key) {
  // Copied first, because ReleasePointer clears both.
  const Zone pressed = pressZone_;
  const bool wasThumb = thumbDrag_;
  ReleasePointer();
  if (wasThumb) return Outcome::kHandled;
  const Zone zone = ZoneAt(row, col, choice);
  // A page is turned when press and release both lie on the same side of the thumb; sliding off
  // before letting go cancels it.
  if (pressed == Zone::kTrackAbove && zone == Zone::kTrackAbove) {
    PageUp(items, choice);
    return Outcome::kHandled;
  }
  if (pressed == Zone::kTrackBelow && zone == Zone::kTrackBelow) {
    PageDown(items, choice);
    return Outcome::kHandled;
  }
  if (zone != Zone::kItem) return Outcome::kHandled;
  const int64_t now = input_.NowMs();
  // The time runs from release to release. The second one chooses the item recorded at the first,
  // even if the bar has moved since, and clearing the flag makes a third click start a new pair.
  if (releaseRecorded_ && now - lastReleaseMs_ <= kDoubleClickMs) {
    releaseRecorded_ = false;
    // Checked again because the caller may have shortened the list between the two clicks.
    if (!IsSeparator(items, recordedItem_) && recordedItem_ >= 1 && recordedItem_ <= count_) {
      if (recordedItem_ != choice) MoveTo(recordedItem_, items, choice);
      key = "\r";
      return Outcome::kEnter;
    }
    return Outcome::kHandled;
  }
  releaseRecorded_ = true;
  lastReleaseMs_ = now;
  // Records the item under the bar, not the row under the pointer; the two differ when the button
  // is let go over a separator.
  recordedItem_ = choice;
  return Outcome::kHandled;
}

}  // namespace vd
