/*
 * Searches, trims, breaks and centres short strings, and passes two keyboard calls on to the
 * platform input. Counting and backward search share one matcher; the blank test builds on the
 * leading-blank count. Nothing is kept between calls, and only the control-character replacement
 * changes its argument in place.
 */
#include "toolkit/strrest.h"

namespace vd {
namespace {

bool MatchesAt(std::string_view text, size_t at, std::string_view pattern) {
  if (at + pattern.size() > text.size()) return false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != text[at + i]) return false;
  }
  return true;
}

}  // namespace

int CountMatches(std::string_view text, std::string_view pattern) {
  if (pattern.empty()) return 0;
  int count = 0;
  size_t at = 0;
  while (at + pattern.size() <= text.size()) {
    if (MatchesAt(text, at, pattern)) {
      ++count;
      // Resuming after the whole match keeps occurrences apart: "AAA" holds "AA" once, not twice.
      at += pattern.size();
    } else {
      ++at;
    }
  }
  return count;
}

int FindBackward(std::string_view text, std::string_view pattern, int start) {
  if (pattern.empty() || pattern.size() > text.size()) return 0;
  const size_t lastStart = text.size() - pattern.size();
  // In "ABCAB" the last place "AB" fits is index 3; start 3 begins at index 2 and walks back to
  // index 0, giving 1.
  size_t at = (start < 1 || static_cast<size_t>(start - 1) > lastStart)
                  ? lastStart
                  : static_cast<size_t>(start - 1);
  for (;;) {
    if (MatchesAt(text, at, pattern)) return static_cast<int>(at) + 1;
    // Tested before the decrement because `at` is unsigned and would wrap below zero.
    if (at == 0) return 0;
    --at;
  }
}

void ReplaceControls(std::string& text, char fill) {
  for (char& c : text) {
    // Without the cast, codes from 128 up would be negative where char is signed, and be replaced
    // too.
    if (static_cast<unsigned char>(c) < 32) c = fill;
  }
}

int LeadingBlanks(std::string_view text) {
  int count = 0;
  while (static_cast<size_t>(count) < text.size() &&
         (text[static_cast<size_t>(count)] == ' ' || text[static_cast<size_t>(count)] == '\0')) {
    ++count;
  }
  return count;
}

bool IsBlank(std::string_view text) {
  return static_cast<size_t>(LeadingBlanks(text)) == text.size();
}

LineBreak BreakAtLastBlank(std::string_view text, size_t width) {
  const size_t blank = text.rfind(' ', width);
  // A blank at index 0 would leave an empty first part, so it counts as none.
  if (blank == 0 || blank == std::string_view::npos) return {width, width};
  return {blank, blank + 1};
}

std::string TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string CenterText(std::string_view text, int width) {
  const int length = static_cast<int>(text.size());
  if (length > 78 || length > width) return std::string(text);
  // Width 10 and length 5 give 5 - 2 = 3 blanks before and 2 after.
  std::string out(static_cast<size_t>(width / 2 - length / 2), ' ');
  out += text;
  out.resize(static_cast<size_t>(width), ' ');
  return out;
}

void WaitSeconds(Input& input, double seconds) {
  input.WaitSeconds(seconds);
}

void FlushKeyboard(Input& input) {
  input.FlushKeyboard();
}

}  // namespace vd
