#pragma once
// The character shift with which passwords and stored answers are kept out of
// plain sight in text files. Codes 0 to 34 (controls, blank, "!" and the double
// quote) are never moved, so line structure and quoting survive.

#include <string>
#include <string_view>

namespace vd {

// (sum of the key's codes) mod (key length) + key length; 0 for an empty key,
// which leaves every text unchanged.
int ScrambleShift(std::string_view key);

// False when `c` has no scrambled form under `key` (its code plus the shift
// would pass 255). Input fields refuse such characters.
bool CanScramble(char c, std::string_view key);
// Whether every character of `text` has a scrambled form under `key`.
bool CanScrambleAll(std::string_view text, std::string_view key);

// In place, length unchanged. Returns false when the text held a character that
// CanScramble rejects; such characters are left as they are.
bool Scramble(std::string& text, std::string_view key);
// The inverse for every character Scramble moved.
void Unscramble(std::string& text, std::string_view key);

}  // namespace vd
