#include "interview/screentext.h"

#include "toolkit/strrest.h"

namespace vd {
namespace {

constexpr size_t kProblemSplitLength = 48;
constexpr size_t kProblemLineWidth = 47;

}  // namespace

std::vector<std::string> WrapQuestionText(std::string_view text) {
  std::vector<std::string> lines;
  const size_t length = text.size();
  size_t s = 0;  // 0-based start of the next line
  while (s < length) {
    const std::string_view chunk = text.substr(s, kQuestionLineWidth);
    if (chunk.find(' ') == std::string_view::npos) {
      lines.emplace_back(chunk);
      s += kQuestionLineWidth;
      continue;
    }
    // From the character after the 42 down to s: the first blank or the end.
    size_t p = s + kQuestionLineWidth;
    while (p > s && p < length && text[p] != ' ') --p;
    if (p > length) p = length;
    lines.emplace_back(text.substr(s, p - s));
    s = p + 1;
    while (s < length && text[s] == ' ') ++s;
  }
  return lines;
}

int ProblemLines::Column() const {
  return 40 - (static_cast<int>(first.size()) + 1) / 2;
}

ProblemLines SplitProblemMessage(std::string_view message) {
  if (message.size() < kProblemSplitLength) return {std::string(message), {}};
  // The blank stays at the end of the first line, which then fits the width.
  const LineBreak split = BreakAtLastBlank(message, kProblemLineWidth - 1);
  const size_t cut = split.AtBlank() ? split.next : kProblemLineWidth;
  return {std::string(message.substr(0, cut)), std::string(message.substr(cut))};
}

}  // namespace vd
