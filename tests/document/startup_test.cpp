/*
 * Scripts keys and mouse events on a headless terminal, lets a document session show its boxes,
 * and compares the screen cell by cell. Events are queued before the call that reads them, because
 * that call returns only once its box is closed. The box is then examined in the screen kept from
 * the last wait, while the live screen shows what remains afterwards. Box geometry, the choice
 * between carrying on and ending after an error, and the hand-over to the main program are covered
 * this way.
 */
#include "document/startup.h"

#include <gtest/gtest.h>

#include "common/valuefile.h"
#include "document/verdano3_errors.h"
#include "tests/common/error_cases.h"
#include "tests/support/program_fixture.h"

namespace vd {
namespace {

using testing::RowText;

class DocumentStartupTest : public testing::ProgramTest {
 protected:
  // The mouse is on, as the program's start-up leaves it: a click that the
  // driver would drop could not be told from one that was ignored.
  DocumentStartupTest() { platform.input.MouseInit(); }

  // Built on the base fixture's platform, which therefore has to outlive it. Each test gets its
  // own fixture, so error text and open windows do not carry over between tests.
  DocumentProgram session{platform};
};

TEST_F(DocumentStartupTest, MessageBoxOneLineWithOkButton) {
  terminal.headless.Key('x');       // ignored
  terminal.headless.Click(13, 20);  // not on the button
  terminal.headless.Key(key::kEsc);
  const std::string text = "Unable to read configuration file. Disk full";
  session.MessageBox(text, 10, 0);
  const int length = static_cast<int>(text.size());
  // Column 0 asks for a centred box. The 44 characters here give col (78 - 44) / 2 = 17 and right
  // 17 + 44 + 3 = 64: a border and a blank on either side of the text.
  const int col = (78 - length) / 2, right = col + length + 3;
  const ScreenBuffer& box = terminal.AtLastWait();
  EXPECT_EQ(RowText(box, 11, col + 2, length), text);
  EXPECT_EQ(box.at(11, col + 2).attr, 79);
  EXPECT_EQ(box.at(10, col).ch, 0xDA);
  EXPECT_EQ(box.at(14, right).ch, 0xD9);
  EXPECT_EQ(RowText(box, 12, col, right - col + 1),
            "\xC3" + std::string(static_cast<size_t>(right - col - 1), '\xC4') + "\xB4");
  // With col 17 and right 64 the button starts at 17 + 23 - 4 = 36 and ends at 43, so the scripted
  // click at column 20 misses it.
  const int ok = col + (right - col) / 2 - 4;
  EXPECT_EQ(RowText(box, 13, ok, 8), "<  OK  >");
  EXPECT_EQ(box.at(13, ok).attr, 112);
  // An empty script shows that the key and the click before Esc were consumed without closing the
  // box.
  EXPECT_TRUE(terminal.headless.ScriptEmpty());
  EXPECT_EQ(session.windows.Level(), 0);
}

TEST_F(DocumentStartupTest, MessageBoxSplitsLongTextsOverTwoLines) {
  struct Case {
    int length, column;
    size_t firstLength;
    int firstColumn;
  };
  // The right border may not pass column 80, so a box at column 6 holds 80 - 3 - 6 = 71 characters
  // and a centred one at most 76, starting at column 1. 76 and 77 are the two sides of that limit:
  // the second leaves one character for line two.
  const Case cases[] = {{75, 6, 71, 6}, {80, 0, 76, 1}, {77, 0, 76, 1}, {76, 0, 76, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.length << " at " << c.column);
    std::string text;
    // The run of letters has no blank, so the break can only fall at the full width.
    for (int i = 0; i < c.length; ++i) text += static_cast<char>('a' + i % 26);
    terminal.headless.Key(key::kEnter);
    session.MessageBox(text, 8, c.column);
    const ScreenBuffer& box = terminal.AtLastWait();
    EXPECT_EQ(RowText(box, 9, c.firstColumn + 2, static_cast<int>(c.firstLength)),
              text.substr(0, c.firstLength));
    const std::string rest = text.substr(c.firstLength);
    const bool twoLines = !rest.empty();
    if (twoLines) {
      EXPECT_EQ(RowText(box, 10, c.firstColumn + 2, static_cast<int>(rest.size())), rest);
    }
    // A second line moves the separator and the bottom border down by one: bottom is row 12 for
    // one line, 13 for two.
    const int bottom = 8 + (twoLines ? 5 : 4);
    EXPECT_EQ(box.at(bottom - 2, c.firstColumn).ch, 0xC3);
    EXPECT_EQ(box.at(bottom, c.firstColumn).ch, 0xC0);
  }
}

TEST_F(DocumentStartupTest, MessageBoxBreaksAtABlankAndKeepsBothLinesInsideTheBox) {
  const std::string a70(70, 'a'), a76(76, 'a'), c100(100, 'c');
  struct Case {
    const char* what;
    std::string text;
    int column;
    std::string first, second;
    int boxColumn;
  };
  // The box is as wide as its longer line: 70 characters centre at (78 - 70) / 2 = 4. In the third
  // case a break after "ab" would leave 100 characters for a line of 76, so the text is cut at 76
  // instead, 3 + 73. In the last one 71 + 71 of the 200 characters are shown and 58 are dropped.
  const Case cases[] = {
      {"a word across the break moves down", a70 + " bbbbbbbbbb", 0, a70, "bbbbbbbbbb", 4},
      {"the break on a blank drops it", a76 + " zz", 0, a76, "zz", 1},
      {"a blank too early would push the end out", "ab " + c100, 0, "ab " + c100.substr(0, 73),
       c100.substr(73), 1},
      {"beyond two lines the end is cut at the side", std::string(200, 'x'), 6,
       std::string(71, 'x'), std::string(71, 'x'), 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    terminal.headless.Key(key::kEnter);
    session.MessageBox(c.text, 8, c.column);
    const ScreenBuffer& box = terminal.AtLastWait();
    const int width = static_cast<int>(std::max(c.first.size(), c.second.size()));
    const int right = c.boxColumn + width + 3;
    ASSERT_LE(right, kScreenCols);
    // The shorter line is padded to the full width, so leftover characters beside it would fail
    // the comparison too.
    EXPECT_EQ(RowText(box, 9, c.boxColumn + 2, width),
              c.first + std::string(static_cast<size_t>(width) - c.first.size(), ' '));
    EXPECT_EQ(RowText(box, 10, c.boxColumn + 2, width),
              c.second + std::string(static_cast<size_t>(width) - c.second.size(), ' '));
    EXPECT_EQ(box.at(8, c.boxColumn).ch, 0xDA);
    EXPECT_EQ(box.at(8, right).ch, 0xBF);
    EXPECT_EQ(box.at(13, right).ch, 0xD9);
  }
}

TEST_F(DocumentStartupTest, ClickOnOkCloses) {
  // Box 33..41: OK at 33 + 4 - 4 = 33 to 40. The key after each click stays
  // waiting when the click closed the box.
  for (const int col : {33, 40}) {
    SCOPED_TRACE(col);
    terminal.headless.Click(13, 41);  // beside the button
    terminal.headless.Click(13, col);
    terminal.headless.Key('z');
    session.MessageBox("Short", 10, 33);
    EXPECT_EQ(RowText(terminal.AtLastWait(), 13, 33, 8), "<  OK  >");
    EXPECT_EQ(platform.input.ReadKey(), 'z');
    EXPECT_TRUE(terminal.headless.ScriptEmpty());
  }
}

TEST_F(DocumentStartupTest, OkHeldDownWhileAKeyIsTypedWaitsForTheReleaseAndKeepsTheKey) {
  ASSERT_TRUE(platform.input.MouseInit());
  terminal.headless.Press(13, 33);
  terminal.headless.Key('a');
  terminal.headless.Release(13, 33, button::kLeft, 500);
  session.MessageBox("Short", 10, 33);
  // Checked before ReadKey: the release has been consumed and the key has left the script, so the
  // 'a' read next was kept by the input side while the box was open.
  EXPECT_TRUE(terminal.headless.ScriptEmpty());
  EXPECT_EQ(platform.input.ReadKey(), 'a');
  EXPECT_EQ(session.windows.Level(), 0);
}

TEST_F(DocumentStartupTest, ErrorsInTheTableContinueOthersEndWithTheProblemBox) {
  EXPECT_FALSE(session.HandleError(errnum::kDiskFull));
  EXPECT_EQ(session.errorText, "Disk full");
  // 99 is not in the table; the device name alone turns it into an error the program survives.
  EXPECT_FALSE(session.HandleError(99, "COM2"));
  EXPECT_EQ(session.errorText, "Problem accessing COM2");
  EXPECT_EQ(terminal.headless.BeepCount(), 0);

  terminal.headless.Key('q');
  const std::optional<ProgramExit> fatal = session.HandleError(99);
  ASSERT_TRUE(fatal);
  const ScreenBuffer& box = terminal.AtLastWait();
  EXPECT_EQ(RowText(box, 11, 35, 11), "* PROBLEM *");
  EXPECT_EQ(RowText(box, 12, 10, 62),
            "An error has occurred while trying to complete this operation.");
  EXPECT_EQ(RowText(box, 13, 11, 61),
            "Please note this number ( 99 ) and contact technical support.");
  EXPECT_EQ(RowText(box, 14, 29, 21), "Press any key to end.");
  EXPECT_EQ(box.at(10, 8).ch, 0xDA);
  EXPECT_EQ(box.at(15, 72).ch, 0xD9);
  EXPECT_EQ(box.at(11, 35).attr, 112);
  EXPECT_EQ(fatal->kind, ProgramExit::Kind::kEnd);
  EXPECT_EQ(fatal->finalLines.at(2),
            "Please note this number ( 99 ) and contact technical support.");
  // The title stood here in attribute 112 during the wait; a blank in attribute 7 shows that the
  // box has been wiped before the exit is returned.
  EXPECT_EQ(platform.screen.CellAt(11, 35), (Cell{' ', 7}));
  EXPECT_EQ(terminal.headless.BeepCount(), 1);
}

// Every entry of the table: ErrorText is set and the program goes on (the step
// shows it behind its own words and returns to the main program); a number
// outside the table ends the program with the problem box, unless a device is named.
TEST_F(DocumentStartupTest, EveryErrorOfTheTableGoesOnAndOthersEndTheProgram) {
  for (const testing::ErrorCase& c : testing::ErrorCases()) {
    SCOPED_TRACE(c.code);
    DocumentProgram fresh(platform);
    // The terminal is shared by all the cases while the session is new, so beeps are compared with
    // the count at the start of the case.
    const int beeps = terminal.headless.BeepCount();
    // A null text marks a code outside the table.
    if (c.document != nullptr) {
      EXPECT_FALSE(fresh.HandleError(c.code));
      EXPECT_EQ(fresh.errorText, c.document);
      EXPECT_FALSE(fresh.HandleError(c.code, "LPT2"));  // the table's text wins
      EXPECT_EQ(fresh.errorText, c.document);
      EXPECT_EQ(terminal.headless.BeepCount(), beeps);
      continue;
    }
    EXPECT_FALSE(fresh.HandleError(c.code, "LPT2"));
    EXPECT_EQ(fresh.errorText, "Problem accessing LPT2");
    terminal.headless.Key('z');
    const std::optional<ProgramExit> fatal = fresh.HandleError(c.code);
    ASSERT_TRUE(fatal);
    const std::string number =
        "Please note this number (" + NumberField(c.code) + ") and contact technical support.";
    // The line starts at column 11 however many digits the number has.
    EXPECT_EQ(RowText(AtLastWait(), 13, 11, static_cast<int>(number.size())), number);
    EXPECT_EQ(fatal->kind, ProgramExit::Kind::kEnd);
    EXPECT_EQ(fatal->finalLines,
              (std::vector<std::string>{
                  "* PROBLEM *", "An error has occurred while trying to complete this operation.",
                  number}));
    EXPECT_EQ(terminal.headless.BeepCount(), beeps + 1);
    EXPECT_EQ(fresh.windows.Level(), 0);
  }
  EXPECT_TRUE(terminal.headless.ScriptEmpty());
}

TEST_F(DocumentStartupTest, ReturnToMainProgramWindow) {
  session.colors = DocumentColorScheme(1);
  EXPECT_EQ(session.ReturnToMainProgram(), ProgramExit::Start("VERDANO.EXE"));
  // The window is read from the live screen, since it stays up after the call returns.
  const Screen& screen = platform.screen;
  EXPECT_EQ(screen.TextAt(12, 28, 25), "Returning to main menu...");
  EXPECT_EQ(screen.CellAt(12, 28).attr, 112);
  EXPECT_EQ(screen.CellAt(10, 25).ch, 0xDA);
  EXPECT_EQ(screen.CellAt(14, 56).ch, 0xD9);
  EXPECT_EQ(screen.CursorRow(), 24);
  EXPECT_EQ(screen.CursorCol(), 1);
}

}  // namespace
}  // namespace vd
