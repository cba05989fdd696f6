#pragma once
// Bytes from a terminal to key and mouse events, with no I/O of its own: the
// backend feeds what it read together with the time it read it, and waits no
// longer than DeadlineMs() so that a lone Esc is recognised promptly.
//
// Understands what xterm and its relatives send: CSI and SS3 cursor and function
// keys in normal and application mode, the modifier parameter (CSI 1;5D is
// Ctrl-Left), ESC + letter as Alt, UTF-8 text (mapped to CP437, refused when CP437
// lacks the character) and SGR mouse reports. Unknown or broken sequences are
// dropped whole, so that what follows them is read correctly.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input_event.h"

namespace vd {

// How long a lone Esc waits for the rest of a sequence before it counts as the
// Esc key; sequences arrive in one write, so a few tens of milliseconds suffice.
constexpr int64_t kEscDelayMs = 50;

class KeyDecoder {
 public:
  // Decodes `bytes` read at `nowMs`. Bytes continue a held sequence however
  // late they are read: a read may end inside a sequence while the program is
  // busy. An empty string settles a held sequence whose deadline has come; the
  // caller feeds it only once no more input is waiting.
  std::vector<InputEvent> Feed(std::string_view bytes, int64_t nowMs);

  // While part of a sequence is held: when Feed settles it (a lone Esc becomes
  // the Esc key, other fragments are dropped). nullopt when nothing is held.
  std::optional<int64_t> DeadlineMs() const;

 private:
  enum class State : uint8_t { kGround, kEsc, kCsi, kSs3, kSkip, kUtf8, kX10Mouse, kLinuxF };

  void Take(uint8_t byte, std::vector<InputEvent>& out);
  void TakeGround(uint8_t byte, std::vector<InputEvent>& out);
  void Settle(std::vector<InputEvent>& out);
  void DispatchCsi(uint8_t final, std::vector<InputEvent>& out);
  void DispatchSs3(uint8_t final, std::vector<InputEvent>& out);
  void DispatchX10Mouse(std::vector<InputEvent>& out);
  void Start(State state);

  State state_ = State::kGround;
  std::string seq_;         // parameter bytes of a CSI or SS3, the bytes of a mouse report
  char32_t codePoint_ = 0;  // UTF-8 character so far
  int utf8Needed_ = 0;      // continuation bytes still expected
  int utf8Length_ = 0;      // bytes of the whole character
  int x10Button_ = 0;       // button of the last legacy mouse press, for its release
  int64_t lastByteMs_ = 0;
};

}  // namespace vd
