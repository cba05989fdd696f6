/*
 * Drives the three print dialogs with scripted keys and clicks on a headless terminal, then checks
 * the result code, the settings, the cursor and the recorded screens. The Run helpers queue the
 * whole script before the dialog starts, so a script must contain the event that ends the dialog
 * and one for each message box on the way. The dialogs change the fixture's settings in place, so
 * table tests put the sample back where a row depends on it. Other tests call the checks for
 * codes, file names and commands directly, or save the defaults.
 */
#include "document/display_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "common/valuefile.h"
#include "platform/process.h"
#include "tests/support/program_fixture.h"

namespace vd {
namespace {

using testing::AnyShowsSomewhere;
using testing::RowText;

// wordProcessorCommand is not set and so stays empty; tests below expect the empty string when a
// typed command is refused. The port is 1, LPT1, and the feed continuous, the starting point for
// the tests that step or toggle them.
PrintSettings Sample() {
  PrintSettings p;
  p.leftMargin = 10;
  p.rightMargin = 75;
  p.topMargin = 3;
  p.bottomMargin = 3;
  p.pageWidth = 85;
  p.pageLength = 66;
  p.copies = 1;
  p.paperFeed = "C";
  p.outputPort = 1;
  p.controlCodes = "27,15";
  p.baudIndex = 6;
  p.dataBitsCode = 2;
  p.stopBits = 1;
  p.parityIndex = 3;
  p.diskFormat = 1;
  p.diskFileName = "C:\\DOCS\\SMITH.TXT";
  return p;
}

using Script = std::function<void(HeadlessTerminal&)>;

class DialogTest : public testing::ProgramTest {
 protected:
  int RunDefaults(const Script& events) {
    events(script);
    DefaultSettingsDialog dialog(session);
    // 48, 15 and 79 are screen attributes: as the tests below see them, the window text, the
    // focused button and the message windows.
    const int result = dialog.Run(Show::kShow, settings, 48, 15, 79);
    // Run with kShow returns with its window still open, hence level 1. The second call, with
    // kHide, takes it down; without it the next run would start on top of this window.
    EXPECT_EQ(session.windows.Level(), 1);
    dialog.Run(Show::kHide, settings, 48, 15, 79);
    return result;
  }
  int RunPrint(const Script& events) {
    events(script);
    PrintDocumentDialog dialog(session);
    const int result = dialog.Run(Show::kShow, settings, 48, 15, 79);
    dialog.Run(Show::kHide, settings, 48, 15, 79);
    return result;
  }
  int RunDisk(const Script& events) {
    events(script);
    const int result = PrintToDiskDialog(session).Run(settings, 112, 15, 79);
    // This dialog closes its own window before Run returns, so there is no kHide call and the
    // level is back at 0.
    EXPECT_EQ(session.windows.Level(), 0);
    return result;
  }
  std::pair<int, int> CursorAtLastWait() const {
    return {AtLastWait().cursor.row, AtLastWait().cursor.col};
  }

