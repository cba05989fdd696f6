#pragma once
// What the editor's source files share: limits, and the small text helpers of its
// line model (blanks only, no zero bytes: the editor's lines hold typed text).

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vd::qedit {

constexpr int kMaxColumn = 255;
constexpr int64_t kLowMemory = 1280;
constexpr int kRulerAttribute = 112;

inline int Len(std::string_view s) {
  return static_cast<int>(s.size());
}

inline void TrimRight(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

// True when the text is empty or holds only blanks.
inline bool AllBlanks(std::string_view s) {
  return s.find_first_not_of(' ') == std::string_view::npos;
}

// Blanks at the start of the text (all of it when it holds only blanks).
inline int Indentation(std::string_view s) {
  const size_t i = s.find_first_not_of(' ');
  return i == std::string_view::npos ? Len(s) : static_cast<int>(i);
}

// Blanks put between two joined pieces of text, after `piece`.
inline int Spacing(std::string_view piece) {
  if (piece.empty() || piece.back() == ' ') return 0;
  const char c = piece.back();
  return (c == '.' || c == '!' || c == '?') ? 2 : 1;
}

inline std::string Blanks(int n) {
  return std::string(static_cast<size_t>(std::max(n, 0)), ' ');
}

// Bytes a block takes: a column block its rectangle, a stream block its text with a
// line break of 2 between lines.
inline int64_t BlockBytes(const std::vector<std::string>& block, bool column) {
  int64_t size = 0;
  for (const std::string& s : block) size += static_cast<int64_t>(s.size());
  if (!column && !block.empty()) size += 2 * static_cast<int64_t>(block.size() - 1);
  return size;
}

}  // namespace vd::qedit
