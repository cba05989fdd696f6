/*
 * Feeds terminal bytes to a key decoder and compares the key and mouse events that come out. One
 * table of byte strings with their expected events is run in several ways: at once, byte by byte,
 * joined into one stream and cut in two at each position. Time is passed in as a number, so the
 * tests choose the moment and never wait. A lone Esc may be a key or the start of a sequence; the
 * decoder holds it until a deadline, and a Feed without bytes at or after that time settles it.
 */
#include "platform/keydecode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace vd {

// GoogleTest finds this by looking in the namespace of InputEvent, so it must stand in vd itself
// and not in the unnamed namespace below. Without it a failed comparison would not print the
// events in readable form.
void PrintTo(const InputEvent& e, std::ostream* os) {
  *os << "{kind " << static_cast<int>(e.kind) << " code " << e.code << " mod " << e.modifiers
      << " button " << e.button << " at " << e.row << "," << e.col << "}";
}

namespace {

// The backslash is escaped along with the unprintable bytes, so a printed \x1B can only mean the
// byte and not four typed characters.
std::string Escaped(const std::string& bytes) {
  std::string out;
  // As plain char, a byte from 0x80 up could be negative, and 0xC3 would print as FFFFFFC3.
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

// In the cursor and function key sequences the modifier number is one more than the sum of its
// bits, Shift 1, Alt 2 and Ctrl 4: 6 means 5, Ctrl with Shift. A plain byte carries no such
// number, so a typed Z is expected without Shift.
InputEvent K(int code, int modifiers = 0) {
  return InputEvent::Key(code, modifiers);
}
// The code point is given when a whole character was read that has no key code, such as U+20AC. It
// stays 0 when the character was never completed, as with \xC3 alone.
InputEvent Refused(int codePoint = 0) {
  InputEvent e;
  e.kind = EventKind::kRefused;
  e.code = codePoint;
  return e;
}
// The row comes first here, while the terminal reports the column first: "0;10;5" is row 5, column
// 10.
InputEvent Press(int b, int row, int col) {
  return InputEvent::Mouse(EventKind::kMousePress, b, row, col);
}
// The legacy form adds 32 to each value: in "#*%" the bytes 35, 42 and 37 give 3, 10 and 5. The 3
// says that a button was released but not which one, so the decoder has to remember the last press
// to report the left button.
InputEvent Release(int b, int row, int col) {
  return InputEvent::Mouse(EventKind::kMouseRelease, b, row, col);
}
// SGR reports add 32 to the button number for movement, so 32 is a move with the left button held.
// 35 is a move with no button held, and the table expects no event for it.
InputEvent Move(int b, int row, int col) {
  return InputEvent::Mouse(EventKind::kMouseMove, b, row, col);
}

struct Case {
  // Some literals are split after \x1b because a hexadecimal escape takes in all the hex digits
  // that follow: "\x1bc" would be read as one escape, not as Esc and c. A zero byte needs a string
  // built by length.
  std::string bytes;
  std::vector<InputEvent> expected;
};

// Each case is read at one moment; whatever is still held is then settled by
// the Esc deadline.
const std::vector<Case>& Cases() {
  // Built on the first call and then shared, since several tests walk through the same table. A
  // new row is thereby also tried byte by byte and with a cut at each position.
  static const std::vector<Case> cases = {
      // Text and control characters.
      {"aZ ~", {K('a'), K('Z'), K(' '), K('~')}},
      {"\r", {K(key::kEnter)}},
      {"\n", {K(key::kEnter)}},
      {"\x7f", {K(key::kBackspace)}},
      {"\b", {K(key::kBackspace)}},
      {"\t", {K(key::kTab)}},
      {"\x03\x19", {K(3), K(25)}},
      {std::string(1, '\0') + "a", {K('a')}},
      // Cursor keys, normal and application mode.
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {K(key::kUp), K(key::kDown), K(key::kRight), K(key::kLeft)}},
      {"\x1bOA\x1bOB\x1bOC\x1bOD", {K(key::kUp), K(key::kDown), K(key::kRight), K(key::kLeft)}},
      {"\x1b[H\x1b[F\x1bOH\x1bOF", {K(key::kHome), K(key::kEnd), K(key::kHome), K(key::kEnd)}},
      {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {K(key::kHome), K(key::kEnd), K(key::kHome), K(key::kEnd)}},
      {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {K(key::kIns), K(key::kDel), K(key::kPgUp), K(key::kPgDn)}},
      // Function keys.
      {"\x1bOP\x1bOQ\x1bOR\x1bOS", {K(key::kF1), K(key::kF2), K(key::kF3), K(key::kF4)}},
      {"\x1b[15~\x1b[17~\x1b[18~", {K(key::kF5), K(key::kF6), K(key::kF7)}},
      {"\x1b[19~\x1b[20~\x1b[21~", {K(key::kF8), K(key::kF9), K(key::kF10)}},
      {"\x1b[11~\x1b[[A", {K(key::kF1), K(key::kF1)}},
      {"\x1b[Z", {K(key::kShiftTab, mod::kShift)}},
      // The modifier parameter.
      {"\x1b[1;2A", {K(key::kUp, mod::kShift)}},
      {"\x1b[1;5D\x1b[1;5C", {K(key::kCtrlLeft, mod::kCtrl), K(key::kCtrlRight, mod::kCtrl)}},
      {"\x1b[1;5H\x1b[1;5F", {K(key::kCtrlHome, mod::kCtrl), K(key::kCtrlEnd, mod::kCtrl)}},
      {"\x1b[5;5~\x1b[6;5~", {K(key::kCtrlPgUp, mod::kCtrl), K(key::kCtrlPgDn, mod::kCtrl)}},
      {"\x1b[1;2H\x1b[1;2F", {K(key::kHome, mod::kShift), K(key::kEnd, mod::kShift)}},
      {"\x1b[5;2~\x1b[6;2~", {K(key::kPgUp, mod::kShift), K(key::kPgDn, mod::kShift)}},
      {"\x1b[2;2~\x1b[3;2~", {K(key::kIns, mod::kShift), K(key::kDel, mod::kShift)}},
      {"\x1b[1;6D", {K(key::kCtrlLeft, mod::kCtrl | mod::kShift)}},
      {"\x1bO5C", {K(key::kCtrlRight, mod::kCtrl)}},
      {"\x1b[1;3A", {K(-152, mod::kAlt)}},
      {"\x1b[1;2P\x1b[15;5~\x1b[21;3~",
       {K(-84, mod::kShift), K(-98, mod::kCtrl), K(-113, mod::kAlt)}},
      // Alt as an Esc prefix.
      {"\x1br\x1b"
       "c",
       {K(key::kAltR, mod::kAlt), K(key::kAltC, mod::kAlt)}},
      {"\x1bR", {K(key::kAltR, mod::kAlt | mod::kShift)}},
      {"\x1b"
       "1\x1b"
       "0",
       {K(-120, mod::kAlt), K(-129, mod::kAlt)}},
      {"\x1bO", {K(AltLetterCode('O'), mod::kAlt | mod::kShift)}},
      // Esc on its own, twice, and before a key that starts no sequence.
      {"\x1b", {K(key::kEsc)}},
      {"\x1b\x1b", {K(key::kEsc), K(key::kEsc)}},
      {"\x1b,", {K(key::kEsc), K(',')}},
      {"\x1b\r", {K(key::kEsc), K(key::kEnter)}},
      // Application keypad.
      {"\x1bOM\x1bOp\x1bOy\x1bOk", {K(key::kEnter), K('0'), K('9'), K('+')}},
      // Unknown, unasked-for and broken sequences vanish whole.
      {"\x1b[99~x", {K('x')}},
      {"\x1b[?1;2cq", {K('q')}},
      {"\x1b[>0;95;0cq", {K('q')}},
      {"\x1b[1;2;3Ax", {K('x')}},
      {"\x1b[2 qk", {K('k')}},
      {"\x1b[E\x1b[1:2Ay", {K('y')}},
      {"\x1b[" + std::string(40, '1') + "Ay", {K('y')}},
      {"\x1b[1\rz", {K(key::kEnter), K('z')}},
      {"\x1b[1\x1b[B", {K(key::kDown)}},
      {"\x1b[", {}},
      // UTF-8 text.
      {"\xc3\xa9\xc3\xbc", {K(130), K(129)}},
      {"\xe2\x96\x91\xe2\x94\x80\xe2\x88\x99\xe2\x96\xa0", {K(176), K(196), K(249), K(254)}},
      // Typographic marks are typed as their plain forms; a non-breaking space
      // as a blank, where CP437 255 would print as nothing.
      {"\xe2\x80\x99\xe2\x80\x9c\xe2\x80\x9d", {K('\''), K('"'), K('"')}},
      {"\xe2\x80\x94\xe2\x80\x93\xe2\x80\xa6", {K('-'), K('-'), K('.'), K('.'), K('.')}},
      {"\xc2\xa0", {K(' ')}},
      {"\xe2\x82\xac", {Refused(0x20AC)}},
      {"\xf0\x9f\x98\x80", {Refused(0x1F600)}},
      {"\xe2\x99\xaa", {Refused(0x266A)}},  // a glyph of a control code: would be Enter
      {"\xc3x", {K('x')}},
      {"\x80\xbf"
       "a",
       {K('a')}},
      {"\xc0\xaf\xe0\x80\xaf\xed\xa0\x80"
       "b",
       {K('b')}},
      {"\xc3", {Refused()}},
      // SGR mouse.
      {"\x1b[<0;10;5M", {Press(button::kLeft, 5, 10)}},
      {"\x1b[<0;10;5m", {Release(button::kLeft, 5, 10)}},
      {"\x1b[<32;11;6M", {Move(button::kLeft, 6, 11)}},
      {"\x1b[<2;1;1M\x1b[<1;80;25M", {Press(button::kRight, 1, 1), Press(button::kMiddle, 25, 80)}},
      {"\x1b[<16;3;4M", {Press(button::kLeft, 4, 3)}},  // with Ctrl
      {"\x1b[<64;3;3M\x1b[<65;3;3M\x1b[<35;3;3M\x1b[<0;0;3M", {}},
      {"\x1b[<0;3M\x1b[<0;1;2Mx", {Press(button::kLeft, 2, 1), K('x')}},
      // Legacy mouse reports.
      {"\x1b[M *%\x1b[M#*%", {Press(button::kLeft, 5, 10), Release(button::kLeft, 5, 10)}},
  };
  return cases;
}

std::vector<InputEvent> Settled(KeyDecoder& decoder, std::vector<InputEvent> events,
                                int64_t nowMs) {
  // The deadline counts from the last byte held, so an empty Feed at nowMs plus the delay is just
  // late enough to settle what arrived at nowMs.
  for (const InputEvent& e : decoder.Feed({}, nowMs + kEscDelayMs)) events.push_back(e);
  return events;
}

TEST(KeyDecoderTest, DecodesEachCase) {
  for (const Case& c : Cases()) {
    KeyDecoder decoder;
    // The inner Feed is an argument and so runs before the body of Settled: first the bytes, then
    // the deadline.
    EXPECT_EQ(Settled(decoder, decoder.Feed(c.bytes, 0), 0), c.expected)
        << "bytes: " << Escaped(c.bytes);
    // Once settled, nothing may still be held; a deadline left over would make a caller wait for a
    // key that never comes.
    EXPECT_FALSE(decoder.DeadlineMs()) << "bytes: " << Escaped(c.bytes);
  }
}

TEST(KeyDecoderTest, ByteByByteGivesTheSameEvents) {
  for (const Case& c : Cases()) {
    KeyDecoder decoder;
    std::vector<InputEvent> events;
    for (char b : c.bytes) {
      // All bytes arrive at time 0, so no deadline passes between them and a sequence must be kept
      // together across calls.
      for (const InputEvent& e : decoder.Feed(std::string(1, b), 0)) events.push_back(e);
    }
    EXPECT_EQ(Settled(decoder, events, 0), c.expected) << "bytes: " << Escaped(c.bytes);
  }
}

TEST(KeyDecoderTest, AllCasesInOneStreamStayInStep) {
  std::string stream;
  std::vector<InputEvent> expected;
  for (const Case& c : Cases()) {
    // Cases whose end is settled by the deadline cannot be followed at once.
    KeyDecoder probe;
    probe.Feed(c.bytes, 0);
    // Such a case would run into the next one: a held Esc followed by "a" would be read as Alt
    // with that letter, not as two keys.
    if (probe.DeadlineMs()) continue;
    stream += c.bytes;
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
  }
  KeyDecoder decoder;
  // No settling here: the cases that were kept are complete in themselves, so the whole stream
  // must be decoded by a single Feed.
  EXPECT_EQ(decoder.Feed(stream, 0), expected);
}

TEST(KeyDecoderTest, LoneEscWaitsForItsDeadline) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.Feed("\x1b", 1000).empty());
  ASSERT_TRUE(decoder.DeadlineMs());
  EXPECT_EQ(*decoder.DeadlineMs(), 1000 + kEscDelayMs);
  // One millisecond early gives nothing, and the exact deadline gives the key, so the deadline
  // itself already counts as passed.
  EXPECT_TRUE(decoder.Feed({}, 1000 + kEscDelayMs - 1).empty());
  EXPECT_EQ(decoder.Feed({}, 1000 + kEscDelayMs), std::vector<InputEvent>{K(key::kEsc)});
  EXPECT_FALSE(decoder.DeadlineMs());
}

