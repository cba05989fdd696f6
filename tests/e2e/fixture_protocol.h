#pragma once
// What e2e_fixture draws and which bytes it takes as commands; shared by the
// fixture and the harness tests.

#include <cstdint>

namespace vd::e2e::fixture {

// Row 1: one 'X' per case, column = index + 1, written after ESC [ 0 ; <sgr> m.
struct ColorCase {
  const char* sgr;
  uint8_t attr;  // the DOS attribute the harness must read back
};
inline constexpr ColorCase kColorCases[] = {
    {"0", 0x07},      // default colours
    {"34;40", 0x01},  // terminal blue is DOS 1
    {"32;40", 0x02},
    {"36;40", 0x03},  // terminal cyan is DOS 3
    {"31;40", 0x04},  // terminal red is DOS 4
    {"35;40", 0x05},
    {"33;40", 0x06},  // terminal yellow is DOS brown
    {"37;40", 0x07},
    {"90;40", 0x08},  // shadow
    {"94", 0x09},     // bright foreground, default background
    {"91", 0x0C},
    {"93;44", 0x1E},    // yellow on blue
    {"1;33;44", 0x1E},  // bold as bright
    {"97;41", 0x4F},
    {"30;47", 0x70},           // status line
    {"33;46", 0x36},           // both swaps at once
    {"7", 0x70},               // reverse of the default colours
    {"7;31;42", 0x42},         // reverse: red on green shows green on red
    {"1;7;31;42", 0xC2},       // bold brightens the foreground before the swap
    {"5;37;44", 0x97},         // blink
    {"37;104", 0x97},          // bright background read as the blink bit
    {"38;5;12;48;5;1", 0x49},  // 256-colour indexes below 16
    {"38;5;226", 0x0E},        // a 256-colour cube entry: nearest DOS colour
    {"38;2;170;0;0", 0x04},    // true colour
};

// Row 2 from column 1, in UTF-8.
inline constexpr const char* kGlyphLine = "\u250C\u2500\u2510\u2502\u2514\u2518\u2591\u2219\u00E9";
// Written last at row 3, column 1, leaving the cursor after it.
inline constexpr const char* kReady = "fixture ready";
// Row 4: "<rows>x<cols>" whenever the size is set or changes.
inline constexpr int kSizeRow = 4;
// Row 5: what the last command did.
inline constexpr int kModeRow = 5;
// Row 6: "<n>: <hex bytes>" for the bytes received since the last kPublish.
inline constexpr int kBytesRow = 6;

// Command bytes; no key the tests send contains them.
inline constexpr char kPublish = 0x1D;       // show the bytes collected so far
inline constexpr char kAppCursorOn = 0x01;   // ESC [ ? 1 h
inline constexpr char kAppCursorOff = 0x02;  // ESC [ ? 1 l
inline constexpr char kMouseOn = 0x0E;       // ESC [ ? 1002 h ESC [ ? 1006 h
inline constexpr char kQuit = 0x04;          // restore the terminal, exit kQuitStatus
inline constexpr int kQuitStatus = 3;

}  // namespace vd::e2e::fixture
