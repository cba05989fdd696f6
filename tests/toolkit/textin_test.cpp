/*
 * Drives the one-line text editor with scripted keys and clicks and checks the text, the exit
 * code, the beeps and the screen. Events are queued before the call, because the editor runs until
 * something ends the field. It changes the caller's string in place and returns the reason for
 * ending, with the position if that was a click. Terminal and screen live for a whole test, so a
 * test with several edits compares beep counts before and after.
 */
#include "toolkit/textin.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/headless_fixture.h"
#include "tests/support/recording_terminal.h"

namespace vd {
namespace {

class TextInputTest : public testing::HeadlessInputTest {
 protected:
  // The field starts at row 9, column 17.
  TextInputResult Edit(std::string& text, const TextInputOptions& options) {
    // The editor takes the field's position from the cursor, so it has to be placed before each
    // call.
    screen.Locate(9, 17);
    return TextInput(screen, input, text, options);
  }

  static TextInputOptions Width(int maxLength) {
    TextInputOptions options;
    options.maxLength = maxLength;
    return options;
  }
};

struct Case {
  const char* name;
  std::string start;
  // Goes into exitOnNavigation. With 0, navigation keys edit or are ignored. With 1, arrows, Home,
  // End, the page keys, Backspace, Ctrl-Y and Ctrl-R end the field, while Del still edits. With 2,
  // Down ends it, but Up does not and Home and Backspace keep their editing use.
  int navigation;
  std::vector<int> keys;
  std::string text;
  // 0 after Enter, Tab or a full field, 2 after Escape, otherwise the code of the navigation key
  // that ended the field.
  int exit;
  int beeps;
};

TEST_F(TextInputTest, KeyScripts) {
  // The field is 8 wide and editing starts after the text, in overtype mode. In "overtype inside",
  // X replaces a, Right passes b and Y replaces c, giving XbYdef. A character typed past a full
  // field beeps and ends it, whereas an insertion that brings the text to 8 characters ends it
  // silently, so neither script needs Enter. Escape keeps what was typed: a caller that wants the
  // old text back must have saved it. Ctrl-R restores the starting text and puts the cursor after
  // it, so the e that follows is appended.
  const Case cases[] = {
      {"type and enter", "", 0, {'a', 'b', 13}, "ab", 0, 0},
      {"tab accepts", "x", 0, {'y', 9}, "xy", 0, 0},
      {"escape", "abc", 0, {'d', 27}, "abcd", 2, 0},
      {"full field beeps and ends", "abcdefgh", 0, {'z'}, "abcdefgh", 0, 1},
      {"overtype inside", "abcdef", 0, {key::kHome, 'X', key::kRight, 'Y', 13}, "XbYdef", 0, 0},
      {"left stops at 1", "ab", 0, {key::kLeft, key::kLeft, key::kLeft, 'Z', 13}, "Zb", 0, 0},
      {"right stops after the end",
       "ab",
       0,
       {key::kHome, key::kRight, key::kRight, key::kRight, 'c', 13},
       "abc",
       0,
       0},
      {"insert", "abcd", 0, {key::kHome, key::kIns, 'X', 'Y', 13}, "XYabcd", 0, 0},
      {"insert until full", "abcdef", 0, {key::kHome, key::kIns, 'X', 'Y'}, "XYabcdef", 0, 0},
      {"insert not at the end", "ab", 0, {key::kIns, 'c', 'd', 13}, "abcd", 0, 0},
      {"insert ends past the text",
       "abc",
       0,
       {key::kLeft, key::kIns, key::kEnd, 'X', 13},
       "abcX",
       0,
       0},
      {"backspace", "abcd", 0, {8, 8, 'Z', 13}, "abZ", 0, 0},
      {"backspace at 1", "ab", 0, {key::kHome, 8, 13}, "ab", 0, 0},
      {"backspace inside", "abcd", 0, {key::kLeft, 8, 13}, "abd", 0, 0},
      {"del", "abcd", 0, {key::kHome, key::kDel, key::kDel, 13}, "cd", 0, 0},
      {"typed blanks stay", "", 0, {'a', ' ', ' ', 13}, "a  ", 0, 0},
      {"ctrl-y empties", "abcd", 0, {key::kCtrlY, 'q', 13}, "q", 0, 0},
      {"ctrl-r brings the start back",
       "abcd",
       0,
       {8, 8, key::kCtrlY, 'z', key::kCtrlR, 'e', 13},
       "abcde",
       0,
       0},
      {"navigation ignored",
       "ab",
       0,
       {key::kUp, key::kDown, key::kPgUp, key::kPgDn, key::kF1, 13},
       "ab",
       0,
       0},
      {"nav 1 home", "ab", 1, {key::kHome}, "ab", key::kHome, 0},
      {"nav 1 left", "ab", 1, {key::kLeft}, "ab", key::kLeft, 0},
      {"nav 1 right", "ab", 1, {key::kRight}, "ab", key::kRight, 0},
      {"nav 1 end", "ab", 1, {key::kEnd}, "ab", key::kEnd, 0},
      {"nav 1 up", "ab", 1, {key::kUp}, "ab", key::kUp, 0},
      {"nav 1 down", "ab", 1, {key::kDown}, "ab", key::kDown, 0},
      {"nav 1 pgup", "ab", 1, {key::kPgUp}, "ab", key::kPgUp, 0},
      {"nav 1 pgdn", "ab", 1, {key::kPgDn}, "ab", key::kPgDn, 0},
      {"nav 1 backspace", "ab", 1, {'c', key::kBackspace}, "abc", key::kBackspace, 0},
      {"nav 1 ctrl-y", "ab", 1, {key::kCtrlY}, "ab", key::kCtrlY, 0},
      {"nav 1 ctrl-r", "ab", 1, {'c', key::kCtrlR}, "abc", key::kCtrlR, 0},
      {"nav 1 del edits", "ab", 1, {key::kDel, key::kBackspace}, "ab", key::kBackspace, 0},
      {"nav 2 down only", "abc", 2, {key::kUp, key::kHome, 8, key::kDown}, "abc", key::kDown, 0},
      {"nav 2 backspace edits", "abc", 2, {8, key::kDown}, "ab", key::kDown, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int beepsBefore = terminal.BeepCount();
    for (int k : c.keys) terminal.Key(k);
    std::string text = c.start;
    TextInputOptions options = Width(8);
    options.exitOnNavigation = c.navigation;
    const TextInputResult result = Edit(text, options);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(result.inputExit, c.exit);
    EXPECT_EQ(terminal.BeepCount() - beepsBefore, c.beeps);
    // An empty script shows that the field did not end before the last key.
    EXPECT_TRUE(terminal.ScriptEmpty());
  }
}

TEST_F(TextInputTest, ShowsPaddedFieldAndLeavesCursorHidden) {
  std::string text = "abc";
  TextInputOptions options = Width(6);
  options.foreground = 14;
  options.background = 1;
  terminal.Key(key::kHome);
  terminal.Key(13);
  Edit(text, options);
  EXPECT_EQ(screen.TextAt(9, 17, 6), "abc   ");
  // Background 1 and foreground 14 make 1 * 16 + 14 = 0x1E. The field covers columns 17 to 22, so
  // the padding is coloured too and column 23 keeps the screen's attribute.
  EXPECT_EQ(screen.CellAt(9, 17).attr, 0x1E);
  EXPECT_EQ(screen.CellAt(9, 22).attr, 0x1E);
  EXPECT_EQ(screen.CellAt(9, 23).attr, 7);
  EXPECT_FALSE(screen.CursorVisible());
  // While editing, the cursor stood after the text.
  terminal.Key('x', 0, 10);
  terminal.Key(13);
  text = "abc";
  Edit(text, Width(6));
  EXPECT_EQ(text, "abcx");
}

TEST_F(TextInputTest, HiddenCapitalsAndDigits) {
  TextInputOptions password = Width(11);
  password.hideInput = true;
  password.capitals = true;
  // Eleven characters exactly fill the field. Filling it by typing at the end does not end it, so
  // Enter is still needed. The string receives the capitals, while the screen shows one block per
  // character.
  terminal.Type("secret pass");
  terminal.Key(13);
  std::string text;
  Edit(text, password);
  EXPECT_EQ(text, "SECRET PASS");
  EXPECT_EQ(screen.TextAt(9, 17, 11), std::string(11, '\xFE'));

  TextInputOptions digits = Width(5);
  digits.digitsOnly = true;
  terminal.Type("1a2.3");
  terminal.Key(13);
  // Needed because the 11 characters left from the password would not fit the field of 5, and the
  // editor refuses text that is too long.
  text.clear();
  const int beeps = terminal.BeepCount();
  Edit(text, digits);
  EXPECT_EQ(text, "123");
  // One beep each for the refused a and the refused point.
  EXPECT_EQ(terminal.BeepCount() - beeps, 2);
}

TEST_F(TextInputTest, PasswordFieldRefusesQuoteAndUnscramblableCharacters) {
  TextInputOptions password = Width(11);
  password.passwordKey = "KTR";  // shift 4: codes above 251 have no scrambled form
  terminal.Key('a');
  terminal.Key('"');
  // 0xFC is 252, just above the limit, and is refused; 0xFB is 251 and is still accepted. With the
  // quote that makes two beeps.
  terminal.Key(0xFC);
  terminal.Key(0xFB);
  terminal.Key('!');
  terminal.Key(13);
  std::string text;
  Edit(text, password);
  EXPECT_EQ(text, "a\xFB!");
  EXPECT_EQ(terminal.BeepCount(), 2);
}

TEST_F(TextInputTest, ClicksEndEditingOnlyWithNavigationExits) {
  terminal.Click(5, 30, button::kRight);  // ignored
  terminal.Click(12, 40);
  std::string text = "ab";
  TextInputOptions options = Width(8);
  options.exitOnNavigation = 1;
  TextInputResult result = Edit(text, options);
  EXPECT_EQ(result.inputExit, 1000);
  EXPECT_EQ(result.clickRow, 12);
  EXPECT_EQ(result.clickCol, 40);

  // Without navigation exits the same click is passed over, and typing goes on to Enter.
  terminal.Click(12, 40);
  terminal.Key('c', 0, 10);
  terminal.Key(13);
  result = Edit(text, Width(8));
  EXPECT_EQ(result.inputExit, 0);
  EXPECT_EQ(text, "abc");
}

TEST_F(TextInputTest, FirstKeyIsAppliedBeforeReading) {
  TextInputOptions options = Width(20);
  // With 2, Backspace edits; with 1 it would end the field at once. The first key is handled as if
  // typed, so it removes the final C before Enter is read.
  options.exitOnNavigation = 2;
  options.firstKey = 8;
  terminal.Key(13);
  std::string text = "C:\\DOCS\\WILL.DOC";
  EXPECT_EQ(Edit(text, options).inputExit, 0);
  EXPECT_EQ(text, "C:\\DOCS\\WILL.DO");
}

TEST(TextInputCursorTest, UnderlineOrBlockByModeAndDisplay) {
  struct CursorCase {
    int adapter;  // 1: monochrome
    int underlineStart, underlineEnd, blockEnd;
  } cases[] = {{8, 6, 7, 7}, {1, 12, 13, 13}};
  // Each adapter gets its own terminal, screen and input, because the recorder has to sit between
  // the screen and the scripted terminal to keep every state shown.
  for (const CursorCase& c : cases) {
    FakeClock clock;
    HeadlessTerminal inner{clock};
    testing::RecordingTerminal terminal{inner, testing::RecordingTerminal::Keep::kEvery};
    Screen screen{terminal};
    screen.SetDisplayAdapter(c.adapter);
    Input input{terminal, clock, screen};
    inner.Key(key::kHome);
    inner.Key(key::kIns);  // insert: a block
    inner.Key(key::kEnd);  // past the text: insert ends by itself
    inner.Key(key::kEnter);
    std::string text = "abc";
    TextInputOptions options;
    options.maxLength = 8;
    screen.Locate(3, 10);
    TextInput(screen, input, text, options);
    // Stops the test before the indexes below could run past the end. Screen 0 is the state before
    // any key, 1 follows Home, 2 follows Ins and 3 follows End.
    ASSERT_GE(terminal.screens.size(), 4u);
    const CursorState& start = terminal.screens[0].cursor;
    // Column 10 plus the three characters of the text.
    EXPECT_EQ(start.col, 13) << c.adapter;  // after the text
    EXPECT_TRUE(start.visible);
    EXPECT_EQ(start.startLine, c.underlineStart) << c.adapter;
    EXPECT_EQ(start.endLine, c.underlineEnd) << c.adapter;
    EXPECT_EQ(terminal.screens[2].cursor.startLine, 0) << c.adapter;
    EXPECT_EQ(terminal.screens[2].cursor.endLine, c.blockEnd) << c.adapter;
    EXPECT_EQ(terminal.screens[3].cursor.startLine, c.underlineStart) << c.adapter;
    EXPECT_EQ(terminal.screens[3].cursor.col, 13) << c.adapter;
    EXPECT_FALSE(screen.CursorVisible());
  }
}

// Nine characters do not fit in 8, so the call returns as if escaped without drawing, cutting the
// text or reading a key; the x therefore stays in the script.
TEST_F(TextInputTest, TooLongTextIsLeftAloneAndKeysStay) {
  terminal.Key('x');
  std::string text = "abcdefghi";
  const ScreenBuffer before = screen.Buffer();
  EXPECT_EQ(Edit(text, Width(8)).inputExit, input_exit::kEscape);
  EXPECT_EQ(text, "abcdefghi");
  EXPECT_EQ(screen.Buffer().cells, before.cells);
  EXPECT_FALSE(terminal.ScriptEmpty());
}

// What is typed after the key that ends the field is kept for what follows:
// the password's second entry, the picker's next arrow.
TEST_F(TextInputTest, KeysTypedAfterLeavingStayTypedAhead) {
  terminal.Key(13);
  terminal.Key('x');
  terminal.Key(13);
  std::string text;
  Edit(text, Width(8));
  // The first Enter ended the field, and the editor must not discard the x and the second Enter
  // behind it.
  EXPECT_EQ(input.ReadKey(), 'x');
  EXPECT_EQ(input.ReadKey(), 13);
}

}  // namespace
}  // namespace vd
