#include "interview/qedit.h"

#include "interview/qedit_internal.h"

namespace vd {

using namespace qedit;

std::string QEdit::TakeEvent() {
  EditorParams& p = *p_;
  if (p.PasteRequest != 0) {
    // Exactly as Shift-Ins: a marked block is captured first.
    p.PasteRequest = 0;
    return *Incoming(key::kIns, mod::kShift);
  }
  for (;;) {
    if (pendingKey_) {
      const PendingKey k = *pendingKey_;
      pendingKey_.reset();
      if (k.toCaller) {
        returnedByTrap_ = true;
        return EditKey(k.code);
      }
      if (auto result = Incoming(k.code, k.mods)) return *result;
      continue;
    }
    // One event at a time, so that a drag is followed step by step.
    const bool took = input_.KeyWaiting() || input_.WaitForInput(input_.NowMs());
    if (input_.MousePresent()) {
      int count = 0, pressRow = 0, pressCol = 0;
      input_.MousePresses(button::kLeft, count, pressRow, pressCol);
      const MouseDriverState mouse = input_.SaveMouseState();
      p.MousePresses = count;
      p.MouseRow = mouse.row;
      p.MouseColumn = mouse.col;
      if (count > 0) {
        p.MouseRow = pressRow;
        p.MouseColumn = pressCol;
        return Press(pressRow, pressCol);
      }
      if (drag_ != Drag::kNone) {
        if ((mouse.buttons & button::kLeft) == 0) {
          EndDrag();
        } else if (mouse.row != dragRow_ || mouse.col != dragCol_) {
          if (auto result = DragTo(mouse.row, mouse.col)) return *result;
        } else if (timerDueMs_ && input_.NowMs() >= *timerDueMs_) {
          if (auto result = TimerStep()) return *result;
        }
      }
    }
    if (input_.KeyWaiting()) {
      const int code = input_.ReadKey();
      const int mods = input_.ShiftState();
      switch (RunKeyTrap(code, mods)) {
        case KeyTrapAction::kPass:
          if (auto result = Incoming(code, mods)) return *result;
          break;
        case KeyTrapAction::kTaken:
          Draw();
          break;
        case KeyTrapAction::kReturn:
          returnedByTrap_ = true;
          return EditKey(code);
      }
      continue;
    }
    // Nothing waiting: block in the platform layer until input or the next timer.
    if (!took) input_.WaitForInput(NextDeadline());
  }
}

KeyTrapAction QEdit::RunKeyTrap(int code, int mods) {
  return keyTrap_ ? keyTrap_(code, mods) : KeyTrapAction::kPass;
}

std::optional<int64_t> QEdit::NextDeadline() const {
  if (drag_ == Drag::kNone) return std::nullopt;
  return timerDueMs_;
}

// A key just taken from the keyboard: marking moves, captures and pastes act here;
// anything else goes to the caller.
std::optional<std::string> QEdit::Incoming(int code, int mods) {
  const bool shift = (mods & mod::kShift) != 0;
  if (shift) {
    int plain = 0;
    switch (code) {
      case key::kLeft:
      case key::kRight:
      case key::kUp:
      case key::kDown:
      case key::kHome:
      case key::kEnd:
      case key::kPgUp:
      case key::kPgDn:
      case key::kCtrlLeft:
      case key::kCtrlRight:
        plain = code;
        break;
      // The keypad's digits, which it gives with Shift.
      case '1':
        plain = key::kEnd;
        break;
      case '2':
        plain = key::kDown;
        break;
      case '3':
        plain = key::kPgDn;
        break;
      case '4':
        plain = key::kLeft;
        break;
      case '6':
        plain = key::kRight;
        break;
      case '7':
        plain = key::kHome;
        break;
      case '8':
        plain = key::kUp;
        break;
      case '9':
        plain = key::kPgUp;
        break;
      default:
        break;
    }
    if (plain != 0) {
      MarkingMove(plain);
      LeaveLineCheck();
      Draw();
      return EditKey(kEditKeyHandled);
    }
  }
  if (marking_) {
    if (code == key::kEsc) {
      EndMarking();
      Draw();
      return EditKey(kEditKeyHandled);
    }
    if (code != key::kF1) {
      const std::vector<std::string> before = *lines_;
      const EditorParams saved = *p_;
      const int edited = editedLine_;
      const bool consumed = Capture(code == key::kDel || (shift && code == '.'));
      LeaveLineCheck();
      if (GuardChange(before, saved, edited)) AfterChange(before);
      if (consumed) {
        Draw();
        return EditKey(kEditKeyHandled);
      }
    }
  }
  if (shift && (code == key::kIns || code == '0')) {
    Paste();
    Draw();
    return EditKey(kEditKeyHandled);
  }
  return EditKey(code);
}

}  // namespace vd
