/*
 * Converts segment text between three forms: the text itself, its coded bytes and the authors'
 * plain form with escapes. An author's text passes through PlainToSegmentText and then
 * EncodeSegmentText; DecodeSegmentText and SegmentTextToPlain lead back.
 */
#include "common/segcode.h"

namespace vd {
namespace {

// The value of a class that the encoder stores at `position`; spreading over the
// whole range keeps runs of blanks and line ends from showing in the file.
char ClassByte(SegmentClass k, size_t position) {
  return static_cast<char>(k.first + position % k.width);
}

}  // namespace

std::string EncodeSegmentText(std::string_view text) {
  std::string data;
  data.reserve(text.size() + text.size() / 8);
  int counter = 0;
  for (const char ch : text) {
    const int v = static_cast<uint8_t>(ch);
    const size_t at = data.size();
    if (v == ' ') {
      data += ClassByte(kBlankClass, at);
    } else if (v == '\r') {
      data += ClassByte(kReturnClass, at);
    } else if (v == '\n') {
      data += ClassByte(kLineFeedClass, at);
    } else if (v == kSoftLineEnd) {
      data += ClassByte(kSoftLineEndClass, at);
    } else {
      // The step is only tried here and kept if the sum fits, because the decoder does not advance
      // its counter on a literal. From counter 0, 'A' (65) is stored as 66, while 20 would give
      // 21, below the threshold, and becomes a marker followed by 20.
      const int next = (counter + 1) % kSegmentCycle;
      const int stored = v + next;
      if (stored >= kSegmentThreshold && stored <= 255) {
        data += static_cast<char>(stored);
        counter = next;
      } else {
        data += ClassByte(kLiteralClass, at);
        data += ch;
      }
    }
  }
  return data;
}

bool DecodeSegmentText(std::string_view data, std::string& text) {
  text.clear();
  SegmentDecoder decoder(data);
  SegmentChar ch;
  while (decoder.Next(ch)) text += static_cast<char>(ch.u);
  // Next does not move past a marker that has no byte after it, so the offset then falls short of
  // the size.
  return decoder.Offset() == data.size();
}

bool PlainToSegmentText(std::string_view plain, std::string& text, int& faultLine,
                        std::string* fault) {
  text.clear();
  int line = 1;
  const auto refuse = [&](const char* what) {
    faultLine = line;
    if (fault != nullptr) *fault = what;
    return false;
  };
  for (size_t i = 0; i < plain.size(); ++i) {
    const char ch = plain[i];
    if (ch == '\n') ++line;
    if (static_cast<uint8_t>(ch) == kSoftLineEnd) {
      return refuse("byte 141 stands for a soft line end; write it as \\s");
    }
    if (ch != kPlainEscape) {
      text += ch;
      continue;
    }
    // A backslash at the very end gets '\0' here and is refused like any other unknown escape.
    const char next = i + 1 < plain.size() ? plain[i + 1] : '\0';
    if (next == 's') {
      text += static_cast<char>(kSoftLineEnd);
    } else if (next == kPlainEscape) {
      text += kPlainEscape;
    } else {
      return refuse("a backslash must be followed by s (soft line end) or another backslash");
    }
    ++i;
  }
  faultLine = 0;
  return true;
}

std::string SegmentTextToPlain(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (const char ch : text) {
    if (static_cast<uint8_t>(ch) == kSoftLineEnd) {
      plain += "\\s";
    } else if (ch == kPlainEscape) {
      // Doubling keeps a backslash followed by s in the text distinct from a soft line end.
      plain += "\\\\";
    } else {
      plain += ch;
    }
  }
  return plain;
}

}  // namespace vd
