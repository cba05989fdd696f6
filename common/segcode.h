#pragma once
// Coding of the segment text file. Every stored byte falls into one of six
// classes: five ranges of small values stand for a blank, a carriage return, a
// line feed, a soft line end and a literal marker (the next byte is taken as it
// is); every value from kSegmentThreshold up is a text byte, stored as the
// character plus a counter that steps cyclically through 0 .. kSegmentCycle - 1
// and advances before each text byte. The encoder and the decoder live here
// together so that the files written by the authoring tool always decode.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vd {

// The soft line end as the decoder reports it unreduced; reduced it is a carriage return.
constexpr int kSoftLineEnd = 141;

// Class ranges [first, first + width) below the threshold.
struct SegmentClass {
  uint8_t first;
  uint8_t width;
};
constexpr SegmentClass kLiteralClass{0, 4};
constexpr SegmentClass kLineFeedClass{4, 4};
constexpr SegmentClass kBlankClass{8, 8};
constexpr SegmentClass kReturnClass{16, 4};
constexpr SegmentClass kSoftLineEndClass{20, 4};
constexpr int kSegmentThreshold = 24;
constexpr int kSegmentCycle = 5;

// One decoded character: `c` is the 7-bit character, `u` the value before the
// reduction (141 for a soft line end), `bytes` how many stored bytes it took.
struct SegmentChar {
  int c = 0;
  int u = 0;
  int bytes = 0;
};

constexpr bool InClass(int b, SegmentClass c) {
  return b >= c.first && b < c.first + c.width;
}

// Reads a coded byte stream from a given offset with a given counter.
class SegmentDecoder {
 public:
  explicit SegmentDecoder(std::string_view data = {}, size_t offset = 0, int counter = 0)
      : data_(data), offset_(offset), counter_(counter) {}

  // False at the end of the data (also when a literal marker is the last byte).
  // Inline: the output writer decodes every character through here.
  bool Next(SegmentChar& out) {
    if (offset_ >= data_.size()) return false;
    const int b = static_cast<uint8_t>(data_[offset_]);
    int value = 0;
    int bytes = 1;
    if (b >= kSegmentThreshold) {
      if (++counter_ == kSegmentCycle) counter_ = 0;
      value = b - counter_;
    } else if (InClass(b, kBlankClass)) {
      value = ' ';
    } else if (InClass(b, kReturnClass)) {
      value = '\r';
    } else if (InClass(b, kLineFeedClass)) {
      value = '\n';
    } else if (InClass(b, kSoftLineEndClass)) {
      value = kSoftLineEnd;
    } else {
      if (offset_ + 1 >= data_.size()) return false;
      value = static_cast<uint8_t>(data_[offset_ + 1]);
      bytes = 2;
    }
    offset_ += static_cast<size_t>(bytes);
    out.c = value & 127;
    out.u = value;
    out.bytes = bytes;
    return true;
  }

  // Appends the characters of the text bytes from here on to `text` as long as
  // `stops` is false for them (indexed by the 7-bit character): the first for
  // which it is true, and any byte of another class, is left for Next. The last
  // character appended, or -1 when there was none. Decodes exactly as Next
  // does, with the state in registers: most of a document is such runs.
  int AppendTextWhileNot(std::string& text, const std::array<bool, 128>& stops) {
    const char* const p = data_.data();
    const size_t end = data_.size();
    size_t i = offset_;
    int counter = counter_;
    int last = -1;
    while (i < end) {
      const int b = static_cast<uint8_t>(p[i]);
      if (b < kSegmentThreshold) break;
      const int next = counter + 1 == kSegmentCycle ? 0 : counter + 1;
      const int c = (b - next) & 127;
      if (stops[static_cast<size_t>(c)]) break;
      counter = next;
      ++i;
      last = c;
      text.push_back(static_cast<char>(c));
    }
    offset_ = i;
    counter_ = counter;
    return last;
  }

  // Takes the next byte when it stands for a blank (false, nothing taken, else).
  bool TakeBlank() {
    if (offset_ >= data_.size() || !InClass(static_cast<uint8_t>(data_[offset_]), kBlankClass)) {
      return false;
    }
    ++offset_;
    return true;
  }

  size_t Offset() const { return offset_; }
  int Counter() const { return counter_; }

 private:
  std::string_view data_;
  size_t offset_;
  int counter_;
};

// Codes a text whose byte 141 stands for a soft line end; any other byte value is
// kept exactly. The counter starts at 0.
std::string EncodeSegmentText(std::string_view text);

// The inverse of EncodeSegmentText: the unreduced values, 141 for a soft line end.
// False (with what was decoded so far) when the data end inside a literal.
bool DecodeSegmentText(std::string_view data, std::string& text);

// The authors' plain form: the segment text as written, with a soft line end
// written as the two characters "\s" and a backslash as "\\".
constexpr char kPlainEscape = '\\';
// False, with the 1-based line of the fault and what is wrong there, on a
// backslash followed by anything else or on a bare byte 141 (which the engine
// could only read as a soft line end).
bool PlainToSegmentText(std::string_view plain, std::string& text, int& faultLine,
                        std::string* fault = nullptr);
std::string SegmentTextToPlain(std::string_view text);

}  // namespace vd
