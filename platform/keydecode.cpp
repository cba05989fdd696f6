#include "platform/keydecode.h"

#include <array>

#include "platform/cp437.h"

namespace vd {
namespace {

// Longest parameter string kept; longer sequences are skipped to their end.
constexpr size_t kMaxSequenceBytes = 32;

// The scan codes a key gives alone and with Shift, Ctrl or Alt held.
struct ExtendedKey {
  int plain, shift, ctrl, alt;
};

constexpr ExtendedKey kUp{key::kUp, key::kUp, -141, -152};
constexpr ExtendedKey kDown{key::kDown, key::kDown, -145, -160};
constexpr ExtendedKey kRight{key::kRight, key::kRight, key::kCtrlRight, -157};
constexpr ExtendedKey kLeft{key::kLeft, key::kLeft, key::kCtrlLeft, -155};
constexpr ExtendedKey kHome{key::kHome, key::kHome, key::kCtrlHome, -151};
constexpr ExtendedKey kEnd{key::kEnd, key::kEnd, key::kCtrlEnd, -159};
constexpr ExtendedKey kPgUp{key::kPgUp, key::kPgUp, key::kCtrlPgUp, -153};
constexpr ExtendedKey kPgDn{key::kPgDn, key::kPgDn, key::kCtrlPgDn, -161};
constexpr ExtendedKey kIns{key::kIns, key::kIns, -146, -162};
constexpr ExtendedKey kDel{key::kDel, key::kDel, -147, -163};
constexpr ExtendedKey kShiftTab{key::kShiftTab, key::kShiftTab, key::kShiftTab, key::kShiftTab};
// Function keys change their scan code with every modifier.
constexpr ExtendedKey FunctionKey(int n) {
  if (n > 10) return {-133 + (n - 11), -135 + (n - 11), -137 + (n - 11), -139 + (n - 11)};
  return {key::kF1 - (n - 1), -84 - (n - 1), -94 - (n - 1), -104 - (n - 1)};
}
// F1 to F12, for both the letter and the number forms.
constexpr std::array<ExtendedKey, 12> kF = {FunctionKey(1),  FunctionKey(2),  FunctionKey(3),
                                            FunctionKey(4),  FunctionKey(5),  FunctionKey(6),
                                            FunctionKey(7),  FunctionKey(8),  FunctionKey(9),
                                            FunctionKey(10), FunctionKey(11), FunctionKey(12)};

// Keys named by the final byte of CSI 1;m X or SS3 X.
const ExtendedKey* LetterKey(uint8_t final) {
  switch (final) {
    case 'A':
      return &kUp;
    case 'B':
      return &kDown;
    case 'C':
      return &kRight;
    case 'D':
      return &kLeft;
    case 'H':
      return &kHome;
    case 'F':
      return &kEnd;
    case 'P':
      return &kF[0];
    case 'Q':
      return &kF[1];
    case 'R':
      return &kF[2];
    case 'S':
      return &kF[3];
    case 'Z':
      return &kShiftTab;
    default:
      return nullptr;
  }
}

// Keys named by the number of CSI n;m ~ (1/7 and 4/8 are Home and End in the
// two conventions, 11-14 the old F1-F4).
const ExtendedKey* TildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return &kHome;
    case 2:
      return &kIns;
    case 3:
      return &kDel;
    case 4:
    case 8:
      return &kEnd;
    case 5:
      return &kPgUp;
    case 6:
      return &kPgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return &kF[number - 11];
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return &kF[number - 12];
    case 23:
    case 24:
      return &kF[number - 13];
    default:
      return nullptr;
  }
}

// xterm's modifier parameter is 1 + (1 Shift, 2 Alt, 4 Ctrl).
int ModifierBits(int parameter) {
  const int bits = parameter > 1 ? parameter - 1 : 0;
  return ((bits & 1) ? mod::kShift : 0) | ((bits & 2) ? mod::kAlt : 0) |
         ((bits & 4) ? mod::kCtrl : 0);
}

InputEvent KeyWithModifiers(const ExtendedKey& k, int modifiers) {
  int code = k.plain;
  if (modifiers & mod::kCtrl) {
    code = k.ctrl;
  } else if (modifiers & mod::kAlt) {
    code = k.alt;
  } else if (modifiers & mod::kShift) {
    code = k.shift;
  }
  if (&k == &kShiftTab) modifiers |= mod::kShift;
  return InputEvent::Key(code, modifiers);
}

// Numeric parameters separated by ';' (empty ones are 0). False on any other byte.
bool ParseParameters(std::string_view text, std::vector<int>& numbers) {
  numbers.assign(1, 0);
  for (char c : text) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      int& n = numbers.back();
      if (n < 100000) n = n * 10 + (c - '0');
    } else {
      return false;
    }
  }
  return true;
}