TEST(KeyDecoderTest, RestOfSequenceJustBeforeDeadlineCompletesIt) {
  KeyDecoder decoder;
  decoder.Feed("\x1b", 1000);
  EXPECT_EQ(decoder.Feed("[A", 1000 + kEscDelayMs - 1), std::vector<InputEvent>{K(key::kUp)});
}

TEST(KeyDecoderTest, BytesAfterASettledEscAreKeysOfTheirOwn) {
  KeyDecoder decoder;
  decoder.Feed("\x1b", 1000);
  EXPECT_EQ(decoder.Feed({}, 1000 + kEscDelayMs), std::vector<InputEvent>{K(key::kEsc)});
  // The Esc has been delivered and cannot be taken back, so "[A" is two typed characters and not
  // the rest of a cursor key.
  EXPECT_EQ(decoder.Feed("[A", 1000 + kEscDelayMs), (std::vector<InputEvent>{K('['), K('A')}));
}

// A read may end inside a sequence and the program stay busy past the deadline
// before it reads the rest: the rest still completes the sequence.
TEST(KeyDecoderTest, ASequenceCutAtAnyByteWaitsForItsRestPastTheDeadline) {
  for (const Case& c : Cases()) {
    // Both parts hold at least one byte; a case of a single byte has no cut and is passed over.
    for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
      KeyDecoder decoder;
      std::vector<InputEvent> events = decoder.Feed(c.bytes.substr(0, cut), 0);
      const int64_t busyUntilMs = 10 * kEscDelayMs;
      // The deadline is long past, but no empty Feed came in between. New bytes must therefore be
      // joined to the held ones before the time is looked at, or the Esc would be settled too
      // early.
      for (const InputEvent& e : decoder.Feed(c.bytes.substr(cut), busyUntilMs)) {
        events.push_back(e);
      }
      EXPECT_EQ(Settled(decoder, events, busyUntilMs), c.expected)
          << "bytes: " << Escaped(c.bytes) << ", cut after " << cut;
    }
  }
}

