#pragma once
// Key text: how the menu and the editor hand a key code back to their callers.
// An ordinary key is its one character; an extended key is "\0" followed by its
// scan code; no key is the empty text.

#include <string>

namespace vd {

std::string KeyText(int code);

}  // namespace vd
