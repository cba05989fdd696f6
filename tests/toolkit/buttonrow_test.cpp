/*
 * Drives a row of text buttons and the message box window from scripted keys and clicks, then
 * checks the answer, the attributes and the cursor. A button row finds its buttons in its own
 * text, keeps one focused button or none, and either moves that focus key by key or runs a whole
 * question through Ask. The message box tests open a box over a dotted screen, wait for a key or a
 * button, and compare the screen after Close with a copy taken before. Scripts are queued before
 * the waiting call, because that call consumes them.
 */
#include "toolkit/buttonrow.h"

#include <gtest/gtest.h>

#include "tests/support/headless_fixture.h"
#include "toolkit/messagebox.h"

namespace vd {
namespace {

constexpr int kAttr = 0x1F, kFocusAttr = 0x4E;

class ButtonRowTest : public testing::HeadlessInputTest {};

// The buttons found in the rows the screens write, with their click ranges and
// the cursor columns of their labels.
TEST_F(ButtonRowTest, ButtonsAreTheRunsOfTheTextBetweenAngleBrackets) {
  struct Case {
    std::string_view text;
    int column;
    // Both ends belong to the button. "<  OK  >" at column 28 is eight characters long, so it
    // covers 28 to 35, and the cursor goes to the O three columns in, at 31.
    std::vector<std::array<int, 3>> buttons;  // left, right, cursor
  };
  const Case cases[] = {
      {"<  OK  >       <Cancel>", 28, {{28, 35, 31}, {43, 50, 44}}},
      {"< YES >    < NO >    < Prior >    < Help >",
       4,
       {{4, 10, 6}, {15, 20, 17}, {25, 33, 27}, {38, 45, 40}}},
      {"<  OK  >", 36, {{36, 43, 39}}},
  };
  for (const Case& c : cases) {
    ButtonRow row(screen, 15, c.column, c.text, kAttr, kFocusAttr);
    ASSERT_EQ(row.Count(), static_cast<int>(c.buttons.size())) << c.text;
    for (int i = 0; i < row.Count(); ++i) {
      const auto [left, right, cursor] = c.buttons[static_cast<size_t>(i)];
      EXPECT_EQ(row.ButtonAt(15, left), i) << c.text << " button " << i;
      EXPECT_EQ(row.ButtonAt(15, right), i) << c.text << " button " << i;
      // One column beyond either end, or the same column on another row, must hit nothing.
      EXPECT_EQ(row.ButtonAt(15, left - 1), ButtonRow::kNone) << c.text;
      EXPECT_EQ(row.ButtonAt(15, right + 1), ButtonRow::kNone) << c.text;
      EXPECT_EQ(row.ButtonAt(16, left), ButtonRow::kNone) << c.text;
      EXPECT_EQ(row.CursorColumn(i), cursor) << c.text << " button " << i;
    }
  }
}

TEST_F(ButtonRowTest, DrawPutsTheFocusedButtonInItsAttributeWithTheCursorOnIt) {
  ButtonRow row(screen, 16, 28, "<  OK  >       <Cancel>", kAttr, kFocusAttr);
  row.SetFocus(1);
  EXPECT_EQ(screen.TextAt(16, 28, 23), "<  OK  >       <Cancel>");
  // The text fills columns 28 to 50 and Cancel starts 15 characters in, at 43. The blanks between
  // the buttons keep the plain attribute.
  for (int col = 28; col <= 50; ++col) {
    EXPECT_EQ(screen.CellAt(16, col).attr, col >= 43 ? kFocusAttr : kAttr) << col;
  }
  EXPECT_EQ(screen.CursorRow(), 16);
  EXPECT_EQ(screen.CursorCol(), 44);

  // Without focus the row is drawn alone and the cursor stays.
  screen.Locate(3, 3);
  row.SetFocus(ButtonRow::kNone);
  for (int col = 28; col <= 50; ++col) EXPECT_EQ(screen.CellAt(16, col).attr, kAttr) << col;
  EXPECT_EQ(screen.CursorCol(), 3);
}

TEST_F(ButtonRowTest, FocusKeysWrapBothWays) {
  ButtonRow row(screen, 15, 4, "< YES >    < NO >    < Prior >    < Help >", kAttr, kFocusAttr);
  // The steps share one row, so each starts from the focus the step before it left, beginning at
  // button 0. Right from 3 wraps to 0 and Left from 0 wraps to 3. Enter and x are no focus keys:
  // MoveFocus returns false and the focus stays at 2.
  const std::pair<int, int> steps[] = {{key::kTab, 1},   {key::kRight, 2}, {key::kTab, 3},
                                       {key::kRight, 0}, {key::kLeft, 3},  {key::kShiftTab, 2},
                                       {key::kEnter, 2}, {'x', 2}};
  for (const auto& [code, focus] : steps) {
    EXPECT_EQ(row.MoveFocus(code), code != key::kEnter && code != 'x') << code;
    EXPECT_EQ(row.Focus(), focus) << code;
  }
  // Button 2, Prior, covers columns 25 to 33 with its label starting at 27.
  EXPECT_EQ(screen.CellAt(15, 25).attr, kFocusAttr);
  EXPECT_EQ(screen.CursorCol(), 27);
}

TEST_F(ButtonRowTest, AskAnswersByEnterClickOrEscape) {
  struct Case {
    const char* name;
    std::function<void(HeadlessTerminal&)> script;
    // Decides what Esc does with the button whose index is passed to Ask, here 1: kFocusesOnly
    // moves the focus there and goes on waiting, kChooses answers with it at once.
    ButtonRow::Escape escape;
    int answer;
  };
  const Case cases[] = {
      {"Enter on the first focus", [](HeadlessTerminal& t) { t.Key(key::kEnter); },
       ButtonRow::Escape::kFocusesOnly, 0},
      {"Tab then Enter",
       [](HeadlessTerminal& t) {
         t.Key(key::kTab);
         t.Key(key::kEnter);
       },
       ButtonRow::Escape::kFocusesOnly, 1},
      {"a click beside the buttons is ignored, one on Cancel answers",
       [](HeadlessTerminal& t) {
         t.Click(14, 40);
         t.Click(14, 50);
       },
       ButtonRow::Escape::kFocusesOnly, 1},
      {"Escape only focuses Cancel, Enter answers it",
       [](HeadlessTerminal& t) {
         t.Key(key::kEsc);
         t.Key(key::kEnter);
       },
       ButtonRow::Escape::kFocusesOnly, 1},
      {"Escape answers Cancel", [](HeadlessTerminal& t) { t.Key(key::kEsc); },
       ButtonRow::Escape::kChooses, 1},
  };
  for (const Case& c : cases) {
    // OK covers columns 29 to 36 and Cancel 43 to 50, so the scripted click at column 40 falls in
    // the gap and the one at 50 on the closing bracket.
    ButtonRow row(screen, 14, 29, "<  OK  >      <Cancel>", kAttr, kFocusAttr);
    c.script(terminal);
    EXPECT_EQ(row.Ask(input, 1, c.escape), c.answer) << c.name;
    // Whichever way the answer came, its button must be left showing the focus attribute.
    EXPECT_EQ(screen.CellAt(14, c.answer == 0 ? 29 : 43).attr, kFocusAttr) << c.name;
    EXPECT_TRUE(screen.CursorVisible()) << c.name;
    // An answering click leaves its button release in the script. It is consumed here, so that the
    // script can be empty and nothing leaks into the next case.
    input.WaitButtonsUp();
    EXPECT_TRUE(terminal.ScriptEmpty()) << c.name;
  }
}

// The extras of Ask: Up and Down move as Left and Right do (when asked for),
// and the caller's hooks bracket every event.
TEST_F(ButtonRowTest, AskMovesWithUpAndDownWhenAskedAndCallsTheHooksAroundEachEvent) {
  // With three buttons and the focus starting at 0, Up wraps to 2, and Down, Down, Up passes 1 and
  // 2 to end at 1.
  const struct {
    const char* name;
    std::vector<int> keys;
    bool upDown;
    int answer;
  } cases[] = {
      {"Down is Right", {key::kDown, key::kEnter}, true, 1},
      {"Up is Left, wrapping", {key::kUp, key::kEnter}, true, 2},
      {"Down, Down, Up", {key::kDown, key::kDown, key::kUp, key::kEnter}, true, 1},
      {"without the extra, Down does nothing", {key::kDown, key::kEnter}, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ButtonRow row(screen, 14, 20, "< YES >  < NO >  < Help >", kAttr, kFocusAttr);
    for (int k : c.keys) terminal.Key(k);
    int before = 0, after = 0;
    EXPECT_EQ(
        row.Ask(input, 1, ButtonRow::Escape::kChooses,
                {.upDownMove = c.upDown, .before = [&] { ++before; }, .after = [&] { ++after; }}),
        c.answer);
    // The Enter that answers is bracketed too, so each hook runs once for every scripted key.
    EXPECT_EQ(before, static_cast<int>(c.keys.size()));
    EXPECT_EQ(after, before);
    EXPECT_TRUE(terminal.ScriptEmpty());
  }
}

// Covers the whole screen with dots before a box opens and keeps a copy, so that any cell a closed
// box fails to restore shows up in the comparison. The box is built from the window manager, which
// therefore has to be declared before it.
class MessageBoxWindowTest : public testing::HeadlessInputTest {
 protected:
  MessageBoxWindowTest() {
    for (int r = 1; r <= kScreenRows; ++r) screen.PrintAt(std::string(80, '.'), r, 1, 0x07);
    backdrop = screen.Buffer();
  }

  WindowManager windows{screen};
  MessageBoxWindow box{screen, input, windows};
  ScreenBuffer backdrop;
};

TEST_F(MessageBoxWindowTest, AKeyBoxIgnoresClicksAndRestoresTheScreen) {
  box.Open(10, 20, 12, 40, 0x4F);
  box.Print("Disk full", 11, 22);
  EXPECT_EQ(terminal.BeepCount(), 1);
  EXPECT_EQ(screen.TextAt(11, 22, 9), "Disk full");
  EXPECT_EQ(screen.CellAt(11, 22).attr, 0x4F);
  // Both events are queued before the wait. An empty script afterwards shows that the click was
  // read and skipped, and that x ended the wait.
  terminal.Click(11, 22);
  terminal.Key('x');
  box.WaitForKey();
  EXPECT_TRUE(terminal.ScriptEmpty());
  box.Close();
  EXPECT_EQ(screen.Buffer().cells, backdrop.cells);
  EXPECT_EQ(windows.Level(), 0);
  EXPECT_EQ(terminal.Shown().cells, backdrop.cells);  // flushed
}

TEST_F(MessageBoxWindowTest, AButtonBoxAnswersOnlyToEnterEscOrItsButtons) {
  box.Open(8, 10, 16, 70, 0x4F);
  box.Divider(14);
  // In CP437, 195 and 180 are the tees that join the divider to the left and right frame, at the
  // box's own columns 10 and 70, and 196 is the line between them.
  EXPECT_EQ(screen.CellAt(14, 10).ch, 195);
  EXPECT_EQ(screen.CellAt(14, 11).ch, 196);
  EXPECT_EQ(screen.CellAt(14, 70).ch, 180);
  ButtonRow ok(screen, 15, 36, "<  OK  >", 0x4F, 0x0F);
  // Neither this letter nor the click at 35 may answer. The button covers 36 to 43, so the click
  // at 43 is on its last column.
  terminal.Key('y');
  terminal.Click(15, 35);  // beside the button
  terminal.Click(15, 43);
  EXPECT_EQ(box.WaitForButton(ok), 0);
  EXPECT_EQ(screen.CellAt(15, 36).attr, 0x0F);
  EXPECT_EQ(screen.CursorCol(), 39);
  EXPECT_TRUE(screen.CursorVisible());
  box.Close();  // waits for the release
  EXPECT_TRUE(terminal.ScriptEmpty());
  EXPECT_EQ(screen.Buffer().cells, backdrop.cells);

  // An unfocused button keeps its attribute and the cursor; Esc answers.
  box.Open(8, 10, 12, 40, 0x4F);
  ButtonRow plain(screen, 11, 20, "<  OK  >", 0x70, 0x70);
  plain.SetFocus(ButtonRow::kNone);
  // With no focused button, waiting must not turn a hidden cursor on. Esc returns kNone here,
  // which the caller can tell from button 0.
  screen.SetCursorVisible(false);
  terminal.Key(key::kEsc);
  EXPECT_EQ(box.WaitForButton(plain), ButtonRow::kNone);
  EXPECT_FALSE(screen.CursorVisible());
  box.Close();
}

}  // namespace
}  // namespace vd
