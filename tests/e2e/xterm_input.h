#pragma once
// The bytes xterm sends for keys and mouse reports, as pure functions.

#include <optional>
#include <string>

namespace vd::e2e {

// xterm with its default resources: Backspace sends DEL, Alt prefixes Esc, cursor
// keys follow DECCKM unless modified, modified keys carry the CSI modifier
// parameter. `code` is a key code of platform/input_event.h; ordinary codes 32-255
// are CP437 characters and go out as UTF-8. nullopt for codes no key sends
// (clicks, 0).
std::optional<std::string> XtermKeyBytes(int code, int modifiers = 0, bool appCursorKeys = false);

enum class MouseAction { kPress, kRelease, kDrag, kMove };

// An SGR (mode 1006) report. `button` is a button:: bit (ignored for kMove);
// row and col are 1-based; modifiers are mod:: bits.
std::string XtermMouseBytes(MouseAction action, int button, int row, int col, int modifiers = 0);

}  // namespace vd::e2e
