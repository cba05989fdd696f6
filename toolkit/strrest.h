#pragma once
// Small string helpers of the menus, dialogs, editor and preview.

#include <string>
#include <string_view>

#include "platform/input.h"

namespace vd {

// Non-overlapping occurrences of `pattern`, "?" matching any character.
int CountMatches(std::string_view text, std::string_view pattern);
// 1-based position of the last occurrence of `pattern` ("?" any character)
// that begins at or before `start`; a start below 1 or past the end searches
// from the end. 0 when there is none.
int FindBackward(std::string_view text, std::string_view pattern, int start);
// Every character below 32 becomes `fill`.
void ReplaceControls(std::string& text, char fill = ' ');
// Leading blanks and zero bytes.
int LeadingBlanks(std::string_view text);
// True when the text holds only blanks and zero bytes (or nothing).
bool IsBlank(std::string_view text);
// Blanks removed at both ends.
std::string TrimBlanks(std::string_view text);
// Where a text too long for `width` columns breaks: at its last blank at or before
// index `width` (a blank just past the width still lets the first part fit), which
// neither part keeps; at `width` itself when no blank follows the first character.
// The first part is [0, cut), the rest starts at `next`.
struct LineBreak {
  size_t cut;
  size_t next;
  bool AtBlank() const { return next != cut; }
};
LineBreak BreakAtLastBlank(std::string_view text, size_t width);
// A character code with a to z in capitals; every other code as it is.
constexpr int ToCapital(int code) {
  return (code >= 'a' && code <= 'z') ? code - 'a' + 'A' : code;
}
inline int Smaller(int a, int b) {
  return a < b ? a : b;
}
inline int Larger(int a, int b) {
  return a > b ? a : b;
}

// The text in the middle of `width` columns: width / 2 - length / 2 blanks
// before it, blanks after it to exactly the width. Texts longer than 78
// characters, or than the width, come back unchanged.
std::string CenterText(std::string_view text, int width);
// The first column of a text centred on the 80-column screen: 40 - length / 2.
inline int CentredColumn(std::string_view text) {
  return 40 - static_cast<int>(text.size()) / 2;
}

// Waits on the platform clock; keys typed meanwhile stay in the buffer.
void WaitSeconds(Input& input, double seconds);
// Drops every waiting key.
void FlushKeyboard(Input& input);

}  // namespace vd
