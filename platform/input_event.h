#pragma once
// Decoded input from a terminal backend: keys in the codes of WaitKeyOrClick and
// mouse reports in text cells.

#include <cstdint>

namespace vd {

// The one set of key codes of every layer: characters and control keys as their
// codes, extended keys as negative scan codes, clicks past 999.
namespace key {
constexpr int kCtrlA = 1;
constexpr int kCtrlC = 3;
constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kCtrlN = 14;
constexpr int kCtrlP = 16;
constexpr int kCtrlR = 18;
constexpr int kCtrlY = 25;
constexpr int kEsc = 27;
constexpr int kShiftTab = -15;
constexpr int kAltR = -19;
constexpr int kAltC = -46;
constexpr int kF1 = -59;
constexpr int kF2 = -60;
constexpr int kF3 = -61;
constexpr int kF4 = -62;
constexpr int kF5 = -63;
constexpr int kF6 = -64;
constexpr int kF7 = -65;
constexpr int kF8 = -66;
constexpr int kF9 = -67;
constexpr int kF10 = -68;
constexpr int kHome = -71;
constexpr int kUp = -72;
constexpr int kPgUp = -73;
constexpr int kLeft = -75;
constexpr int kRight = -77;
constexpr int kEnd = -79;
constexpr int kDown = -80;
constexpr int kPgDn = -81;
constexpr int kIns = -82;
constexpr int kDel = -83;
constexpr int kCtrlLeft = -115;
constexpr int kCtrlRight = -116;
constexpr int kCtrlEnd = -117;
constexpr int kCtrlPgDn = -118;
constexpr int kCtrlHome = -119;
constexpr int kCtrlPgUp = -132;
constexpr int kLeftClick = 1000;
constexpr int kRightClick = 1001;
constexpr int kMiddleClick = 1002;
}  // namespace key

// Alt-letter scan codes (Alt-A -30 ... by keyboard row), for the decoder and callers.
int AltLetterCode(char letter);

// Modifier bits held with a key, as the keyboard's shift state reports them.
namespace mod {
constexpr int kShift = 1;
constexpr int kCtrl = 4;
constexpr int kAlt = 8;
}  // namespace mod

// Mouse button bits, as MouseState reports them.
namespace button {
constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kMiddle = 4;
}  // namespace button

enum class EventKind : uint8_t {
  kKey,           // code, modifiers
  kMousePress,    // button, row, col
  kMouseRelease,  // button, row, col
  kMouseMove,     // buttons held, row, col
  kResize,        // the terminal changed size; the screen must be presented again
  kRefused,       // a typed character that CP437 cannot hold (code: its code point, 0 if cut short)
};

struct InputEvent {
  EventKind kind = EventKind::kKey;
  int code = 0;       // key code (kKey), code point (kRefused)
  int modifiers = 0;  // mod:: bits (kKey)
  int button = 0;     // button:: bit (press, release) or bits held (move)
  int row = 0;        // 1-based text cell (mouse)
  int col = 0;

  static InputEvent Key(int code, int modifiers = 0) {
    InputEvent e;
    e.code = code;
    e.modifiers = modifiers;
    return e;
  }
  static InputEvent Mouse(EventKind kind, int button, int row, int col) {
    InputEvent e;
    e.kind = kind;
    e.button = button;
    e.row = row;
    e.col = col;
    return e;
  }
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

}  // namespace vd
