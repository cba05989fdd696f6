/*
 * Turns key codes and mouse events into terminal byte sequences, keeping no state between calls.
 * Negative key codes go to a switch that picks a final letter or a number and leaves the framing
 * to LetterKey or TildeKey, which share one modifier calculation. Positive codes become control
 * bytes or UTF-8 text, and Alt puts Esc in front except for Tab. Mouse reports add up a button
 * number with modifier weights of their own.
 */
#include "tests/e2e/xterm_input.h"

#include "platform/cp437.h"
#include "platform/input_event.h"

namespace vd::e2e {
namespace {

// xterm's modifier parameter: 1 + shift + 2 alt + 4 ctrl.
int ModifierParam(int modifiers) {
  return 1 + ((modifiers & mod::kShift) ? 1 : 0) + ((modifiers & mod::kAlt) ? 2 : 0) +
         ((modifiers & mod::kCtrl) ? 4 : 0);
}

// Keys sent as CSI/SS3 with a final letter (cursor keys, Home, End, F1-F4).
std::string LetterKey(char final, int modifiers, bool ss3) {
  const int param = ModifierParam(modifiers);
  // A parameter of 1 means no modifiers and is left out. With modifiers the CSI form is used even
  // when ss3 is set: Ctrl+Up has parameter 5 and gives Esc [1;5A in either cursor-key mode.
  if (param > 1) return "\x1b[1;" + std::to_string(param) + final;
  return std::string(ss3 ? "\x1bO" : "\x1b[") + final;
}

// Keys sent as CSI number ~ (PgUp, Ins, F5 ...).
std::string TildeKey(int number, int modifiers) {
  const int param = ModifierParam(modifiers);
  std::string out = "\x1b[" + std::to_string(number);
  if (param > 1) out += ";" + std::to_string(param);
  return out + "~";
}

std::optional<std::string> ExtendedKey(int code, int modifiers, bool app) {
  switch (code) {
    case key::kShiftTab:
      return std::string("\x1b[Z");
    case key::kUp:
      return LetterKey('A', modifiers, app);
    case key::kDown:
      return LetterKey('B', modifiers, app);
    case key::kRight:
      return LetterKey('C', modifiers, app);
    case key::kLeft:
      return LetterKey('D', modifiers, app);
    case key::kHome:
      return LetterKey('H', modifiers, app);
    case key::kEnd:
      return LetterKey('F', modifiers, app);
    // These codes already imply Ctrl, so the bit is ORed in and shows up in the sequence even when
    // the caller passes no modifiers.
    case key::kCtrlLeft:
      return LetterKey('D', modifiers | mod::kCtrl, app);
    case key::kCtrlRight:
      return LetterKey('C', modifiers | mod::kCtrl, app);
    case key::kCtrlHome:
      return LetterKey('H', modifiers | mod::kCtrl, app);
    case key::kCtrlEnd:
      return LetterKey('F', modifiers | mod::kCtrl, app);
    case key::kF1:
      return LetterKey('P', modifiers, true);
    case key::kF2:
      return LetterKey('Q', modifiers, true);
    case key::kF3:
      return LetterKey('R', modifiers, true);
    case key::kF4:
      return LetterKey('S', modifiers, true);
    case key::kF5:
      return TildeKey(15, modifiers);
    case key::kF6:
      return TildeKey(17, modifiers);
    case key::kF7:
      return TildeKey(18, modifiers);
    case key::kF8:
      return TildeKey(19, modifiers);
    case key::kF9:
      return TildeKey(20, modifiers);
    case key::kF10:
      return TildeKey(21, modifiers);
    case key::kIns:
      return TildeKey(2, modifiers);
    case key::kDel:
      return TildeKey(3, modifiers);
    case key::kPgUp:
      return TildeKey(5, modifiers);
    case key::kPgDn:
      return TildeKey(6, modifiers);
    case key::kCtrlPgUp:
      return TildeKey(5, modifiers | mod::kCtrl);
    case key::kCtrlPgDn:
      return TildeKey(6, modifiers | mod::kCtrl);
    default:
      break;
  }
  // Alt-letter codes are found by trying each letter; modifiers play no part in the result.
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    if (AltLetterCode(letter) == code) return std::string("\x1b") + letter;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> XtermKeyBytes(int code, int modifiers, bool appCursorKeys) {
  if (code < 0) return ExtendedKey(code, modifiers, appCursorKeys);
  if (code == 0 || code > 255) return std::nullopt;
  const std::string prefix = (modifiers & mod::kAlt) ? "\x1b" : "";
  switch (code) {
    case key::kBackspace:
      return prefix + "\x7f";
    case key::kTab:
      return std::string((modifiers & mod::kShift) ? "\x1b[Z" : "\t");
    case key::kEnter:
      return prefix + "\r";
    default:
      break;
  }
  if (code < 32 || code == 127) return prefix + static_cast<char>(code);
  // The low five bits are the same for both cases: 'c' (0x63) and 'C' (0x43) both become 3. Ctrl
  // with a character that is not a letter falls through and is sent as plain text.
  if ((modifiers & mod::kCtrl) && ((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z'))) {
    return prefix + static_cast<char>(code & 0x1F);
  }
  std::string out = prefix;
  AppendUtf8(out, Cp437ToUnicode(static_cast<uint8_t>(code)));
  return out;
}

std::string XtermMouseBytes(MouseAction action, int button, int row, int col, int modifiers) {
  int cb = button == button::kRight ? 2 : button == button::kMiddle ? 1 : 0;
  // Plain movement has no button, so it starts from 3 and becomes 35 with the motion bit below; a
  // right-button drag is 2 + 32 = 34.
  if (action == MouseAction::kMove) cb = 3;
  if (action == MouseAction::kDrag || action == MouseAction::kMove) cb += 32;
  if (modifiers & mod::kShift) cb += 4;
  if (modifiers & mod::kAlt) cb += 8;
  if (modifiers & mod::kCtrl) cb += 16;
  // The column goes out before the row, the reverse of the parameters. A right press with Ctrl at
  // row 5, column 10 gives 2 + 16 = 18, hence Esc [<18;10;5M.
  return "\x1b[<" + std::to_string(cb) + ";" + std::to_string(col) + ";" + std::to_string(row) +
         (action == MouseAction::kRelease ? "m" : "M");
}

}  // namespace vd::e2e