int MouseButtonBit(int low) {
  static constexpr int kBits[3] = {button::kLeft, button::kMiddle, button::kRight};
  return kBits[low];
}

// Alt with a digit: Alt-1 ... Alt-9, Alt-0 by keyboard row.
int AltDigitCode(uint8_t digit) {
  return digit == '0' ? -129 : -120 - (digit - '1');
}

bool IsLetter(uint8_t b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}

}  // namespace

std::optional<int64_t> KeyDecoder::DeadlineMs() const {
  if (state_ == State::kGround) return std::nullopt;
  return lastByteMs_ + kEscDelayMs;
}

std::vector<InputEvent> KeyDecoder::Feed(std::string_view bytes, int64_t nowMs) {
  std::vector<InputEvent> out;
  if (auto deadline = DeadlineMs(); bytes.empty() && deadline && nowMs >= *deadline) Settle(out);
  for (char c : bytes) {
    lastByteMs_ = nowMs;
    Take(static_cast<uint8_t>(c), out);
  }
  return out;
}

void KeyDecoder::Start(State state) {
  state_ = state;
  seq_.clear();
}

void KeyDecoder::Settle(std::vector<InputEvent>& out) {
  if (state_ == State::kEsc) out.push_back(InputEvent::Key(key::kEsc));
  // ESC O alone is what Alt-Shift-O sends.
  if (state_ == State::kSs3 && seq_.empty()) {
    out.push_back(InputEvent::Key(AltLetterCode('O'), mod::kAlt | mod::kShift));
  }
  // A character cut short was typed but cannot be read: refuse it audibly.
  if (state_ == State::kUtf8) out.push_back(InputEvent{.kind = EventKind::kRefused});
  Start(State::kGround);
}