  DocumentProgram session{platform};
  PrintSettings settings = Sample();
  HeadlessTerminal& script = terminal.headless;
};

// Each script runs from the opening focus and ends with Esc, so the cursor at
// the last wait shows where the focus went.
struct FocusCase {
  const char* name;
  std::vector<int> keys;
  int row, col;
};

void PushKeys(HeadlessTerminal& script, const std::vector<int>& keys) {
  for (int k : keys) script.Key(k);
}
void PushKeysThenEsc(HeadlessTerminal& script, const std::vector<int>& keys) {
  PushKeys(script, keys);
  script.Key(key::kEsc);
}

TEST_F(DialogTest, DefaultSettingsDrawsEveryValueAndOpensOnAccept) {
  settings.paperFeed = "M";
  settings.outputPort = 5;
  settings.wordProcessorCommand = "c:\\wp\\wp.exe";
  EXPECT_EQ(RunDefaults([](auto& s) { s.Key(key::kEsc); }), kDialogCancel);
  const ScreenBuffer& s = terminal.screens.front();
  // A row of the window: its text from column 5, between the sides.
  const auto in = [](std::string text) {
    // One blank and the text are filled up to 74 columns. With the two sides a row is 76 wide, the
    // width of columns 3 to 78 taken by the snapshot.
    text = " " + text;
    text.resize(74, ' ');
    return "\xB3" + text + "\xB3";
  };
  const std::string rule(74, '\xC4');
  const std::vector<std::string> chars = {
      "\xDA" + rule + "\xBF",
      in("                           DEFAULT SETTINGS"),
      in(""),
      in(" Number of copies.....:  1        Paper feed..: (\x07)Manual ( )Continuous"),
      in(""),
      in(" Print to.............: ( )LPT1 ( )LPT2 ( )LPT3 ( )COM1 (\x07)COM2 ( )DISK"),
      in(""),
      in(" Print control codes..: 27,15"),
      in(""),
      in(" Left Margin..........:  10                 Right Margin..........: 75"),
      in(""),
      in(" Top Margin...........:  3                  Bottom Margin.........: 3"),
      in(""),
      in(" Page Width...........:  85                 Page Length...........: 66"),
      in(""),
      in("If you have word processing software or other text editor you would like"),
      in("to access while using Verdano, enter the command to start the"),
      in("program below.  Please include the drive letter and path where it is"),
      in("installed (i.e. C:\\WP\\WP.EXE)."),
      in("   c:\\wp\\wp.exe"),
      "\xC3" + rule + "\xB4",
      in("              <Accept>      <Save defaults>      <Cancel>"),
      "\xC0" + rule + "\xD9",
  };
  std::vector<std::string> attrs(chars.size(), std::string(76, 'd'));
  // Index 21 is screen row 22, and offset 16 from column 3 is column 19, where the eight
  // characters of <Accept> begin. The cursor stands one cell further in, at column 20.
  attrs[21].replace(16, 8, 8, 'f');  // the focused button
  EXPECT_EQ(testing::Snapshot(s, 1, 3, 23, 78),
            testing::SnapshotOf(chars, attrs, {{'d', 0x30}, {'f', 0x0F}}));
  EXPECT_EQ(s.cursor.row, 22);
  EXPECT_EQ(s.cursor.col, 20);
  EXPECT_EQ(RowText(s, 25, 1, 56), " Tab=next setting  Enter=accept selection  Escape=cancel");
  EXPECT_EQ(platform.screen.TextAt(25, 1, 80), std::string(80, ' '));
  EXPECT_FALSE(platform.screen.CursorVisible());
}

TEST_F(DialogTest, DefaultSettingsFocusFollowsTheKeys) {
  // The cursor rests on the first letter of a button or in a value: Accept, Save defaults and
  // Cancel give columns 20, 34 and 55 of row 22, the continuous mark column 64 of row 4. Down
  // leaves the buttons for the first field and Up for the last. Shift-Tab from Copies returns to
  // the button that was left, here Save defaults, not to the first one.
  const FocusCase cases[] = {
      {"Tab to Save defaults", {key::kTab}, 22, 34},
      {"Tab to Cancel", {key::kTab, key::kTab}, 22, 55},
      {"Tab from Cancel to Copies", {key::kTab, key::kTab, key::kTab}, 4, 30},
      {"Shift-Tab from Accept to the command", {key::kShiftTab}, 20, 8},
      {"Right wraps to Accept", {key::kRight, key::kRight, key::kRight}, 22, 20},
      {"Left wraps to Cancel", {key::kLeft}, 22, 55},
      {"Down to Copies", {key::kDown}, 4, 30},
      {"Up to the command", {key::kUp}, 20, 8},
      {"Copies to paper feed", {key::kDown, key::kTab}, 4, 64},
      {"paper feed to port", {key::kDown, key::kTab, key::kEnter}, 6, 30},
      {"port to codes", {key::kDown, key::kTab, key::kEnter, key::kDown}, 8, 29},
      {"codes to left margin", {key::kDown, key::kTab, key::kTab, key::kTab, key::kTab}, 10, 30},
      {"back from Copies to the last button", {key::kTab, key::kDown, key::kShiftTab}, 22, 34},
      {"command to Accept", {key::kUp, key::kTab}, 22, 20},
      {"command back to page length", {key::kUp, key::kUp}, 14, 73},
      {"page length back to page width", {key::kUp, key::kUp, key::kShiftTab}, 14, 30},
      {"Enter on a button ends: none left", {key::kEnter}, 22, 20},
  };
  for (const FocusCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Enter on a button closes the dialog by itself, so this row gets no Esc, which would stay
    // unread in the script, and its cursor is not compared.
    if (c.keys == std::vector<int>{key::kEnter}) {
      EXPECT_EQ(RunDefaults([&](auto& s) { PushKeys(s, c.keys); }), kDialogAccept);
      continue;
    }
    const int result = RunDefaults([&](auto& s) { PushKeysThenEsc(s, c.keys); });
    EXPECT_EQ(result, kDialogCancel);
    EXPECT_EQ(CursorAtLastWait(), std::make_pair(c.row, c.col));
  }
}

TEST_F(DialogTest, ButtonsGiveTheirResults) {
  struct Case {
    const char* name;
    Script events;
    int result;
  };
  // The clicks test the edges: <Accept> covers columns 19 to 26, <Save defaults> 33 to 47 and
  // <Cancel> 54 to 61. So 47 is the last cell of one button, 54 the first of the next, and 30 lies
  // between two.
  const Case cases[] = {
      {"Enter on Save defaults",
       [](auto& s) {
         s.Key(key::kTab);
         s.Key(key::kEnter);
       },
       kDialogSaveDefaults},
      {"Esc on Accept", [](auto& s) { s.Key(key::kEsc); }, kDialogCancel},
      {"click on Save defaults", [](auto& s) { s.Click(22, 47); }, kDialogSaveDefaults},
      {"click on Cancel", [](auto& s) { s.Click(22, 54); }, kDialogCancel},
      {"click from an edited field",
       [](auto& s) {
         s.Key(key::kDown);
         s.Click(22, 19);
       },
       kDialogAccept},
      {"click beside the buttons, then Enter",
       [](auto& s) {
         s.Click(22, 30);
         s.Key(key::kEnter);
       },
       kDialogAccept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunDefaults(c.events), c.result);
    // An empty script shows that the dialog did not end before the last event.
    EXPECT_TRUE(script.ScriptEmpty());
  }
}

TEST_F(DialogTest, ValuesChangeInPlaceWhateverEndsTheDialog) {
  struct Case {
    const char* name;
    Script events;
    std::function<void(PrintSettings&)> expect;
  };
  // Down walks from Accept through Copies, feed, port and codes, so the fifth one reaches the left
  // margin. A click need not hit the mark itself: column 47 of row 6 is the closing bracket of
  // LPT3, column 53 of row 4 the opening one of Manual. Ports are numbered 1 to 6 and wrap, so
  // Left from LPT1 gives 6.
  const Case cases[] = {
      {"5 over the copies", [](auto& s) { s.Key(key::kDown), s.Type("5"), s.Key(key::kTab); },
       [](auto& p) { p.copies = 5; }},
      {"2.6 rounds up",
       [](auto& s) {
         s.Key(key::kDown), s.Key(key::kDown), s.Key(key::kDown), s.Key(key::kDown);
         s.Key(key::kDown), s.Type("2.6 "), s.Key(key::kTab);
       },
       [](auto& p) { p.leftMargin = 3; }},
      {"port stepped right, then Esc",
       [](auto& s) { s.Key(key::kDown), s.Key(key::kTab), s.Key(key::kTab), s.Key(key::kRight); },
       [](auto& p) { p.outputPort = 2; }},
      {"port stepped left wraps to DISK",
       [](auto& s) { s.Key(key::kDown), s.Key(key::kTab), s.Key(key::kTab), s.Key(key::kLeft); },
       [](auto& p) { p.outputPort = 6; }},
      {"feed toggled", [](auto& s) { s.Key(key::kDown), s.Key(key::kTab), s.Key(key::kLeft); },
       [](auto& p) { p.paperFeed = "M"; }},
      {"port and feed by click",
       [](auto& s) {
         s.Click(6, 47);
         s.Click(4, 53);
       },
       [](auto& p) {
         p.outputPort = 3;
         p.paperFeed = "M";
       }},
      {"codes normalised on leaving",
       [](auto& s) {
         s.Click(8, 29);
         s.Type("027 15/7  ");
         s.Key(key::kTab);
       },
       [](auto& p) { p.controlCodes = "27,15,7"; }},
      {"codes typed, then Esc puts back the opening value",
       [](auto& s) {
         s.Click(8, 29);
         s.Type("9,9");
         s.Key(key::kTab);
         s.Key(key::kShiftTab);
         s.Type("1");
       },
       [](auto&) {}},
      {"an empty command is accepted",
       [](auto& s) {
         s.Key(key::kUp);
         s.Key(key::kTab);
       },
       [](auto&) {}},
      {"a number being typed is dropped by Esc",
       [](auto& s) {
         s.Key(key::kDown);
         s.Type("7");
       },
       [](auto&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from the sample, and expect changes a second copy of it; a row with an empty
    // expect demands that nothing changed.
    settings = Sample();
    PrintSettings expected = Sample();
    c.expect(expected);
    RunDefaults([&](auto& s) {
      c.events(s);
      s.Key(key::kEsc);
    });
    // Comparing both as configuration text covers the fifteen printer values at once and prints
    // them on failure. The disk format and disk file name are not part of that text.
    EXPECT_EQ(FormatConfig({0, 0, "", "", settings}), FormatConfig({0, 0, "", "", expected}));
    EXPECT_TRUE(script.ScriptEmpty());
  }
}

// Out of range, leaving forwards: the field's message one row below at column
// 6 or 14; Copies becomes 1, another field keeps its value; the focus stays.
TEST_F(DialogTest, RangeErrorsShowTheFieldsMessageAndKeepTheFocus) {
  struct Case {
    const char* name;
    std::vector<int> toField;
    const char* typed;
    int messageRow, messageCol;
    const char* message;
    int fieldRow, fieldCol;
  };
  const Case cases[] = {
      {"copies",
       {key::kDown},
       "150",
       5,
       6,
       "Number out of range. Please enter a number between 1 and 99.",
       4,
       30},
      {"right margin",
       {key::kDown, key::kTab, key::kTab, key::kTab, key::kTab, key::kTab},
       "49",
       11,
       14,
       "Number out of range. Please enter a number between 50 and 250.",
       10,
       73},
      {"page length",
       {key::kUp, key::kUp},
       "300",
       15,
       14,
       "Number out of range. Please enter a number between 10 and 250.",
       14,
       73},
      {"top margin",
       {key::kDown, key::kTab, key::kTab, key::kTab, key::kTab, key::kTab, key::kTab},
       "26",
       13,
       6,
       "Number out of range. Please enter a number between 0 and 25.",
       12,
       30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings = Sample();
    // 4 differs from 1, so the reset of Copies can be told from a value left alone.
    settings.copies = 4;
    terminal.screens.clear();
    RunDefaults([&](auto& s) {
      PushKeys(s, c.toField);
      s.Type(c.typed);
      s.Key(key::kTab);
      s.Key(key::kEnter);  // the message box
      s.Key(key::kEsc);
    });
    const std::string message = c.message;
    bool shown = false;
    // The box has closed by the time Run returns, so the recorded screens are searched. Its text
    // starts one row down and two columns in from its corner: for Copies the corner is (5, 6) and
    // the text is at (6, 8).
    for (const ScreenBuffer& s : terminal.screens) {
      shown = shown || RowText(s, c.messageRow + 1, c.messageCol + 2,
                               static_cast<int>(message.size())) == message;
    }
    EXPECT_TRUE(shown);
    EXPECT_EQ(CursorAtLastWait(), std::make_pair(c.fieldRow, c.fieldCol));
    PrintSettings expected = Sample();
    expected.copies = c.messageRow == 5 ? 1 : 4;
    EXPECT_EQ(FormatConfig({0, 0, "", "", settings}), FormatConfig({0, 0, "", "", expected}));
  }
}

TEST_F(DialogTest, LeavingBackwardsOutOfRangeOnlyBeeps) {
  const int beeps = script.BeepCount();
  RunDefaults([](auto& s) {
    s.Key(key::kDown);
    s.Type("0");
    s.Key(key::kShiftTab);
    s.Key(key::kEsc);
  });
  EXPECT_EQ(script.BeepCount(), beeps + 1);
  // The 0 is not stored and the focus does not move. Unlike leaving forwards, no message box
  // opens, so the script has no key for one.
  EXPECT_EQ(settings.copies, 1);
  EXPECT_EQ(CursorAtLastWait(), std::make_pair(4, 30));
}

// Values from VERDANO.CFG outside the ranges open without harm and can be put right.
TEST_F(DialogTest, OutOfRangeSettingsOpenAndCanBePutRight) {
  settings.copies = 0;
  settings.leftMargin = 32767;
  settings.outputPort = 9;
  settings.paperFeed = "X";
  // Sixty sevens form a single number far above 255 and longer than the field, which shows the
  // first 46 and a blank.
  settings.controlCodes = std::string(60, '7');
  RunDefaults([](auto& s) {
    s.Key(key::kDown);
    s.Key(key::kTab);  // 0 copies: the message, then 1
    s.Key(key::kEnter);
    s.Key(key::kTab);
    s.Key(key::kRight);  // continuous to manual
    s.Key(key::kTab);
    s.Key(key::kRight);  // port 9 steps round to 1
    s.Key(key::kTab);
    s.Key(key::kTab);  // codes unchanged: the whole value is checked
    s.Key(key::kEnter);
    s.Key(key::kEnd);
    s.Key(key::kBackspace);
    s.Type("12");
    s.Key(key::kTab);  // still too long: the window again
    s.Key(key::kEnter);
    s.Key(key::kEsc);
  });
  const ScreenBuffer& opened = terminal.screens.front();
  // Four cells of the left margin show 3276, while the setting keeps 32767, because the script
  // does not visit that field.
  EXPECT_EQ(RowText(opened, 10, 29, 4), "3276");
  EXPECT_EQ(RowText(opened, 8, 29, 47), std::string(46, '7') + " ");
  EXPECT_EQ(settings.copies, 1);
  EXPECT_EQ(settings.paperFeed, "M");
  EXPECT_EQ(settings.outputPort, 1);
  EXPECT_EQ(settings.controlCodes, std::string(60, '7'));  // refused: kept whole
  EXPECT_EQ(settings.leftMargin, 32767);
}

TEST_F(DialogTest, TextChecksShowTheirWindowsAndKeepTheFocus) {
  WriteFile("WP.EXE", "");
  struct Case {
    const char* name;
    std::vector<int> toField;
    const char* typed;
    int row, col;
    const char* line;
  };
  const Case cases[] = {
      {"a code above 255",
       {key::kDown, key::kTab, key::kTab, key::kTab},
       "27,256",
       10,
       8,
       "Invalid code format.  Codes must be entered as sets"},
      {"a command that names no file",
       {key::kUp},
       "C:\\NONE.EXE",
       18,
       8,
       "Invalid path/filename. Please retype your entry."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings = Sample();
    terminal.screens.clear();
    RunDefaults([&](auto& s) {
      PushKeys(s, c.toField);
      s.Type(c.typed);
      s.Key(key::kTab);
      s.Key('x');  // closes the window
      s.Key(key::kEsc);
    });
    const std::string line = c.line;
    // The last screen is the one after x closed the window, so the one before it shows the window.
    const ScreenBuffer& window = terminal.screens[terminal.screens.size() - 2];
    EXPECT_EQ(RowText(window, c.row, c.col, static_cast<int>(line.size())), line);
    EXPECT_EQ(window.at(c.row, c.col).attr, 79);
    // The window of a codes error is looked for at row 10 and that of a command error at row 18,
    // so this row number tells which field, on row 8 or row 20, must have the cursor.
    EXPECT_EQ(AtLastWait().cursor.row, c.row == 10 ? 8 : 20);  // back in the field
    EXPECT_EQ(settings.controlCodes, "27,15");
    EXPECT_EQ(settings.wordProcessorCommand, "");
  }
  RunDefaults([](auto& s) {
    s.Key(key::kUp);
    s.Type("c:\\wp.exe");
    s.Key(key::kTab);
    s.Key(key::kEsc);
  });
  EXPECT_EQ(settings.wordProcessorCommand, "c:\\wp.exe");  // as typed
}

// The command is started as a program and its arguments, so the dialog looks
// for the program part only, as "Shell to word processor" does.
TEST_F(DialogTest, TheWordProcessorCommandIsCheckedByItsProgram) {
  WriteFile("WP.EXE", "");
  // The first word is the program and has to exist; the rest is not checked. So C:\NONE.EXE is
  // refused although C:\WP.EXE follows it, /bin because it is a directory, and W?.EXE because of
  // its wildcard. Blanks around the command are dropped, while the words keep their case. The sh
  // rows need a host with a shell on PATH and in /bin.
  const struct {
    const char* typed;
    const char* stored;  // nullptr: refused
  } cases[] = {
      {"c:\\wp.exe /r c:\\docs\\smith.txt", "c:\\wp.exe /r c:\\docs\\smith.txt"},
      {"  C:\\WP.EXE  ", "C:\\WP.EXE"},
      {"C:\\NONE.EXE C:\\WP.EXE", nullptr},
      // A host command, by its path or on PATH, with its arguments as typed.
      {"sh Munoz.txt", "sh Munoz.txt"},
      {"/bin/sh -c Munoz", "/bin/sh -c Munoz"},
      {"no-such-editor-here Munoz.txt", nullptr},
      {"/bin Munoz.txt", nullptr},
      {"C:\\W?.EXE -x", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    settings = Sample();
    terminal.screens.clear();
    RunDefaults([&](auto& s) {
      s.Key(key::kUp);
      s.Type(c.typed);
      s.Key(key::kTab);
      s.Key('x');  // closes the error window, if any
      s.Key(key::kEsc);
    });
    EXPECT_EQ(AnyShowsSomewhere(terminal.screens, "Invalid path/filename."), c.stored == nullptr);
    EXPECT_EQ(settings.wordProcessorCommand, c.stored ? c.stored : "");
  }
  // Several blanks separate two words like one, and the drive path is turned into the host path,
  // which is what a process can be started with.
  ASSERT_TRUE(WordProcessorArguments(platform.dos, "C:\\WP.EXE  /r  a"));
  EXPECT_EQ(*WordProcessorArguments(platform.dos, "C:\\WP.EXE  /r  a"),
            (std::vector<std::string>{(Dir() / "WP.EXE").string(), "/r", "a"}));
  EXPECT_FALSE(WordProcessorArguments(platform.dos, "   "));
  const std::optional<std::string> sh = FindHostProgram("sh");
  ASSERT_TRUE(sh);
  // Quotes have no meaning to the splitting: 'a b' becomes the two arguments 'a and b'.
  EXPECT_EQ(*WordProcessorArguments(platform.dos, "sh -c 'a b'"),
            (std::vector<std::string>{*sh, "-c", "'a", "b'"}));
}

TEST_F(DialogTest, ControlCodesAreCheckedAndNormalised) {
  // Blank, comma and slash separate codes and are dropped at both ends, so separators alone give
  // an empty list. The slash and blank together in 27/ 15 are refused. A code runs from 1 to 255,
  // leading zeros go, and a very long number must be refused, not overflow into the range. The
  // final row shows that the length of the list is limited too.
  const std::pair<const char*, const char*> cases[] = {
      {"27,15", "27,15"},
      {"27 15", "27,15"},
      {"027 15/7", "27,15,7"},
      {" ,/27,15, ", "27,15"},
      {" , ,", ""},
      {"", ""},
      {"255", "255"},
      {"27/ 15", nullptr},
      {"27,256", nullptr},
      {"27,A", nullptr},
      {"0", nullptr},
      {"99999999999999", nullptr},
      {"1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1",
       "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1"},
      {"1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1", nullptr},
  };
  for (const auto& [typed, normal] : cases) {
    SCOPED_TRACE(typed);
    std::string codes = typed;
    EXPECT_EQ(CheckControlCodes(codes), normal ? 0 : -1);
    // On refusal the text has to stay as typed, so that the user can correct it.
    EXPECT_EQ(codes, normal ? normal : typed);
  }
}

TEST_F(DialogTest, OutputFileNamesAreCheckedAndCompleted) {
  std::filesystem::create_directories(Dir() / "OUT");
  std::filesystem::create_directories(Dir() / "OUT.TXT");
  struct Case {
    const char* typed;
    int code;
    const char* result;  // the full name, or the message
  };
  // Without a drive, C: is put in front, and a name without an extension gets a closing dot, so
  // LETTER becomes C:LETTER. with the dot. Eleven characters pass as a directory name and twelve
  // do not. Code 1 is for the path, 2 for the form of the name, and 5 for a name that belongs to
  // an existing directory.
  const Case cases[] = {
      {"LETTER", 0, "C:LETTER."},
      {"LETTER.TXT", 0, "C:LETTER.TXT"},
      {"\\DOCUMENTS12\\A.TXT", 0, "C:\\DOCUMENTS12\\A.TXT"},
      {"D:\\X\\Y\\Z.DOC", 0, "D:\\X\\Y\\Z.DOC"},
      {"\\A.", 0, "C:\\A."},
      {"\\DOCUMENTS123\\A.TXT", 1, "Invalid pathname."},
      {"\\\\A.TXT", 1, "Invalid pathname."},
      {"A", 2, "Invalid filename."},
      {"A.B.C", 2, "Invalid filename."},
      {"A.TEXT", 2, "Invalid filename."},
      {"\\ABCDEFGHIJKLM", 2, "Invalid filename."},
      {"C:\\", 2, "Invalid filename."},
      {"OUT", 5, "Invalid filename."},
      {"\\OUT.TXT", 5, "Invalid filename."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string name = c.typed, message;
    EXPECT_EQ(CheckOutputFileName(platform.dos, name, message), c.code);
    EXPECT_EQ(c.code == 0 ? name : message, c.result);
    if (c.code != 0) {
      EXPECT_EQ(name, c.typed);
    }
  }
}

TEST_F(DialogTest, SaveDefaultsRewritesTheFileKeepingTheFirstFourFields) {
  const std::string head = " 1 \r\n-1 \r\nC:\\VD\\DATA\\\r\nC:\\VD\\HELP\\\r\n";
  ProgramConfig old;
  old.installType = 1;
  old.displayType = -1;
  old.dataPath = "C:\\VD\\DATA\\";
  old.helpPath = "C:\\VD\\HELP\\";
  old.print = Sample();
  WriteFile("VERDANO.CFG", FormatConfig(old));
  // Makes sure that head is how the file begins; otherwise the comparison after saving could fail
  // for another reason.
  ASSERT_EQ(ReadFile("VERDANO.CFG").substr(0, head.size()), head);
  int error = 0;
  ASSERT_EQ(ReadConfigFile(platform.dos, kAllConfigFields, session.config, error),
            LoadFailure::kNone);
  session.config.print.copies = 3;
  session.config.print.controlCodes = "27,69";
  // SaveDefaults gives false here and also after the failed write below, so the outcome has to be
  // read from the file and the screen.
  EXPECT_FALSE(SaveDefaults(session));
  // The seventh printer value is the new copies count, 3. The codes are quoted because of their
  // comma, and the empty command is written as two quotes.
  EXPECT_EQ(ReadFile("VERDANO.CFG"),
            head +
                " 10 \r\n 75 \r\n 3 \r\n 3 \r\n 85 \r\n 66 \r\n 3 \r\nC\r\n 1 \r\n\"27,69\"\r\n 6 "
                "\r\n 2 \r\n 1 \r\n 3 \r\n\"\"\r\n");
  EXPECT_EQ(session.windows.Level(), 0);

  // A directory in the way: the write fails, leaves it as it was and the message shows.
  std::filesystem::create_directories(Dir() / "SUB" / "VERDANO.CFG");
  // The configuration file is looked for in the current directory, so after this change it means
  // SUB\VERDANO.CFG, which is a directory and cannot be replaced by a file.
  ASSERT_TRUE(platform.dos.ChangeDirectory("SUB"));
  // Queued before the call, since the message box waits for its key inside SaveDefaults.
  script.Key(key::kEnter);
  EXPECT_FALSE(SaveDefaults(session));
  EXPECT_TRUE(std::filesystem::is_directory(Dir() / "SUB" / "VERDANO.CFG"));
  EXPECT_TRUE(std::filesystem::is_empty(Dir() / "SUB" / "VERDANO.CFG"));
  EXPECT_NE(RowText(AtLastWait(), 13, 1, 80).find("Unable to save configuration file. "),
            std::string::npos);
  EXPECT_TRUE(script.ScriptEmpty());
}

TEST_F(DialogTest, PrintDocumentFocusAndResults) {
  // <Print> takes columns 28 to 34 of row 18 and <Cancel> 44 to 51, with the cursor on the first
  // letter, 29 or 45. With two buttons, Right pressed twice comes back to Print. The fields sit on
  // rows 11, 13 and 15.
  const FocusCase cases[] = {
      {"Tab to Cancel", {key::kTab}, 18, 45},
      {"Tab from Cancel to Copies", {key::kTab, key::kTab}, 11, 30},
      {"Shift-Tab from Print to the codes", {key::kShiftTab}, 15, 29},
      {"Up from Cancel to the codes", {key::kRight, key::kUp}, 15, 29},
      {"Down from Cancel to Copies", {key::kLeft, key::kDown}, 11, 30},
      {"Right and Right back to Print", {key::kRight, key::kRight}, 18, 29},
      {"codes to Print", {key::kShiftTab, key::kDown}, 18, 29},
      {"Copies to feed to port", {key::kDown, key::kTab, key::kTab}, 13, 30},
  };
  for (const FocusCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunPrint([&](auto& s) { PushKeysThenEsc(s, c.keys); }), kDialogCancel);
    EXPECT_EQ(CursorAtLastWait(), std::make_pair(c.row, c.col));
  }
  const ScreenBuffer& s = terminal.screens.front();
  EXPECT_EQ(RowText(s, 9, 33, 14), "PRINT DOCUMENT");
  EXPECT_EQ(RowText(s, 13, 6, 70),
            "Print to.............: (\x07)LPT1 ( )LPT2 ( )LPT3 ( )COM1 ( )COM2 ( )DISK");
  EXPECT_EQ(RowText(s, 18, 28, 24), "<Print>         <Cancel>");

  EXPECT_EQ(RunPrint([](auto& in) { in.Key(key::kEnter); }), kDialogPrint);
  EXPECT_EQ(RunPrint([](auto& in) { in.Key(key::kTab), in.Key(key::kEnter); }), kDialogCancel);
  EXPECT_EQ(RunPrint([](auto& in) { in.Click(18, 34); }), kDialogPrint);
  EXPECT_EQ(RunPrint([](auto& in) {
              in.Click(13, 69);
              in.Click(18, 51);
            }),
            kDialogCancel);
  // Column 69 is the opening bracket of DISK, port 6. The choice stands although the dialog was
  // cancelled, since the settings change in place.
  EXPECT_EQ(settings.outputPort, 6);

  // The copies message at row 12, column 6; the code window from row 16.
  terminal.screens.clear();
  RunPrint([](auto& in) {
    in.Key(key::kDown);
    in.Type("0");
    in.Key(key::kTab);
    in.Key(key::kEnter);
    in.Key(key::kShiftTab);
    in.Type("x");
    in.Key(key::kTab);
    in.Key('x');
    in.Key(key::kEsc);
  });
  bool copiesMessage = false, codeWindow = false;
  for (const ScreenBuffer& w : terminal.screens) {
    copiesMessage = copiesMessage || RowText(w, 13, 8, 20) == "Number out of range.";
    codeWindow = codeWindow || RowText(w, 17, 8, 20) == "Invalid code format.";
  }
  EXPECT_TRUE(copiesMessage);
  EXPECT_FALSE(codeWindow);  // "x" is no digit: the field took nothing
}

TEST_F(DialogTest, PrintToDiskChecksTheName) {
  struct Case {
    const char* name;
    Script events;
    int result;
    const char* fileName;
    const char* problem;  // shown at some wait, or null
  };
  // Alt-C empties the name field. A typed name comes back in capitals, so letter gives C:LETTER.
  // with its dot. A refused name does not reach the settings, which keep the opening one. A
  // problem box takes one key of the script before the Esc that ends the dialog.
  const Case cases[] = {
      {"Print with the opening name", [](auto& in) { in.Key(key::kEnter); }, kDialogPrint,
       "C:\\DOCS\\SMITH.TXT", nullptr},
      {"a name without drive is completed",
       [](auto& in) {
         in.Key(key::kShiftTab);
         in.Key(key::kAltC);
         in.Type("letter");
         in.Key(key::kTab);
         in.Key(key::kEnter);
       },
       kDialogPrint, "C:LETTER.", nullptr},
      {"an invalid name keeps the focus",
       [](auto& in) {
         in.Key(key::kUp);
         in.Key(key::kAltC);
         in.Type("\\DOCUMENTS123\\A.TXT");
         in.Key(key::kTab);
         in.Key(key::kEnter);  // the problem box
         in.Key(key::kEsc);
       },
       kDialogCancel, "C:\\DOCS\\SMITH.TXT", "PROBLEM: Invalid pathname."},
      {"an empty name is required on Print",
       [](auto& in) {
         in.Key(key::kUp);
         in.Key(key::kAltC);
         in.Key(key::kTab);
         in.Key(key::kEnter);
         in.Key('x');  // the problem box
         in.Key(key::kEsc);
       },
       kDialogCancel, "C:\\DOCS\\SMITH.TXT", "PROBLEM: A filename is required."},
      {"a name left by a click is checked on Print",
       [](auto& in) {
         in.Key(key::kUp);
         in.Key(key::kAltC);
         in.Type("A.B.C");
         in.Click(17, 30);
         in.Key(key::kEnter);  // the problem box
         in.Key(key::kEsc);
       },
       kDialogCancel, "C:\\DOCS\\SMITH.TXT", "PROBLEM: Invalid filename."},
      {"format by key and click",
       [](auto& in) {
         in.Key(key::kDown);
         in.Key(key::kRight);
         in.Key(key::kTab);
         in.Key(key::kTab);
         in.Key(key::kEnter);
       },
       kDialogPrint, "C:\\DOCS\\SMITH.TXT", nullptr},
      {"Cancel by click", [](auto& in) { in.Click(17, 44); }, kDialogCancel, "C:\\DOCS\\SMITH.TXT",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings = Sample();
    terminal.screens.clear();
    EXPECT_EQ(RunDisk(c.events), c.result);
    EXPECT_EQ(settings.diskFileName, c.fileName);
    bool shown = false;
    if (c.problem) {
      const std::string problem = c.problem;
      // The box is as wide as the message without the 9 characters of its PROBLEM prefix, plus 13,
      // but at least 30, and centred on column 40. "Invalid pathname." has 17 characters, giving
      // width 30, left side 25 and text at column 28; "A filename is required." has 23, giving 36,
      // 22 and 25.
      const int width = std::max(static_cast<int>(problem.size()) - 9 + 13, 30);
      const int left = 40 - width / 2;
      for (const ScreenBuffer& w : terminal.screens) {
        shown = shown ||
                (RowText(w, 9, left + 3, static_cast<int>(problem.size())) == problem &&
                 RowText(w, 10, 27, 26) == "Please re-type your entry." && w.at(12, 36).attr == 15);
      }
      EXPECT_TRUE(shown);
      EXPECT_EQ(AtLastWait().cursor.row, 14);  // the name has the focus again
    }
  }
  EXPECT_EQ(settings.diskFormat, 1);
  settings = Sample();
  RunDisk([](auto& s) {
    s.Click(12, 47);  // the first cell of the second format
    s.Click(17, 28);
  });
  EXPECT_EQ(settings.diskFormat, 2);
  // The screens were last cleared before the final row of the table, so the first one is that
  // row's opening picture with the sample's values, not the one after the clicks above.
  const ScreenBuffer& s = terminal.screens.front();
  EXPECT_EQ(RowText(s, 10, 30, 22), "PRINT DOCUMENT TO DISK");
  EXPECT_EQ(RowText(s, 12, 5, 72),
            "Format..: (\x07)Standard ASCII (with CR/LF)  ( )Document ASCII (generic WP)");
  EXPECT_EQ(RowText(s, 14, 5, 28), "Filename: C:\\DOCS\\SMITH.TXT ");
  EXPECT_EQ(RowText(s, 17, 28, 24), "<Print>         <Cancel>");
  EXPECT_EQ(s.at(17, 28).attr, 15);
}

// An existing file is replaced only after Yes to the question, whose safe
// answer comes first with the focus; No gives the name back to be changed.
TEST_F(DialogTest, PrintToDiskAsksBeforeReplacingAFile) {
  std::filesystem::create_directory(Dir() / "DOCS");
  WriteFile("DOCS/SMITH.TXT", "the lease");
  // The first Enter presses Print and brings up the question; the next event answers it or moves
  // to Yes. After No the dialog goes on and needs an Esc of its own, which is why both No rows end
  // with one.
  const struct {
    const char* name;
    Script events;
    int result;
  } cases[] = {
      {"Enter answers No",
       [](auto& in) {
         in.Key(key::kEnter);
         in.Key(key::kEnter);
         in.Key(key::kEsc);
       },
       kDialogCancel},
      {"Esc answers No",
       [](auto& in) {
         in.Key(key::kEnter);
         in.Key(key::kEsc);
         in.Key(key::kEsc);
       },
       kDialogCancel},
      {"Yes by key",
       [](auto& in) {
         in.Key(key::kEnter);
         in.Key(key::kRight);
         in.Key(key::kEnter);
       },
       kDialogPrint},
      {"Yes by click",
       [](auto& in) {
         in.Key(key::kEnter);
         in.Click(12, 45);
       },
       kDialogPrint},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settings = Sample();
    terminal.screens.clear();
    EXPECT_EQ(RunDisk(c.events), c.result);
    bool asked = false;
    for (const ScreenBuffer& w : terminal.screens) {
      // The No button fills columns 30 to 37 and the Yes button 43 to 50. Attribute 15 on the
      // first and 79 on the second means that No has the focus; the click at column 45 lands on
      // Yes.
      asked = asked || (RowText(w, 9, 25, 24) == "File exists. Replace it?" &&
                        RowText(w, 12, 30, 21) == "<  No  >     < Yes  >" &&
                        w.at(12, 30).attr == 15 && w.at(12, 43).attr == 79);
    }
    EXPECT_TRUE(asked);
    if (c.result == kDialogCancel) {
      // After No the name had the focus again until Esc.
      EXPECT_FALSE(AnyShowsSomewhere({terminal.screens.back()}, "File exists."));
    }
  }
  // A name the print run refuses anyway is not asked about; a new one neither.
  PrintToDiskDialog dialog(session);
  // The predicate tells the dialog which names will be refused later. For such a name it does not
  // matter that the file exists, so one Enter ends the dialog with Print and no answer is queued.
  dialog.SetRefusedNames([](std::string_view name) { return name == "C:\\DOCS\\SMITH.TXT"; });
  terminal.screens.clear();
  script.Key(key::kEnter);
  EXPECT_EQ(dialog.Run(settings, 112, 15, 79), kDialogPrint);
  EXPECT_FALSE(AnyShowsSomewhere(terminal.screens, "File exists."));
  settings.diskFileName = "C:\\DOCS\\NEW.TXT";
  terminal.screens.clear();
  script.Key(key::kEnter);
  EXPECT_EQ(PrintToDiskDialog(session).Run(settings, 112, 15, 79), kDialogPrint);
  EXPECT_FALSE(AnyShowsSomewhere(terminal.screens, "File exists."));
}

}  // namespace
}  // namespace vd