TEST(KeyDecoderTest, DeadlineCountsFromTheLastByteHeld) {
  KeyDecoder decoder;
  decoder.Feed("\x1b", 0);
  decoder.Feed("[1;", 40);
  // Counted from the Esc at 0, the deadline would be 40 ms earlier and a sequence arriving slowly
  // could be broken apart.
  EXPECT_EQ(*decoder.DeadlineMs(), 40 + kEscDelayMs);
  EXPECT_EQ(decoder.Feed("5D", 40 + kEscDelayMs - 1),
            std::vector<InputEvent>{K(key::kCtrlLeft, mod::kCtrl)});
}

TEST(KeyDecoderTest, EveryTypableCp437CharacterArrivesAsItsCode) {
  KeyDecoder decoder;
  for (int code = 32; code < 256; ++code) {
    // 127 is left out because that byte is the Backspace key.
    if (code == 127 || code == 255) continue;  // 255, the non-breaking space, is typed as a blank
    const std::string utf8 = Cp437ToUtf8(std::string(1, static_cast<char>(code)));
    // A round trip: 130 becomes the bytes C3 A9 and must come back as 130. One decoder serves the
    // whole loop, so bytes left over from one character would spoil the next.
    EXPECT_EQ(decoder.Feed(utf8, 0), std::vector<InputEvent>{K(code)}) << "code " << code;
  }
}

}  // namespace
}  // namespace vd
