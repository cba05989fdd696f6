#include "toolkit/encrypt.h"

namespace vd {
namespace {

constexpr int kHighestUnmoved = 34;

int Code(char c) {
  return static_cast<unsigned char>(c);
}

}  // namespace

// For "AB" the sum is 131, so the shift is 131 % 2 + 2 = 3.
int ScrambleShift(std::string_view key) {
  if (key.empty()) return 0;
  long sum = 0;
  for (char c : key) sum += Code(c);
  const long length = static_cast<long>(key.size());
  return static_cast<int>(sum % length + length);
}

bool CanScramble(char c, std::string_view key) {
  return Code(c) <= kHighestUnmoved || Code(c) + ScrambleShift(key) <= 255;
}

bool CanScrambleAll(std::string_view text, std::string_view key) {
  for (const char c : text) {
    if (!CanScramble(c, key)) return false;
  }
  return true;
}

// False means some characters were too high to shift and stayed as they were while the rest
// changed, so Unscramble may not give the text back.
bool Scramble(std::string& text, std::string_view key) {
  const int shift = ScrambleShift(key);
  bool all = true;
  for (char& c : text) {
    if (Code(c) <= kHighestUnmoved) continue;
    if (Code(c) + shift > 255) {
      all = false;
      continue;
    }
    c = static_cast<char>(Code(c) + shift);
  }
  return all;
}

void Unscramble(std::string& text, std::string_view key) {
  const int shift = ScrambleShift(key);
  for (char& c : text) {
    // A code below the shift cannot come from Scramble; leave damaged input
    // alone rather than wrap it.
    if (Code(c) <= kHighestUnmoved || Code(c) < shift) continue;
    c = static_cast<char>(Code(c) - shift);
  }
}

}  // namespace vd