void KeyDecoder::Take(uint8_t b, std::vector<InputEvent>& out) {
  switch (state_) {
    case State::kGround:
      TakeGround(b, out);
      return;
    case State::kEsc:
      if (b == '[') {
        Start(State::kCsi);
      } else if (b == 'O') {
        Start(State::kSs3);
      } else if (b == 0x1B) {
        out.push_back(InputEvent::Key(key::kEsc));  // Esc pressed twice: the second waits
      } else if (IsLetter(b)) {
        const int shift = (b >= 'A' && b <= 'Z') ? mod::kShift : 0;
        out.push_back(InputEvent::Key(AltLetterCode(static_cast<char>(b)), mod::kAlt | shift));
        Start(State::kGround);
      } else if (b >= '0' && b <= '9') {
        out.push_back(InputEvent::Key(AltDigitCode(b), mod::kAlt));
        Start(State::kGround);
      } else {
        out.push_back(InputEvent::Key(key::kEsc));
        Start(State::kGround);
        TakeGround(b, out);
      }
      return;
    case State::kCsi:
    case State::kSs3:
      if (b >= 0x20 && b <= 0x3F) {
        if (seq_.size() < kMaxSequenceBytes) {
          seq_.push_back(static_cast<char>(b));
        } else {
          state_ = State::kSkip;
        }
      } else if (b >= 0x40 && b <= 0x7E) {
        const State was = state_;
        state_ = State::kGround;
        if (was == State::kSs3) {
          DispatchSs3(b, out);
        } else if (b == 'M' && seq_.empty()) {
          Start(State::kX10Mouse);
        } else if (b == '[' && seq_.empty()) {
          state_ = State::kLinuxF;
        } else {
          DispatchCsi(b, out);
        }
        if (state_ == State::kGround) seq_.clear();
      } else {
        // A control byte breaks the sequence; it is read on its own.
        Start(State::kGround);
        TakeGround(b, out);
      }
      return;
    case State::kSkip:
      if (b >= 0x40 && b <= 0x7E) {
        Start(State::kGround);
      } else if (b < 0x20 || b > 0x7E) {
        Start(State::kGround);
        TakeGround(b, out);
      }
      return;
    case State::kLinuxF:
      // The Linux console's F1-F5: ESC [ [ A ... ESC [ [ E.
      Start(State::kGround);
      if (b >= 'A' && b <= 'E') {
        out.push_back(InputEvent::Key(key::kF1 - (b - 'A')));
      } else if (b < 0x20 || b > 0x7E) {
        TakeGround(b, out);
      }
      return;
    case State::kX10Mouse:
      seq_.push_back(static_cast<char>(b));
      if (seq_.size() == 3) {
        DispatchX10Mouse(out);
        Start(State::kGround);
      }
      return;
    case State::kUtf8: {
      if ((b & 0xC0) != 0x80) {
        Start(State::kGround);  // a broken character is dropped
        TakeGround(b, out);
        return;
      }
      codePoint_ = (codePoint_ << 6) | (b & 0x3F);
      if (--utf8Needed_ > 0) return;
      Start(State::kGround);
      static constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
      const char32_t cp = codePoint_;
      if (cp < kLeast[utf8Length_] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return;
      const std::string_view plain = PlainTypedForm(cp);
      if (!plain.empty()) {
        for (const char c : plain) out.push_back(InputEvent::Key(c));
        return;
      }
      const int code = UnicodeToCp437(cp);
      // Codes below 32 are glyphs on screen but control keys when typed.
      if (code >= 32 && code != 127) {
        out.push_back(InputEvent::Key(code));
      } else {
        out.push_back(InputEvent{.kind = EventKind::kRefused, .code = static_cast<int>(cp)});
      }
      return;
    }
  }
}

void KeyDecoder::TakeGround(uint8_t b, std::vector<InputEvent>& out) {
  if (b == 0x1B) {
    Start(State::kEsc);
  } else if (b == '\r' || b == '\n') {
    out.push_back(InputEvent::Key(key::kEnter));
  } else if (b == 0x7F || b == 0x08) {
    out.push_back(InputEvent::Key(key::kBackspace));
  } else if (b == 0) {
    // Ctrl-Space has no code of its own here.
  } else if (b < 0x80) {
    out.push_back(InputEvent::Key(b));
  } else if (b >= 0xC2 && b <= 0xF4) {
    utf8Length_ = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    utf8Needed_ = utf8Length_ - 1;
    codePoint_ = b & (0x7F >> utf8Length_);
    Start(State::kUtf8);
  }
  // Other bytes above 127 cannot start a character: dropped.
}

void KeyDecoder::DispatchCsi(uint8_t final, std::vector<InputEvent>& out) {
  std::string_view text = seq_;
  std::vector<int> p;
  if (!text.empty() && text.front() == '<') {
    if ((final != 'M' && final != 'm') || !ParseParameters(text.substr(1), p) || p.size() != 3) {
      return;
    }
    const int b = p[0], col = p[1], row = p[2];
    // Wheel and the extra buttons are not mouse buttons here.
    if ((b & (64 | 128)) != 0 || (b & 3) == 3 || row < 1 || col < 1) return;
    const int bit = MouseButtonBit(b & 3);
    if (b & 32) {
      if (final == 'M') out.push_back(InputEvent::Mouse(EventKind::kMouseMove, bit, row, col));
      return;
    }
    const EventKind kind = final == 'M' ? EventKind::kMousePress : EventKind::kMouseRelease;
    out.push_back(InputEvent::Mouse(kind, bit, row, col));
    return;
  }
  // Private markers ('?', '>', '=') and sub-parameters are replies we never asked for.
  if (!ParseParameters(text, p)) return;
  const ExtendedKey* k = final == '~' ? TildeKey(p[0]) : LetterKey(final);
  if (k == nullptr || p.size() > 2) return;
  out.push_back(KeyWithModifiers(*k, p.size() == 2 ? ModifierBits(p[1]) : 0));
}

void KeyDecoder::DispatchSs3(uint8_t final, std::vector<InputEvent>& out) {
  std::vector<int> p;
  if (!ParseParameters(seq_, p) || p.size() > 2) return;
  const int modifiers = ModifierBits(p.back());
  if (const ExtendedKey* k = LetterKey(final); k != nullptr) {
    out.push_back(KeyWithModifiers(*k, modifiers));
    return;
  }
  // The keypad in application mode.
  if (final == 'M') {
    out.push_back(InputEvent::Key(key::kEnter, modifiers));
  } else if (final >= 'j' && final <= 'y') {
    static constexpr char kKeypad[] = "*+,-./0123456789";
    out.push_back(InputEvent::Key(kKeypad[final - 'j'], modifiers));
  } else if (final == 'X') {
    out.push_back(InputEvent::Key('=', modifiers));
  }
}

void KeyDecoder::DispatchX10Mouse(std::vector<InputEvent>& out) {
  const int b = static_cast<uint8_t>(seq_[0]) - 32;
  const int col = static_cast<uint8_t>(seq_[1]) - 32;
  const int row = static_cast<uint8_t>(seq_[2]) - 32;
  if (b < 0 || (b & (64 | 128)) != 0 || row < 1 || col < 1) return;
  if (b & 32) {
    if ((b & 3) != 3) {
      out.push_back(InputEvent::Mouse(EventKind::kMouseMove, MouseButtonBit(b & 3), row, col));
    }
    return;
  }
  // This report does not say which button went up: the last one pressed did.
  if ((b & 3) == 3) {
    if (x10Button_ != 0)
      out.push_back(InputEvent::Mouse(EventKind::kMouseRelease, x10Button_, row, col));
    x10Button_ = 0;
    return;
  }
  x10Button_ = MouseButtonBit(b & 3);
  out.push_back(InputEvent::Mouse(EventKind::kMousePress, x10Button_, row, col));
}

}  // namespace vd
