// The category and document menus, the mode selection and the exit confirmation.

#include <sys/stat.h>

#include "tests/menu/menu_fixture.h"

namespace vd {
namespace {

using MenusTest = MenuFixture;

// The keys go Down, Up, Down, Enter, so the bar visits both entries before the second is chosen
// and its number, 2, comes back. Saw searches the kept screens for states already passed, while
// Text reads the screen as the call left it.
TEST_F(MenusTest, CategoryMenuFollowsTheBarWithItsDescription) {
  WriteFile("GROUP0.MNU", Join(CategoryEntry("Wills"), CategoryEntry("Leases")));
  terminal.Key(key::kDown, 0, 10);
  terminal.Key(key::kUp);
  terminal.Key(key::kDown);
  terminal.Key(key::kEnter);
  EXPECT_EQ(menu->CategoryMenu(Show::kShow), 2);
  EXPECT_TRUE(Saw(7, 41, "Wills text 1" + std::string(21, ' ')));
  EXPECT_TRUE(Saw(20, 41, "Wills text 14"));
  EXPECT_TRUE(Saw(7, 41, "Leases text 1"));
  EXPECT_EQ(Text(7, 41, 13), "Leases text 1");
  EXPECT_TRUE(Saw(7, 4, "Wills "));
  EXPECT_EQ(Text(25, 1, 24), " \x18\x19=move selection bar  ");
  EXPECT_EQ(Text(25, 67, 14), "\xB3 Version 2.0 ");
  // Shown again without hiding: nothing happens; hidden: its windows close.
  EXPECT_EQ(menu->CategoryMenu(Show::kShow), 0);
  menu->CategoryMenu(Show::kHide);
  EXPECT_FALSE(program->windows.IsOpen(2));
  EXPECT_FALSE(program->windows.IsOpen(3));
  EXPECT_EQ(Text(25, 1, 80), std::string(80, ' '));
}

// The second pair of files has other titles, so lists kept from the first showing could not pass.
// Hiding comes first because a category menu that is still open returns 0 without running again.
TEST_F(MenusTest, MenuFilesAreReadAnewEachTimeAMenuIsShown) {
  WriteFile("GROUP0.MNU", CategoryEntry("Wills"));
  WriteFile("GROUP1.MNU", DocumentEntry("Codicil", "COD.", "*.COD"));
  terminal.Key(key::kEsc);
  terminal.Key(key::kEsc);
  EXPECT_EQ(menu->CategoryMenu(Show::kShow), 0);
  EXPECT_EQ(menu->DocumentMenu(1, Show::kShow), -1);
  menu->CategoryMenu(Show::kHide);
  menu->DocumentMenu(1, Show::kHide);
  WriteFile("GROUP0.MNU", CategoryEntry("Trusts"));
  WriteFile("GROUP1.MNU", DocumentEntry("Deed", "DEED.", "*.DED"));
  terminal.Key(key::kEsc);
  terminal.Key(key::kEsc);
  EXPECT_EQ(menu->CategoryMenu(Show::kShow), 0);
  EXPECT_TRUE(Saw(7, 4, "Trusts"));
  EXPECT_EQ(menu->DocumentMenu(1, Show::kShow), -1);
  EXPECT_TRUE(Saw(8, 4, "Deed"));
}

TEST_F(MenusTest, MouseMovesOfTheBarUpdateTheDescription) {
  WriteFile("GROUP0.MNU",
            Join(CategoryEntry("Wills"), CategoryEntry("Leases"), CategoryEntry("Trusts")));
  // The list starts on row 7, so row 9 holds the third entry. The click moves the bar without
  // choosing: the menu still waits for the Escape and returns 0, not 3.
  terminal.Click(9, 6);  // Trusts
  terminal.Key(key::kEsc);
  EXPECT_EQ(menu->CategoryMenu(Show::kShow), 0);
  EXPECT_TRUE(Saw(7, 41, "Trusts text 1"));
}

TEST_F(MenusTest, AMissingMenuFileIsNamedAndGivesAnEmptyMenu) {
  terminal.Key(key::kEnter);  // closes the message box
  terminal.Key(key::kEnter);  // nothing to choose
  terminal.Key(key::kEsc);
  EXPECT_EQ(menu->DocumentMenu(3, Show::kShow), -1);
  EXPECT_TRUE(SawSomewhere("Menu file GROUP3.MNU not found."));
  // The script is empty only if the second Enter left the menu open; otherwise the Escape would
  // still be waiting.
  EXPECT_TRUE(terminal.ScriptEmpty());
  EXPECT_EQ(terminal.BeepCount(), 1);
}

TEST_F(MenusTest, AnEmptyMenuFileIsNamedToo) {
  WriteFile("GROUP0.MNU", {});
  terminal.Key(key::kEnter);
  terminal.Key(key::kEsc);
  EXPECT_EQ(menu->CategoryMenu(Show::kShow), 0);
  // The message has 30 characters, so centring puts it at column (78 - 30) / 2 + 2 = 26.
  EXPECT_TRUE(Saw(13, 26, "Menu file GROUP0.MNU is empty."));
  // Nothing to choose: the right button leaves as Escape does, a left click not.
  menu->CategoryMenu(Show::kHide);
  // Showing the menu again after the hide reads the file anew and brings the message box back, so
  // this run needs an Enter of its own before the clicks.
  terminal.Key(key::kEnter);  // the message box
  terminal.Click(8, 5);
  terminal.Click(8, 5, button::kRight);
  EXPECT_EQ(menu->CategoryMenu(Show::kShow), 0);
  platform->input.TakeWaitingEvents();  // the release of the right button
  EXPECT_TRUE(terminal.ScriptEmpty());
}

// A menu file written by a host editor, with line feeds alone, reads as lines.
TEST_F(MenusTest, AMenuFileWithLineFeedsAloneListsItsEntries) {
  // WriteFile would end each line with a carriage return too, so the file is written by hand, in
  // binary mode to keep the line feeds bare.
  std::ofstream out(root / "GROUP0.MNU", std::ios::binary);
  for (const std::string& line : Join(CategoryEntry("Wills"), CategoryEntry("Leases")))
    out << line << "\n";
  // Closing flushes the stream; entries still in its buffer would be missing when the menu reads
  // the file.
  out.close();
  terminal.Key(key::kDown);
  terminal.Key(key::kEnter);
  EXPECT_EQ(menu->CategoryMenu(Show::kShow), 2);
  EXPECT_TRUE(Saw(7, 41, "Leases text 1"));
  EXPECT_FALSE(SawSomewhere("is empty"));
}

// A named pipe would block the open: it is refused as a file error, named.
TEST_F(MenusTest, AMenuFileThatIsNotAPlainFileIsRefusedAndNamed) {
  // ASSERT ends the test if the pipe cannot be made, since the menu would then report a missing
  // file instead.
  ASSERT_EQ(mkfifo((root / "GROUP0.MNU").c_str(), 0600), 0);
  terminal.Key(key::kEnter);  // the message box
  terminal.Key(key::kEnter);  // the box naming the file
  terminal.Key(key::kEsc);
  EXPECT_EQ(menu->CategoryMenu(Show::kShow), 0);
  EXPECT_TRUE(SawSomewhere("Unable to read menu file GROUP0.MNU. Path/File access error"));
  EXPECT_TRUE(SawSomewhere("GROUP0.MNU: not a plain file, or access denied"));
  EXPECT_TRUE(terminal.ScriptEmpty());
}

TEST_F(MenusTest, DocumentMenuShowsAtMostSixteenEntriesAndHandsOnTheChoice) {
  std::vector<std::string> lines;
  // Twenty entries go past the limit of sixteen. The blanks around the base name and file
  // specification must be gone later: "  DOC16.  " arrives in the program as "DOC16.".
  for (int i = 1; i <= 20; ++i) {
    const std::string n = std::to_string(i);
    lines = Join(lines, DocumentEntry("Doc " + n, "  DOC" + n + ".  ", " *.D" + n + " "));
  }
  WriteFile("GROUP2.MNU", lines);
  // End goes to the last entry shown, number 16 on row 8 + 15 = 23.
  terminal.Key(key::kEnd);
  terminal.Key(key::kEnter);
  terminal.Key(key::kEsc);  // mode selection
  EXPECT_EQ(menu->DocumentMenu(2, Show::kShow), -1);
  // The mode selection stood over the menu with its bar on the chosen entry.
  bool barUnderModeSelection = false;
  // Both conditions must hold on the same screen; separate calls of Saw and SawAttr could be met
  // by two different ones.
  for (const ScreenBuffer& shown : recorder.screens) {
    barUnderModeSelection |= RowText(shown, 9, 37, 6) == "Doc 16" &&
                             shown.at(23, 4).attr == program->colors[main_slot::kDocumentBar];
  }
  EXPECT_TRUE(barUnderModeSelection);
  EXPECT_TRUE(Saw(23, 4, "Doc 16"));
  EXPECT_TRUE(Saw(24, 2, "\xC0"));  // the list window ends on row 24
  EXPECT_FALSE(Saw(24, 4, "Doc 17"));
  EXPECT_EQ(program->documentTitle, "Doc 16");
  EXPECT_EQ(program->baseName, "DOC16.");
  EXPECT_EQ(program->fileSpec, "*.D16");
  // The titles stay in the list window after the menu is closed.
  EXPECT_EQ(Text(8, 4, 5), "Doc 1");
  menu->DocumentMenu(2, Show::kHide);
  EXPECT_FALSE(program->windows.IsOpen(4));
}

TEST_F(MenusTest, ModeSelectionKeysAndClicks) {
  // The modes follow the options from the top: 1 create, 2 revise, 3 print, and print also sets
  // modeFlag to 1. The text of the third option covers columns 24 to 53, so a click in column 54
  // misses it. On row 16, column 30 lies in OK and column 45 in Cancel.
  struct Case {
    const char* what;
    std::vector<InputEvent> events;
    int result, mode, modeFlag;
  } cases[] = {
      {"Escape cancels at once", {InputEvent::Key(key::kEsc)}, -1, 1, 0},
      {"Down wraps, Enter accepts",
       {InputEvent::Key(key::kUp), InputEvent::Key(key::kEnter)},
       1,
       3,
       1},
      {"revise", {InputEvent::Key(key::kDown), InputEvent::Key(key::kEnter)}, 1, 2, 0},
      {"Cancel focused by Tab and Right",
       {InputEvent::Key(key::kTab), InputEvent::Key(key::kRight), InputEvent::Key(key::kEnter)},
       -1,
       1,
       0},
      {"a click on an option only selects it",
       {InputEvent::Mouse(EventKind::kMousePress, button::kLeft, 13, 40),
        InputEvent::Mouse(EventKind::kMouseRelease, button::kLeft, 13, 40),
        InputEvent::Mouse(EventKind::kMousePress, button::kLeft, 16, 30),
        InputEvent::Mouse(EventKind::kMouseRelease, button::kLeft, 16, 30)},
       1,
       3,
       1},
      {"a click past an option's text does nothing",
       {InputEvent::Mouse(EventKind::kMousePress, button::kLeft, 13, 54),
        InputEvent::Mouse(EventKind::kMouseRelease, button::kLeft, 13, 54),
        InputEvent::Mouse(EventKind::kMousePress, button::kLeft, 16, 45),
        InputEvent::Mouse(EventKind::kMouseRelease, button::kLeft, 16, 45)},
       -1,
       1,
       0},
  };
  program->baseName = "WILL.";
  WriteKindFiles("WILL.");
  for (const Case& c : cases) {
    // The cases share one program and menu, so a 1 left by a print case is cleared here. The mode
    // needs no reset: Down gives 2 right after a case that ended on 3, so each selection starts at
    // the first option.
    program->modeFlag = 0;
    for (const InputEvent& e : c.events) terminal.Push(e);
    EXPECT_EQ(menu->SelectMode("  A Will  ", "*.WIL"), c.result) << c.what;
    EXPECT_EQ(menu->Mode(), c.mode) << c.what;
    EXPECT_EQ(program->modeFlag, c.modeFlag) << c.what;
    EXPECT_FALSE(program->windows.IsOpen(6)) << c.what;
  }
  EXPECT_TRUE(Saw(9, 37, "A Will"));
  EXPECT_TRUE(Saw(11, 24, "(\x07) Create a new document"));
  EXPECT_TRUE(Saw(13, 24, "(\x07) Print an existing document"));
}

TEST_F(MenusTest, TheModeSelectionOpensAsAWholeWindowWithItsStatusLine) {
  terminal.Key(key::kEsc);
  EXPECT_EQ(menu->SelectMode("  A Will  ", "*.WIL"), -1);
  // The first screen kept is the one before the Escape took effect, so it shows the window as it
  // opened.
  const ScreenBuffer& opened = recorder.screens.front();
  // A row of the window: its text from column 19, between the sides.
  const auto in = [](std::string text) {
    text.resize(41, ' ');
    return "\xB3" + text + "\xB3";
  };
  const std::string rule(41, '\xC4');
  const std::vector<std::string> chars = {
      "\xDA" + rule + "\xBF",
      in(std::string(18, ' ') + "A Will"),
      in(""),
      in("     (\x07) Create a new document"),
      in("     ( ) Revise an existing document"),
      in("     ( ) Print an existing document"),
      in(""),
      "\xC3" + rule + "\xB4",
      in("         <  OK  >       <Cancel>"),
      "\xC0" + rule + "\xD9",
  };
  std::vector<std::string> attrs(chars.size(), std::string(43, 'w'));
  // Index 8 is screen row 16 and offset 10 is column 28, where the eight characters of the OK
  // button begin.
  attrs[8].replace(10, 8, 8, 'f');  // OK, the focused button
  EXPECT_EQ(testing::Snapshot(opened, 8, 18, 17, 60),
            testing::SnapshotOf(chars, attrs,
                                {{'w', program->colors[main_slot::kModeWindow]},
                                 {'f', program->colors[main_slot::kModeButton]}}));
  EXPECT_EQ(testing::Snapshot(opened, 25, 1, 25, 80),
            testing::SnapshotOf({" \x18\x19=select mode  Enter=accept selection  Escape=main menu "
                                 "        \xB3 Version 2.0 "},
                                kStatusLineAttribute));
}

TEST_F(MenusTest, TheFocusedButtonCarriesTheCursor) {
  terminal.Key(key::kTab);    // to the buttons: OK
  terminal.Key(key::kRight);  // Cancel
  terminal.Key(key::kEnter);
  EXPECT_EQ(menu->SelectMode("A Will", "*.WIL"), -1);
  // The cursor stands on the dot of the first option, then on the first letter of each button's
  // label. OK's button starts in column 28, so its O is in 31; Cancel's starts in 43, so its C is
  // in 44.
  EXPECT_TRUE(SawCursor(11, 25));
  EXPECT_TRUE(SawCursor(16, 31));
  EXPECT_TRUE(SawCursor(16, 44));
  EXPECT_TRUE(SawAttr(16, 43, program->colors[main_slot::kModeButton]));

  terminal.Key(key::kTab);
  terminal.Key(key::kEnter);
  EXPECT_EQ(menu->ConfirmExit(), -1);
  EXPECT_TRUE(SawCursor(14, 32));
  EXPECT_TRUE(SawCursor(14, 44));
  EXPECT_TRUE(SawAttr(14, 43, program->colors[slot::kAlertButton]));
}

// Unlike in the mode selection, Escape does not close this box: it moves to the second button, and
// the Enter that follows gives -1.
TEST_F(MenusTest, ExitConfirmationEscapeOnlyMovesTheFocus) {
  terminal.Key(key::kEsc);
  terminal.Key(key::kEnter);
  EXPECT_EQ(menu->ConfirmExit(), -1);
  EXPECT_TRUE(Saw(11, 24, "Exit program and return to DOS?"));
  EXPECT_EQ(program->windows.Level(), 0);

  // Tab and Shift-Tab cancel out, so Enter takes the first button and gives 1. The focus therefore
  // starts there again, although the call before ended on the second button.
  terminal.Key(key::kTab);
  terminal.Key(key::kShiftTab);
  terminal.Key(key::kEnter);
  EXPECT_EQ(menu->ConfirmExit(), 1);
  // A click on a button answers at once, with no Enter after it.
  terminal.Click(14, 45);
  EXPECT_EQ(menu->ConfirmExit(), -1);
  terminal.Click(14, 29);
  EXPECT_EQ(menu->ConfirmExit(), 1);
}

}  // namespace
}  // namespace vd
