#include "interview/qedit.h"

#include <array>

#include "interview/qedit_internal.h"

namespace vd {

using namespace qedit;

namespace {

constexpr std::array<std::array<std::string_view, 8>, 4> kHelpPages = {{
    {" Home/End        - Move cursor to start/end of line    ",
     " Ctrl-Home/End   - Move cursor to top/bottom of screen ",
     " PgUp/PgDn       - Display previous/next page          ",
     " Ctrl-PgUp/PgDn  - Display first/last page             ",
     " Ctrl-Left/Right - Move cursor by whole words          ",
     " Ctrl-Y          - Delete the current line             ",
     " Ctrl-N          - Insert a new line above             ",
     " Escape          - Exit edit window                    "},
    {"                                                       ",
     " Use the Shift-Cursor keys to begin a block operation. ",
     " To mark a column use Shift-Right and then Shift-Down. ",
     " Once a block has been marked, any key except Escape   ",
     " will capture it into the Paste buffer.  If Delete is  ",
     " pressed, the block will be captured and then deleted. ",
     " Use Shift-Ins to paste the block at a new location.   ",
     "                                                       "},
    {"                                                       ",
     " To mark a block with the mouse, simply position the   ",
     " mouse cursor at the beginning of the block and press  ",
     " the left button.  While the button is down the cursor ",
     " may be moved in any direction.  If the mouse is first ",
     " moved up or down, marking is in \"sentence\" mode.  To  ",
     " mark a block in column mode move left or right first. ",
     "                                                       "},
    {" The text may be scrolled either by sliding the scroll ",
     " bar diamonds at the bottom and right, or by pressing  ",
     " on the arrow icons near the bottom right corner.  The ",
     " window may be resized by pressing on the lower right  ",
     " or top left corners, and then moving the mouse.  The  ",
     " right margin may be changed by pressing on the right  ",
     " margin icon at the top of the screen, and then moving ",
     " it to the desired new position.                       "},
}};

}  // namespace

void QEdit::Help() {
  const std::vector<Cell> saved = screen_.SaveArea(2, 22, 12, 80);
  const bool cursorVisible = screen_.CursorVisible();
  screen_.SetCursorVisible(false);
  const std::string top =
      "\xC9" + std::string(23, '\xCD') + "\xB5 Help \xC6" + std::string(24, '\xCD') + "\xBB";
  const std::string bottom = "\xC8" + std::string(13, '\xCD') +
                             "\xB5 Press Escape to exit help \xC6" + std::string(13, '\xCD') +
                             "\xBC";
  screen_.PrintAt(top, 2, 22, kRulerAttribute);
  for (int r = 3; r <= 10; ++r) {
    screen_.PrintAt("\xBA", r, 22, kRulerAttribute);
    screen_.PrintAt("\xBA", r, 78, kRulerAttribute);
  }
  screen_.PrintAt(bottom, 11, 22, kRulerAttribute);
  screen_.PaintArea(3, 79, 11, 80, 8);
  screen_.PaintArea(12, 24, 12, 80, 8);
  int page = 0;
  auto show = [&](int which) {
    for (int i = 0; i < 8; ++i) {
      screen_.PrintAt(kHelpPages[static_cast<size_t>(which)][static_cast<size_t>(i)], 3 + i, 23,
                      kRulerAttribute);
    }
    screen_.PrintAt("\x12", 10, 78, kRulerAttribute);
  };
  show(page);
  screen_.PrintAt("\x12", 10, 78, 240);  // more pages: blinking on the first display
  for (;;) {
    int row = 0, col = 0;
    const int k = input_.WaitKeyOrClick(row, col);
    if (k == key::kLeftClick) break;
    if (k == key::kRightClick || k == key::kMiddleClick) continue;
    const KeyTrapAction trapped = RunKeyTrap(k, input_.ShiftState());
    if (trapped == KeyTrapAction::kTaken) continue;
    if (trapped == KeyTrapAction::kReturn) {
      pendingKey_ = PendingKey{k, input_.ShiftState(), true};
      break;
    }
    if (k == key::kUp || k == key::kPgUp) {
      page = (page + 3) % 4;
      show(page);
      continue;
    }
    if (k == key::kDown || k == key::kPgDn) {
      page = (page + 1) % 4;
      show(page);
      continue;
    }
    if (k != key::kEsc) pendingKey_ = PendingKey{k, input_.ShiftState()};
    break;
  }
  screen_.RestoreArea(2, 22, 12, 80, saved);
  screen_.SetCursorVisible(cursorVisible);
}

}  // namespace vd
