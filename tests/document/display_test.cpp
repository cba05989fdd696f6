/*
 * Puts the document screens (status line, banner, prompts, print window, menu, dialog, preview)
 * through scripted keys and clicks on a headless terminal. Input is queued first, because the call
 * under test then runs until that input has answered it, and afterwards its return code, the
 * screen and the window level are compared. terminal.screens holds the screen as it stood at a
 * wait for input, while platform.screen is the live one. Where windows are opened, their level has
 * to be back at 0 at the end, so that a window left open fails the test that opened it.
 */
#include "document/display.h"

#include <gtest/gtest.h>

#include <functional>

#include "document/display_dialogs.h"
#include "document/modemenu.h"
#include "document/progress.h"
#include "document/viewfile.h"
#include "tests/document/fixture.h"
#include "tests/support/program_fixture.h"

namespace vd {
namespace {

using testing::RowText;

class DisplayTest : public testing::ProgramTest {
 protected:
  // Several tests script clicks, so the mouse is set up before any test body runs.
  DisplayTest() { platform.input.MouseInit(); }

  // Declared ahead of pieces and prompts, which are built from it: members are constructed in this
  // order and destroyed in reverse.
  DocumentProgram session{platform};
  ScreenPieces pieces{session};
  Prompts prompts{session};
  HeadlessTerminal& script = terminal.headless;
};

TEST_F(DisplayTest, StatusLineIsPaddedAndClearedInItsAttribute) {
  ShowStatusLine(platform.screen, " Esc=Cancel");
  // The text has 11 characters, so 69 blanks fill the row up to column 80.
  EXPECT_EQ(platform.screen.TextAt(25, 1, 80), " Esc=Cancel" + std::string(69, ' '));
  // Column 80 lies far behind the text, so this shows that the padding carries the attribute too.
  EXPECT_EQ(platform.screen.CellAt(25, 80).attr, 112);
  ShowStatusLine(platform.screen, {});
  EXPECT_EQ(platform.screen.TextAt(25, 1, 80), std::string(80, ' '));
}

TEST_F(DisplayTest, BannerAndPreparingWindowOpenOnceAndCloseOnce) {
  pieces.ShowTitleBanner(Show::kShow, 30);
  // Showing what is already shown must leave the level at 1; a second window would need a second
  // hide.
  pieces.ShowTitleBanner(Show::kShow, 30);
  EXPECT_EQ(session.windows.Level(), 1);
  EXPECT_EQ(platform.screen.TextAt(3, 22, 17), "\xF9 V E R D A N O \xF9");
  // Bit 8 is the bright bit of the foreground. 30 is 16 + 14 and already contains it, so the
  // expected value is 30 here, as in the frame.
  EXPECT_EQ(platform.screen.CellAt(3, 22).attr, 30 | 8);
  EXPECT_EQ(platform.screen.CellAt(2, 21).attr, 30);

  pieces.ShowPreparingWindow(Show::kShow, 112);
  pieces.ShowPreparingWindow(Show::kShow, 112);
  EXPECT_EQ(session.windows.Level(), 2);
  EXPECT_TRUE(pieces.PreparingWindowOpen());
  EXPECT_EQ(platform.screen.TextAt(11, 26, 30), "Preparing text. Please wait...");
  // 0xD9 is the lower right corner of a single-line frame, which pins the end of the window to row
  // 15, column 58.
  EXPECT_EQ(platform.screen.CellAt(15, 58).ch, 0xD9);

  // Windows are taken down in the reverse order of opening, and the repeated hide must not close
  // the banner underneath.
  pieces.ShowPreparingWindow(Show::kHide, 112);
  pieces.ShowPreparingWindow(Show::kHide, 112);
  pieces.ShowTitleBanner(Show::kHide, 30);
  pieces.ShowTitleBanner(Show::kHide, 30);
  EXPECT_EQ(session.windows.Level(), 0);
  EXPECT_FALSE(pieces.TitleBannerOpen());
  // A default cell shows that closing brought back the empty screen that was there before the
  // banner.
  EXPECT_EQ(platform.screen.CellAt(3, 22), Cell{});
}

// One row of a prompt table: events queues the input before the prompt runs, result is the code
// expected back. 1 stands for OK and -1 for Cancel; CheckCancel adds 0 for no cancel.
struct PromptCase {
  const char* name;
  std::function<void(HeadlessTerminal&)> events;
  int result;
};

TEST_F(DisplayTest, ExitConfirmKeysAndClicks) {
  const PromptCase cases[] = {
      {"Enter alone", [](auto& s) { s.Key(key::kEnter); }, 1},
      {"Esc then Enter",
       [](auto& s) {
         // Esc only moves the focus to Cancel here; the Enter behind it gives the answer, hence
         // -1.
         s.Key(key::kEsc);
         s.Key(key::kEnter);
       },
       -1},
      {"Tab", [](auto& s) { s.Key(key::kTab), s.Key(key::kEnter); }, -1},
      {"Shift-Tab twice",
       [](auto& s) {
         // There are two buttons, so two steps back end on OK again.
         s.Key(key::kShiftTab), s.Key(key::kShiftTab);
         s.Key(key::kEnter);
       },
       1},
      {"click on Cancel", [](auto& s) { s.Click(14, 50); }, -1},
      {"click beside the buttons, then on OK",
       [](auto& s) {
         // OK covers columns 29 to 36 and Cancel 43 to 50, so column 40 hits the gap and the
         // prompt goes on waiting. The later click on 29 takes the first column of OK.
         s.Click(14, 40);
         s.Key('x');
         s.Click(14, 29);
       },
       1},
  };
  for (const PromptCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.events(script);
    EXPECT_EQ(prompts.ExitConfirm(79, 15), c.result);
    prompts.WaitButtonsUp();  // as every caller does after a prompt
    EXPECT_TRUE(script.ScriptEmpty());
    EXPECT_EQ(session.windows.Level(), 0);
  }
  // The first screen recorded belongs to the first case, before its Enter: OK has the focus
  // attribute 15, Cancel the window's 79.
  const ScreenBuffer& first = terminal.screens.front();
  EXPECT_EQ(RowText(first, 11, 24, 30), " Exit and return to main menu?");
  EXPECT_EQ(RowText(first, 13, 22, 36), "\xC3" + std::string(34, '\xC4') + "\xB4");
  EXPECT_EQ(RowText(first, 14, 29, 22), "<  OK  >      <Cancel>");
  EXPECT_EQ(first.at(14, 29).attr, 15);
  EXPECT_EQ(first.at(14, 43).attr, 79);
}

TEST_F(DisplayTest, EscInTheExitConfirmationFocusesCancelWithoutEnding) {
  script.Key(key::kEsc);
  script.Key(key::kEnter);
  prompts.ExitConfirm(79, 15);
  // The last wait came after Esc and before Enter, so the last screen shows what Esc alone did.
  const ScreenBuffer& afterEsc = terminal.screens.back();
  EXPECT_EQ(afterEsc.at(14, 43).attr, 15);
  EXPECT_EQ(afterEsc.at(14, 29).attr, 79);
}

TEST_F(DisplayTest, ManualFeedPromptKeysAndClicks) {
  // Unlike in the exit confirmation, Esc ends this prompt at once with -1. The arrows move the
  // focus as Tab does. The click on row 14 has a column of OK but the wrong row, so it is ignored
  // and Enter still finds OK focused.
  const PromptCase cases[] = {
      {"Enter", [](auto& s) { s.Key(key::kEnter); }, 1},
      {"Down", [](auto& s) { s.Key(key::kDown), s.Key(key::kEnter); }, -1},
      {"Up twice", [](auto& s) { s.Key(key::kUp), s.Key(key::kUp), s.Key(key::kEnter); }, 1},
      {"Right", [](auto& s) { s.Key(key::kRight), s.Key(key::kEnter); }, -1},
      {"Esc", [](auto& s) { s.Key(key::kEsc); }, -1},
      {"click on Cancel", [](auto& s) { s.Click(15, 49); }, -1},
      {"click on OK after Tab", [](auto& s) { s.Key(key::kTab), s.Click(15, 30); }, 1},
      {"click off the row", [](auto& s) { s.Click(14, 32), s.Key(key::kEnter); }, 1},
  };
  for (const PromptCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.events(script);
    EXPECT_EQ(prompts.ManualFeedPrompt(95, 15), c.result);
    prompts.WaitButtonsUp();  // as every caller does after a prompt
    EXPECT_TRUE(script.ScriptEmpty());
    EXPECT_EQ(session.windows.Level(), 0);
  }
  script.Key(key::kTab);
  script.Key(key::kEnter);
  prompts.ManualFeedPrompt(95, 15);
  // Two keys make two waits: the last screen but one is the prompt as opened, the last one follows
  // the Tab.
  const ScreenBuffer& opened = terminal.screens[terminal.screens.size() - 2];
  EXPECT_EQ(RowText(opened, 12, 31, 18), "Insert next sheet.");
  EXPECT_EQ(RowText(opened, 14, 25, 30), "\xC3" + std::string(28, '\xC4') + "\xB4");
  EXPECT_EQ(RowText(opened, 15, 30, 20), "<  OK  >    <Cancel>");
  EXPECT_EQ(opened.at(15, 30).attr, 15);
  // The cursor sits on the first letter of the focused button: OK starts at 30 with a bracket and
  // two blanks, giving 33; Cancel starts at 42 with a bracket, giving 43.
  EXPECT_EQ(opened.cursor.col, 33);
  const ScreenBuffer& onCancel = terminal.screens.back();
  EXPECT_EQ(onCancel.at(15, 42).attr, 15);
  EXPECT_EQ(onCancel.at(15, 30).attr, 95);
  EXPECT_EQ(onCancel.cursor.col, 43);
}

TEST_F(DisplayTest, CompletionPromptInsideThePrintWindow) {
  const PromptCase cases[] = {
      {"Enter", [](auto& s) { s.Key(key::kEnter); }, -1},
      {"Esc", [](auto& s) { s.Key(key::kEsc); }, -1},
      {"click on OK after other input",
       [](auto& s) {
         // Neither the key nor the click on 44 answers the prompt, as OK covers columns 36 to 43.
         // Only a click on OK returns 1; Enter and Esc both return -1.
         s.Key('x');
         s.Click(16, 44);
         s.Click(16, 43);
       },
       1},
  };
  for (const PromptCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Leftovers for the prompt to remove: it has to blank the inside of the print window in its
    // own attribute and clear the status line.
    platform.screen.PrintAt("busy", 12, 10, 7);
    ShowStatusLine(platform.screen, " Esc=Cancel");
    c.events(script);
    EXPECT_EQ(prompts.CompletionPrompt(112, 15), c.result);
    prompts.WaitButtonsUp();  // as every caller does after a prompt
    EXPECT_TRUE(script.ScriptEmpty());
  }
  const ScreenBuffer& shown = terminal.screens.back();
  EXPECT_EQ(RowText(shown, 12, 10, 4), "    ");
  EXPECT_EQ(shown.at(12, 10).attr, 112);
  EXPECT_EQ(RowText(shown, 12, 30, 19), "Printing Completed.");
  EXPECT_EQ(RowText(shown, 15, 9, 64), "\xC3" + std::string(62, '\xC4') + "\xB4");
  EXPECT_EQ(RowText(shown, 16, 36, 8), "<  OK  >");
  EXPECT_EQ(shown.at(16, 36).attr, 15);
  EXPECT_EQ(RowText(shown, 25, 1, 11), std::string(11, ' '));
  EXPECT_EQ(shown.cursor.row, 16);
  EXPECT_EQ(shown.cursor.col, 39);
  EXPECT_TRUE(shown.cursor.visible);
}

TEST_F(DisplayTest, CheckCancelReportsEnterEscAndTheCancelButtonWithoutWaiting) {
  ASSERT_TRUE(platform.input.MouseInit());
  const PromptCase cases[] = {
      {"nothing waiting", [](auto&) {}, 0},
      {"another key", [](auto& s) { s.Key('a'); }, 0},
      {"Enter", [](auto& s) { s.Key(key::kEnter); }, -1},
      {"Esc after another key: only the first key counts",
       [](auto& s) {
         // The Esc is behind another key, so the result is 0, and it is dropped with the rest
         // instead of cancelling at the next check.
         s.Key('a');
         s.Key(key::kEsc);
       },
       0},
      {"press on <Cancel>", [](auto& s) { s.Click(16, 36); }, -1},
      {"press beside it", [](auto& s) { s.Click(16, 44); }, 0},
      {"right button on it", [](auto& s) { s.Click(16, 40, button::kRight); }, 0},
  };
  for (const PromptCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.events(script);
    // The clock standing still across the call proves that it polls and never waits for input.
    const int64_t before = clock.NowMs();
    // No button is drawn in this test, so the press is matched against fixed cells, row 16 from
    // column 36; column 44 is just outside.
    EXPECT_EQ(prompts.CheckCancel(), c.result);
    EXPECT_EQ(clock.NowMs(), before);
    EXPECT_TRUE(script.ScriptEmpty());
    EXPECT_EQ(platform.input.ReadKey(), 0);  // the rest was dropped
  }
}

// The progress line of a print run: the text at every segment, the three
// numbers after every step, each on its own blanks, so that a number that
// grows shorter (the line after a page break) leaves no digit of the one before.
TEST_F(DisplayTest, PrintWindowProgressAndItsCancelNotice) {
  testing::MemoryFiles files;
  DocumentEngine engine(files, {});
  PrintWindow window(session);
  window.Open();
  EngineHooks hooks;
  // Attach fills in the hooks; from here on the test calls them itself, in the place of the
  // engine.
  window.Attach(hooks, engine);
  const int attr = session.colors[document_slot::kPrintWindow];
  // A reference to the live screen, so later checks see each change without fetching it again.
  const ScreenBuffer& s = platform.screen.Buffer();
  EXPECT_EQ(RowText(s, 10, 33, 14), "PRINT DOCUMENT");
  EXPECT_EQ(RowText(s, 15, 9, 64), "\xC3" + std::string(62, '\xC4') + "\xB4");
  EXPECT_EQ(RowText(s, 16, 36, 8), "<Cancel>");
  EXPECT_EQ(s.at(16, 36).attr, session.colors[document_slot::kPrintButton]);
  EXPECT_EQ(RowText(s, 25, 1, 12), " Esc=Cancel ");

  engine.layout.pageCount = 11;
  engine.layout.currentLine = 64;
  engine.layout.copy = 12;
  // The numbers come from engine.layout, not from the arguments: a pageCount of 11 is shown as
  // page 12, the page being printed. False means no cancel.
  EXPECT_FALSE(hooks.segmentProgress(3, 9));
  EXPECT_EQ(RowText(s, 12, 20, 39), "Printing page  12   line  64   copy 12.");
  EXPECT_EQ(s.at(12, 34).attr, attr);
  const struct {
    int page, line, copy;
    const char* shown;
  } steps[] = {
      {13, 4, 2, "Printing page  13   line  4    copy 2 ."},
      {9, 250, 99, "Printing page  9    line  250  copy 99."},
      {1000, 1, 1, "Printing page  1000 line  1    copy 1 ."},
  };
  for (const auto& step : steps) {
    hooks.printProgress(step.page, step.line, step.copy);
    EXPECT_EQ(RowText(s, 12, 20, 39), step.shown);
  }

  // Esc while the output runs: the notice, and the keyboard emptied.
  hooks.escInterception(true);
  script.Key('a');
  script.Key(key::kEsc);
  script.Key('b');
  // Esc is found anywhere among the waiting keys, unlike in CheckCancel, and the b typed after it
  // is discarded as well.
  EXPECT_TRUE(hooks.interrupt());
  EXPECT_EQ(RowText(s, 13, 26, 28), "Processing CANCEL request...");
  EXPECT_EQ(s.at(13, 26).attr, attr);
  EXPECT_EQ(platform.input.ReadKey(), 0);
  // An Esc behind an Enter is seen too; keys without an Esc stay typed ahead.
  script.Key(key::kEnter);
  script.Key(key::kEsc);
  EXPECT_TRUE(hooks.interrupt());
  EXPECT_EQ(platform.input.ReadKey(), 0);
  script.Key('x');
  script.Key(key::kEnter);
  EXPECT_FALSE(hooks.interrupt());
  EXPECT_EQ(platform.input.ReadKey(), 'x');
  EXPECT_EQ(platform.input.ReadKey(), key::kEnter);
  hooks.escInterception(false);
  script.Key(key::kEsc);
  // With interception off, a waiting Esc does not interrupt the output.
  EXPECT_FALSE(hooks.interrupt());
  // An Esc still waiting would answer the manual-feed prompt below with Cancel before its Enter is
  // read.
  platform.input.FlushKeyboard();

  // The manual-feed prompt answered OK: the line again, the cursor parked.
  script.Key(key::kEnter);
  EXPECT_TRUE(hooks.manualFeed());
  EXPECT_EQ(RowText(s, 12, 20, 13), "Printing page");
  EXPECT_EQ(s.cursor.row, 13);
  EXPECT_EQ(s.cursor.col, 20);
  window.Close();
  EXPECT_EQ(session.windows.Level(), 0);
}

// Cells that differ between two screens shown at waits for input.
int ChangedCells(const ScreenBuffer& before, const ScreenBuffer& now) {
  int changed = 0;
  for (int r = 1; r <= kScreenRows; ++r) {
    // Rows and columns count from 1. A cell counts once however it differs, and one that was
    // changed and put back between the waits does not count.
    for (int c = 1; c <= kScreenCols; ++c) changed += before.at(r, c) == now.at(r, c) ? 0 : 1;
  }
  return changed;
}

// Each key of the menu, a dialog and the preview changes only the cells it
// must, nothing is presented between two waits, and a screen left alone waits
// without a deadline.
TEST_F(DisplayTest, KeysChangeOnlyTheirCellsAndIdleScreensBlock) {
  constexpr int64_t kPause = 1000;
  WriteFile("SHORT.TXT", "one\r\ntwo\r\n");
  DefaultSettingsDialog dialog(session);
  ModeMenu menu(session);
  FileViewer viewer(platform.screen, platform.input, platform.dos, session.windows);
  PrintSettings settings;
  settings.copies = 1;
  settings.outputPort = 1;
  settings.paperFeed = "C";
  const struct {
    const char* name;
    std::vector<int> keys;  // the last ends the screen
    // One entry fewer than keys, since no wait follows the last key. A moved bullet is 2 cells,
    // the old place and the new; 16 is what two buttons of eight cells give when the focus passes
    // between them.
    std::vector<int> changed;
    std::function<void()> run;
  } cases[] = {
      {"mode menu: bullet, bullet, zone, button focus",
       {key::kDown, key::kDown, key::kTab, key::kRight, key::kEsc},
       {2, 2, 0, 16},
       [&] {
         int mode = 0;
         menu.Run(Show::kShow, mode, "Will", "C:\\W.WIL", 23, 15);
       }},
      {"DEFAULT SETTINGS: into Copies, a digit, on to the paper feed",
       {key::kDown, '5', key::kTab, key::kEsc},
       {12, 1, 4},
       [&] {
         dialog.Run(Show::kShow, settings, 48, 15, 79);
         // The hide run pairs with the show run, so that the level is 0 when the loop checks it.
         dialog.Run(Show::kHide, settings, 0, 0, 0);
       }},
      {"preview of a short file: button focus twice, nothing to scroll",
       {key::kTab, key::kShiftTab, key::kDown, key::kPgDn, key::kEsc},
       {16, 16, 0, 0},
       [&] {
         platform.screen.Locate(1, 3);
         viewer.ViewFile("SHORT.TXT", 73, 19, 23, false, ViewAction::kOpenAndClose);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const int k : c.keys) script.Key(k, 0, kPause);
    // Clears what was recorded earlier, so that screen 0 is the first wait of this case.
    terminal.Reset();
    const int presentsBefore = script.PresentCount();
    const int64_t start = clock.NowMs();
    c.run();
    EXPECT_TRUE(script.ScriptEmpty());
    // With five keys the clock must move by exactly 5000 ms; any delay of the screen's own would
    // add to that.
    EXPECT_EQ(clock.NowMs(), start + kPause * static_cast<int64_t>(c.keys.size()));
    EXPECT_EQ(terminal.blocking, terminal.calls);
    EXPECT_EQ(terminal.calls, static_cast<int>(c.keys.size()));
    // At most one present for each wait, plus one for what is drawn after the last key.
    EXPECT_LE(script.PresentCount() - presentsBefore, terminal.calls + 1);
    // Must stop the test on a mismatch, because the loop below indexes changed by the number of
    // screens: five screens compare as four pairs, entries 0 to 3.
    ASSERT_EQ(terminal.screens.size(), c.keys.size());
    for (size_t k = 1; k < terminal.screens.size(); ++k) {
      EXPECT_EQ(ChangedCells(terminal.screens[k - 1], terminal.screens[k]), c.changed[k - 1])
          << "after key " << k;
    }
    EXPECT_EQ(session.windows.Level(), 0);
  }
}

}  // namespace
}  // namespace vd
