#include "document/verdano3.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "common/answerset.h"
#include "common/menufile.h"
#include "document/modemenu.h"
#include "tests/document/fixture.h"
#include "tests/support/faulty_host_fs.h"
#include "tests/support/program_fixture.h"

namespace vd {
namespace {

using testing::AnyShows;
using testing::AnyShowsSomewhere;
using testing::RowText;

// Keys the program reads only once it waits: a small delay keeps them away
// from the polls of the loading and the print run, which drop what they find.
constexpr int64_t kLater = 1;
// Past the end of a print run of a few pages (a second's pause after each).
constexpr int64_t kAfterPrint = 60000;

PrintSettings Settings(int port) {
  PrintSettings p = testing::DiskPrint(5, 60, 1, 2, 12);
  p.pageWidth = 80;
  p.paperFeed = "C";
  p.outputPort = port;
  p.controlCodes = "27,69";
  p.baudIndex = 8;
  p.dataBitsCode = 2;
  p.stopBits = 1;
  p.parityIndex = 3;
  return p;
}

class PrintMenuFlowTest : public testing::ProgramTest {
 protected:
  PrintMenuFlowTest() {
    terminal.keep = testing::RecordingTerminal::Keep::kChanged;
    doc.documentFile = "C:\\SMITH.WIL";
    doc.answers = {"Mary Smith"};
    doc.header = "Will of [1]";
    for (int i = 1; i <= 30; ++i) {
      doc.segments.push_back({"Paragraph " + std::to_string(i) + " of the will of [1].\r", {}});
    }
    session.vars.documentTitle = "  Last Will  ";
    session.vars.documentFile = doc.documentFile;
    session.config.print = Settings(1);
    session.colors = DocumentColorScheme(1);
  }

  // The document's files on drive C:.
  void WriteDocument() {
    doc.WriteToDrive([this](const std::string& relative, const std::string& bytes) {
      std::filesystem::create_directories((Dir() / relative).parent_path());
      WriteFile(relative, bytes);
    });
  }

  ProgramExit RunFlow() {
    WriteDocument();
    DocumentFlow flow(session, starter, devices);
    if (std::optional<ProgramExit> exit = flow.Prepare()) return *exit;
    EXPECT_TRUE(Exists("SMITH.WIT"));
    return flow.Run();
  }
  void Key(int code, int64_t delay = 0) { terminal.headless.Key(code, 0, delay); }
  // Leaves from the menu through the exit confirmation.
  void KeysToLeave(int64_t delay = 0) {
    Key(key::kEsc, delay);
    Key(key::kEnter);
  }
  // Write document, Print, OK in the message box that refuses it, then leave.
  void KeysForARefusedWrite() {
    Key(key::kDown, kLater);
    Key(key::kEnter);
    Key(key::kEnter);
    Key(key::kEnter, kAfterPrint);  // the message box
    KeysToLeave();
  }
  // Write document, Print, then half a second later a click on <Cancel> or
  // the key.
  void KeysToPrintThenCancel(bool click, int code) {
    Key(key::kDown, kLater);
    Key(key::kEnter);
    Key(key::kEnter);
    if (click) {
      terminal.headless.Press(16, 40, button::kLeft, 500);
      terminal.headless.Release(16, 40);
    } else {
      Key(code, 500);
    }
  }
  // Write document to disk under `name`, OK in the message box that refuses it,
  // then leave.
  void KeysForADiskFileNamed(const std::string& name) {
    session.config.print = Settings(6);
    Key(key::kDown, kLater);
    Key(key::kEnter);
    Key(key::kEnter);     // PRINT DOCUMENT
    Key(key::kShiftTab);  // PRINT DOCUMENT TO DISK: the file name
    Key(key::kAltC);
    terminal.headless.Type(name);
    Key(key::kTab);
    Key(key::kEnter);
    Key(key::kEnter);  // the message box
    KeysToLeave();
  }
  bool MenuShown() const { return AnyShows(terminal.screens, 11, 28, "(\x07) Preview document"); }

  testing::DocumentBuilder doc;
  DocumentProgram session{platform};
  RecordingProgramStarter starter;
  FakeDevices devices;
};

TEST_F(PrintMenuFlowTest, ModeMenuKeysAndClicks) {
  struct Case {
    const char* what;
    std::vector<InputEvent> events;
    int result, mode;
  };
  const auto k = [](int code) { return InputEvent::Key(code); };
  const auto click = [](int row, int col) {
    return InputEvent::Mouse(EventKind::kMousePress, button::kLeft, row, col);
  };
  const Case cases[] = {
      {"Enter accepts the first mode", {k(key::kEnter)}, 1, 1},
      {"Down", {k(key::kDown), k(key::kEnter)}, 1, 2},
      {"Up wraps to the last", {k(key::kUp), k(key::kEnter)}, 1, 4},
      {"Down wraps to the first",
       {k(key::kDown), k(key::kDown), k(key::kDown), k(key::kDown), k(key::kEnter)},
       1,
       1},
      {"arrows move the buttons' focus only there",
       {k(key::kTab), k(key::kDown), k(key::kRight), k(key::kEnter)},
       -1,
       1},
      {"Enter in the list after Cancel got the focus",
       {k(key::kTab), k(key::kLeft), k(key::kTab), k(key::kDown), k(key::kEnter)},
       -1,
       2},
      {"Esc", {k(key::kDown), k(key::kEsc)}, -1, 2},
      {"other keys are ignored", {k('x'), k(key::kF1), k(key::kEnter)}, 1, 1},
      {"a click on an item's text selects it", {click(14, 54), k(key::kEnter)}, 1, 4},
      {"a click past its text does not", {click(12, 46), click(13, 27), k(key::kEnter)}, 1, 1},
      {"a click on OK", {k(key::kDown), k(key::kDown), click(17, 36)}, 1, 3},
      {"a click on Cancel", {click(17, 44)}, -1, 1},
  };
  ModeMenu menu(session);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const InputEvent& e : c.events) {
      terminal.headless.Push(e);
      if (e.kind == EventKind::kMousePress) {
        terminal.headless.Release(e.row, e.col);
      }
    }
    int mode = 0;
    EXPECT_EQ(menu.Run(Show::kShow, mode, "  Last Will ", "C:\\DOCS\\SMITH.WIL", 23, 15), c.result);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(menu.IsOpen(), c.result == 1);
    platform.input.WaitButtonsUp();
    // Open already: nothing runs and the mode stays.
    if (c.result == 1) {
      EXPECT_EQ(menu.Run(Show::kShow, mode, "", "", 23, 15), 0);
    }
    menu.Run(Show::kHide, mode, "", "", 0, 0);
    EXPECT_EQ(session.windows.Level(), 0);
  }
  const ScreenBuffer& shown = terminal.screens.front();
  EXPECT_EQ(RowText(shown, 8, 36, 9), "Last Will");
  EXPECT_EQ(RowText(shown, 9, 35, 11), "[SMITH.WIL]");
  EXPECT_EQ(RowText(shown, 17, 29, 23), "<  OK  >       <Cancel>");
  EXPECT_EQ(shown.at(17, 29).attr, 15);
  EXPECT_EQ(shown.at(17, 44).attr, 23);
  EXPECT_EQ(RowText(shown, 25, 1, 3), " \x18\x19");
  EXPECT_EQ(RowText(shown, 25, 4, 54), "=select mode  Enter=accept selection  Escape=main menu");
  EXPECT_EQ(shown.cursor.row, 11);
  EXPECT_EQ(shown.cursor.col, 29);
}

TEST_F(PrintMenuFlowTest, PreparesTheTextThenLeavesThroughTheExitConfirmation) {
  // Esc then Enter in the confirmation returns to the menu; Enter alone leaves.
  Key(key::kEsc, kLater);
  Key(key::kEsc);
  Key(key::kEnter);
  KeysToLeave();
  EXPECT_EQ(RunFlow(), ProgramExit::Start("VERDANO.EXE"));
  EXPECT_TRUE(AnyShows(terminal.screens, 13, 30, "100 Percent complete."));
  EXPECT_FALSE(Exists("SMITH.WIT"));
  EXPECT_TRUE(Exists("SMITH.WIL"));
  EXPECT_EQ(platform.screen.TextAt(12, 28, 25), "Returning to main menu...");
  int menus = 0;
  for (const ScreenBuffer& s : terminal.screens) {
    if (RowText(s, 11, 28, 20) != "(\x07) Preview document") continue;
    ++menus;
    EXPECT_FALSE(AnyShowsSomewhere({s}, "Preparing text"));  // closed for the menu
  }
  EXPECT_GE(menus, 2);
}

TEST_F(PrintMenuFlowTest, EscWhileLoadingLeavesWithoutTheMenuOtherKeysAreDropped) {
  for (const int typed : {int{key::kEsc}, int{'x'}}) {
    SCOPED_TRACE(typed);
    terminal.Reset();
    Key(typed);
    WriteDocument();
    DocumentFlow flow(session, starter, devices);
    const std::optional<ProgramExit> exit = flow.Prepare();
    EXPECT_EQ(exit.has_value(), typed == key::kEsc);
    EXPECT_EQ(Exists("SMITH.WIT"), typed != key::kEsc);
    if (exit) {
      EXPECT_EQ(*exit, ProgramExit::Start("VERDANO.EXE"));
    }
  }
}

TEST_F(PrintMenuFlowTest, DataFileFailuresNameTheFileAndLeave) {
  struct Case {
    const char* what;
    std::string missing;
    std::string message, detail;
  };
  const Case cases[] = {
      {"state file", "SMITH.WI$", "Unable to access data files (#1). File not found",
       "C:\\SMITH.WI$: File not found"},
      {"segment table", "DATA/WILL.5", "Unable to access data files (#7). File not found",
       "C:\\DATA\\WILL.5: File not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    terminal.Reset();
    WriteDocument();
    std::filesystem::remove(Dir() / c.missing);
    Key(key::kEnter, kLater);
    Key(key::kEnter);
    DocumentFlow flow(session, starter, devices);
    std::optional<ProgramExit> exit = flow.Prepare();
    ASSERT_TRUE(exit);
    EXPECT_EQ(*exit, ProgramExit::Start("VERDANO.EXE"));
    ASSERT_GE(terminal.screens.size(), 2u);
    const auto centred = [](const std::string& t) {
      return (78 - static_cast<int>(t.size())) / 2 + 2;
    };
    EXPECT_TRUE(AnyShows(terminal.screens, 13, centred(c.message), c.message));
    EXPECT_TRUE(AnyShows(terminal.screens, 13, centred(c.detail), c.detail));
    EXPECT_FALSE(Exists("SMITH.WIT"));
  }
}

// The data files are read again for the print: when one has gone since, the
// options-file box stands at row 10, column 14 and the file's own box follows it
// centred; the program then leaves.
TEST_F(PrintMenuFlowTest, AnOptionsFileGoneBeforeThePrintIsReportedInItsOwnPlace) {
  WriteDocument();
  DocumentFlow flow(session, starter, devices);
  ASSERT_FALSE(flow.Prepare());
  std::filesystem::remove(Dir() / "DATA/WILL.5");
  Key(key::kDown, kLater);
  Key(key::kEnter);          // Write document
  Key(key::kEnter);          // Print
  Key(key::kEnter, kLater);  // the options-file box
  Key(key::kEnter);          // the file's box
  EXPECT_EQ(flow.Run(), ProgramExit::Start("VERDANO.EXE"));
  const std::string message = "Unable to read options file. File not found";
  const std::string detail = "C:\\DATA\\WILL.5: File not found";
  EXPECT_TRUE(AnyShows(terminal.screens, 11, 16, message));
  EXPECT_TRUE(
      AnyShows(terminal.screens, 13, (78 - static_cast<int>(detail.size())) / 2 + 2, detail));
}

TEST_F(PrintMenuFlowTest, APreparedTextNameThatIsTheDocumentsIsRefusedAndNothingDeleted) {
  doc.documentFile = "C:\\SMITH.WIT";
  session.vars.documentFile = doc.documentFile;
  WriteDocument();
  const std::string before = ReadFile("SMITH.WIT");
  Key(key::kEnter, kLater);
  Key(key::kEnter);
  DocumentFlow flow(session, starter, devices);
  std::optional<ProgramExit> exit = flow.Prepare();
  ASSERT_TRUE(exit);
  EXPECT_TRUE(AnyShowsSomewhere(terminal.screens, "Unable to open output file. Its name is that"));
  EXPECT_EQ(ReadFile("SMITH.WIT"), before);
}

TEST_F(PrintMenuFlowTest, WriteToAPortThenBackAtTheMenu) {
  session.config.print.copies = 2;
  Key(key::kDown, kLater);
  Key(key::kEnter);               // Write document
  Key(key::kEnter);               // Print
  Key(key::kEnter, kAfterPrint);  // the completion prompt
  KeysToLeave();
  EXPECT_EQ(RunFlow(), ProgramExit::Start("VERDANO.EXE"));
  const std::string& out = devices.At(1).written;
  EXPECT_EQ(out.substr(0, 4), " \b\x1B\x45");
  EXPECT_NE(out.find("Paragraph 12 of the will of Mary Smith."), std::string::npos);
  EXPECT_NE(out.find("COPY"), std::string::npos);
  EXPECT_TRUE(AnyShows(terminal.screens, 10, 33, "PRINT DOCUMENT"));
  EXPECT_TRUE(AnyShows(terminal.screens, 12, 30, "Printing Completed."));
  EXPECT_TRUE(AnyShowsSomewhere(terminal.screens, "Printing page"));
  EXPECT_FALSE(AnyShowsSomewhere(terminal.screens, "Processing CANCEL request..."));
}

TEST_F(PrintMenuFlowTest, PrinterNotReadyAndSettingsOutOfRangeReturnToTheMenu) {
  devices.At(2).openError = 27;
  for (const int port : {2, 1}) {
    SCOPED_TRACE(port);
    terminal.Reset();
    session.config.print = Settings(port);
    if (port == 1) session.config.print.topMargin = 40;
    KeysForARefusedWrite();
    EXPECT_EQ(RunFlow(), ProgramExit::Start("VERDANO.EXE"));
    const std::string message =
        port == 2 ? "Printer not ready. Printer not ready" : "Top Margin in VERDANO.CFG is 40.";
    EXPECT_TRUE(AnyShowsSomewhere(terminal.screens, message));
    EXPECT_EQ(devices.At(1).opens, 0);
    EXPECT_EQ(devices.At(1).written, "");
    // The menu again after the box.
    EXPECT_EQ(RowText(terminal.screens[terminal.screens.size() - 2], 11, 28, 20),
              "(\x07) Preview document");
  }
}

TEST_F(PrintMenuFlowTest, RefusedControlCodesFitTheMessageBoxWithTheirExplanation) {
  // The box at row 12, centred: its lines at rows 13 and 14 from column 5, its
  // right side at column 78 (72 characters wide).
  const struct {
    const char* codes;
    const char* first;
    const char* second;
  } cases[] = {
      {"27,15,300,12,7,9",
       "Print control codes in VERDANO.CFG are \"27,15,300,12,7,9\". Codes must be",
       "numbers from 1 to 255, separated by commas."},
      {"27 15 300 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15",
       "Print control codes in VERDANO.CFG are \"27 15 300 1 2 3 4 5 6 7 8 9...\".",
       "Codes must be numbers from 1 to 255, separated by commas."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codes);
    terminal.Reset();
    session.config.print = Settings(1);
    session.config.print.controlCodes = c.codes;
    KeysForARefusedWrite();
    EXPECT_EQ(RunFlow(), ProgramExit::Start("VERDANO.EXE"));
    const auto shown =
        std::find_if(terminal.screens.begin(), terminal.screens.end(),
                     [&](const ScreenBuffer& s) { return RowText(s, 13, 5, 72) == c.first; });
    ASSERT_NE(shown, terminal.screens.end());
    const std::string second = c.second;
    EXPECT_EQ(RowText(*shown, 14, 5, 72), second + std::string(72 - second.size(), ' '));
    EXPECT_EQ(shown->at(12, 78).ch, 0xBF);
    EXPECT_EQ(shown->at(17, 78).ch, 0xD9);
    EXPECT_EQ(devices.At(1).opens, 0);
  }
}

TEST_F(PrintMenuFlowTest, EscDuringThePrintStopsAfterTheCurrentStep) {
  Key(key::kDown, kLater);
  Key(key::kEnter);
  Key(key::kEnter);
  Key(key::kEsc, 1500);  // while page 2 is written
  KeysToLeave(kAfterPrint);
  EXPECT_EQ(RunFlow(), ProgramExit::Start("VERDANO.EXE"));
  const std::string& out = devices.At(1).written;
  EXPECT_NE(out.find("Page 2 "), std::string::npos);
  EXPECT_EQ(out.find("Page 3 "), std::string::npos);
  EXPECT_FALSE(AnyShowsSomewhere(terminal.screens, "Printing Completed."));
  EXPECT_EQ(devices.At(1).closes, 1);
}

// A click on <Cancel> acts at once, as Esc does, even in the pause after a
// footer; Enter is a cancel only at the start of the next segment.
TEST_F(PrintMenuFlowTest, CancelClickActsAtOnceEnterAtTheStartOfTheNextSegment) {
  // Paragraph 2 runs over the end of page 1, so the second's pause after that
  // footer falls in the middle of it.
  std::string words;
  for (int i = 1; i <= 60; ++i) words += "word" + std::to_string(i) + " ";
  doc.segments[1].text = words + "END.\r";
  for (const bool click : {true, false}) {
    SCOPED_TRACE(click ? "click on <Cancel>" : "Enter");
    terminal.Reset();
    devices.At(1) = {};
    KeysToPrintThenCancel(click, key::kEnter);
    KeysToLeave(kAfterPrint);
    EXPECT_EQ(RunFlow(), ProgramExit::Start("VERDANO.EXE"));
    const std::string& out = devices.At(1).written;
    const size_t footer = out.find("Page 1 ");
    ASSERT_NE(footer, std::string::npos);
    // Enter waits for the segment's end; the click stops it in the pause.
    EXPECT_EQ(out.find("word60 END.", footer) != std::string::npos, !click);
    EXPECT_EQ(out.find("Paragraph 3 "), std::string::npos);
    EXPECT_EQ(out.find("Page 2 "), std::string::npos);
    EXPECT_FALSE(AnyShowsSomewhere(terminal.screens, "Printing Completed."));
    EXPECT_EQ(devices.At(1).closes, 1);
  }
}

// A printer that stops taking output: Esc or a click on <Cancel> acts within a
// frame, with the notice, instead of after the device's 9-second timeout.
TEST_F(PrintMenuFlowTest, ACancelActsAtOnceWhileThePrinterStalls) {
  for (const bool click : {false, true}) {
    SCOPED_TRACE(click ? "click on <Cancel>" : "Esc");
    terminal.Reset();
    devices.At(1) = {};
    devices.At(1).stallClock = &clock;
    devices.At(1).stallAfterBytes = 100;
    KeysToPrintThenCancel(click, key::kEsc);
    KeysToLeave(100);  // after the cancel has emptied the keyboard
    WriteDocument();
    DocumentFlow flow(session, starter, devices);
    ASSERT_FALSE(flow.Prepare());
    const int64_t start = clock.NowMs();
    EXPECT_EQ(flow.Run(), ProgramExit::Start("VERDANO.EXE"));
    EXPECT_LT(clock.NowMs() - start, 500 + 50 + 100);
    EXPECT_TRUE(AnyShowsSomewhere(terminal.screens, "Processing CANCEL request..."));
    EXPECT_FALSE(AnyShowsSomewhere(terminal.screens, "Device timeout"));
    EXPECT_FALSE(AnyShowsSomewhere(terminal.screens, "Printing Completed."));
    EXPECT_EQ(devices.At(1).closes, 1);
  }
}

TEST_F(PrintMenuFlowTest, ManualFeedAsksBetweenThePagesOfEachCopy) {
  doc.segments.resize(6);  // two pages a copy
  session.config.print.paperFeed = "M";
  session.config.print.copies = 2;
  Key(key::kDown, kLater);
  Key(key::kEnter);
  Key(key::kEnter);
  // OK at both "Insert next sheet.", then the completion prompt.
  for (int i = 0; i < 3; ++i) Key(key::kEnter, 5000);
  KeysToLeave(kAfterPrint);
  EXPECT_EQ(RunFlow(), ProgramExit::Start("VERDANO.EXE"));
  int prompts = 0;
  for (const ScreenBuffer& s : terminal.screens) {
    if (RowText(s, 12, 31, 18) == "Insert next sheet.") ++prompts;
  }
  const std::string& out = devices.At(1).written;
  size_t pages = 0;
  for (size_t at = out.find("Page "); at != std::string::npos; at = out.find("Page ", at + 1)) {
    ++pages;
  }
  ASSERT_EQ(pages, 4u);
  EXPECT_EQ(prompts, 2);  // none before a copy's first page
  EXPECT_TRUE(AnyShowsSomewhere(terminal.screens, "Printing Completed."));
}

TEST_F(PrintMenuFlowTest, WriteToDiskOffersTheDocumentsNameWithTxt) {
  session.config.print = Settings(6);
  Key(key::kDown, kLater);
  Key(key::kEnter);
  Key(key::kEnter);  // PRINT DOCUMENT
  Key(key::kEnter);  // PRINT DOCUMENT TO DISK
  Key(key::kEnter, kAfterPrint);
  KeysToLeave();
  EXPECT_EQ(RunFlow(), ProgramExit::Start("VERDANO.EXE"));
  EXPECT_TRUE(AnyShows(terminal.screens, 14, 15, "C:\\SMITH.TXT"));
  const std::string text = ReadFile("SMITH.TXT");
  EXPECT_EQ(text.substr(0, 4), "\x1B\x45\r\n");
  EXPECT_NE(text.find("    Paragraph 1 of the will of Mary Smith."), std::string::npos);
}

// Writing to disk over the document's answers, its state file or the prepared
// text would lose them: the name is refused and the files keep their bytes.
TEST_F(PrintMenuFlowTest, ADiskFileNamedAsTheDocumentsOwnIsRefused) {
  // Reached through a link too: the prepared text is made afresh in every run.
  std::filesystem::create_symlink(Dir() / "SMITH.WIT", Dir() / "OWN.TXT");
  for (const char* own : {"C:\\SMITH.WIL", "C:\\SMITH.WI$", "C:\\SMITH.WIT", "C:\\OWN.TXT"}) {
    SCOPED_TRACE(own);
    terminal.Reset();
    KeysForADiskFileNamed(own);
    WriteDocument();
    const std::string answers = ReadFile("SMITH.WIL");
    const std::string states = ReadFile("SMITH.WI$");
    EXPECT_EQ(RunFlow(), ProgramExit::Start("VERDANO.EXE"));
    EXPECT_TRUE(AnyShowsSomewhere(terminal.screens, "cannot be overwritten"));
    EXPECT_EQ(ReadFile("SMITH.WIL"), answers);
    EXPECT_EQ(ReadFile("SMITH.WI$"), states);
    EXPECT_FALSE(Exists("SMITH.TXT"));
  }
}

// Nor may a disk file replace what the system reads or another document's pair,
// named directly or reached through a link.
TEST_F(PrintMenuFlowTest, ADiskFileNamedAsAnInstallationFileIsRefused) {
  std::string menu(kDocumentEntryLines * 2, '\n');
  std::string entry = "Lease\r\n";
  for (int line = 2; line < kEntryBaseNameLine; ++line) entry += "\r\n";
  entry += "LEASE.\r\n*.LSE\r\n\r\n";
  const std::map<std::string, std::string> installed = {
      {"VERDANO.CFG", "cfg\r\n"}, {"VERDANO.INI", "; ini\r\n"}, {"GROUP1.MNU", entry},
      {"COMVAR.$$$", "vars\r\n"}, {"JONES.LSE", "answers"},     {"JONES.LS$", "states"},
      {"MILLER.WIL", "answers"}};
  session.vars.fileSpec = "*.WIL";
  for (const auto& [file, bytes] : installed) WriteFile(file, bytes);
  std::filesystem::create_symlink(Dir() / "VERDANO.CFG", Dir() / "LINK.TXT");
  for (const char* name : {"C:\\VERDANO.CFG", "C:\\VERDANO.INI", "C:\\GROUP0.MNU", "C:\\COMVAR.$$$",
                           "C:\\DATA\\WILL.4", "C:\\DATA\\WILL.HLP", "C:\\JONES.LSE",
                           "C:\\JONES.LS$", "C:\\MILLER.WIL", "C:\\LINK.TXT"}) {
    SCOPED_TRACE(name);
    terminal.Reset();
    KeysForADiskFileNamed(name);
    WriteDocument();
    const std::string segments = ReadFile("DATA/WILL.4");
    EXPECT_EQ(RunFlow(), ProgramExit::Start("VERDANO.EXE"));
    EXPECT_TRUE(AnyShowsSomewhere(terminal.screens, "Verdano's own files cannot be overwritten"));
    for (const auto& [file, bytes] : installed) EXPECT_EQ(ReadFile(file), bytes) << file;
    EXPECT_EQ(ReadFile("DATA/WILL.4"), segments);
    EXPECT_TRUE(std::filesystem::is_symlink(Dir() / "LINK.TXT"));
  }
}

// The disk fills up half way, or the rename at the end fails: the old file
// stays whole, no part of the new one is left.
class FailedDiskWriteTest : public PrintMenuFlowTest {
 protected:
  // `fault.nth` counts from the first call after the text is prepared.
  void Check(testing::FaultyHostFileSystem::Fault fault) {
    WriteFile("SMITH.TXT", "old text");
    WriteDocument();
    testing::FaultyHostFileSystem faulty;
    Platform faultyPlatform(
        terminal, clock,
        PlatformSettings{DriveMap::Default(Dir().string()), DeviceMap::Default(), "KTR", {}},
        faulty);
    faultyPlatform.input.MouseInit();
    DocumentProgram faultySession{faultyPlatform};
    faultySession.vars = session.vars;
    faultySession.config = session.config;
    faultySession.config.print = Settings(6);
    faultySession.colors = session.colors;
    Key(key::kDown, kLater);
    Key(key::kEnter);
    Key(key::kEnter);  // PRINT DOCUMENT
    Key(key::kEnter);  // PRINT DOCUMENT TO DISK
    Key(key::kRight);  // File exists. Replace it? Yes
    Key(key::kEnter);
    Key(key::kEnter, kAfterPrint);  // the failure's message box
    KeysToLeave();
    terminal.headless.ExpectScriptExhaustion();  // some failures leave at once
    int writes = 0;
    faulty.onWrite = [&writes] { ++writes; };
    DocumentFlow flow(faultySession, starter, devices);
    ASSERT_FALSE(flow.Prepare());
    if (fault.call == testing::HostCall::kWrite) fault.nth += writes;
    faulty.Inject(fault);
    EXPECT_EQ(flow.Run(), ProgramExit::Start("VERDANO.EXE"));
    EXPECT_TRUE(AnyShowsSomewhere(terminal.screens, "Error writing data."));
    EXPECT_EQ(ReadFile("SMITH.TXT"), "old text");
    for (const auto& e : std::filesystem::directory_iterator(Dir())) {
      EXPECT_NE(e.path().filename().string().substr(0, 3), ".VD") << e.path();
    }
  }
};

// The prepared text meets a full disk or a failing creation: the step's
// message, the main program, and no part of the text left.
TEST_F(FailedDiskWriteTest, ThePreparedTextOnAFullDisk) {
  for (const auto& fault :
       {testing::FaultyHostFileSystem::Fault{testing::HostCall::kWrite, 1, ENOSPC, true},
        testing::FaultyHostFileSystem::Fault{testing::HostCall::kCreate, 1, ENOSPC}}) {
    SCOPED_TRACE(fault.call == testing::HostCall::kWrite ? "write" : "create");
    terminal.Reset();
    WriteDocument();
    testing::FaultyHostFileSystem faulty;
    faulty.Inject(fault);
    Platform faultyPlatform(
        terminal, clock,
        PlatformSettings{DriveMap::Default(Dir().string()), DeviceMap::Default(), "KTR", {}},
        faulty);
    DocumentProgram faultySession{faultyPlatform};
    faultySession.vars = session.vars;
    faultySession.config = session.config;
    faultySession.colors = session.colors;
    Key(key::kEnter, kLater);  // the message box
    Key(key::kEnter);
    terminal.headless.ExpectScriptExhaustion();  // one box or two
    DocumentFlow flow(faultySession, starter, devices);
    const std::optional<ProgramExit> exit = flow.Prepare();
    ASSERT_TRUE(exit);
    EXPECT_EQ(*exit, ProgramExit::Start("VERDANO.EXE"));
    EXPECT_FALSE(Exists("SMITH.WIT"));
    EXPECT_TRUE(AnyShowsSomewhere(terminal.screens, "Disk full"));
  }
}

TEST_F(FailedDiskWriteTest, DiskFull) {
  Check({testing::HostCall::kWrite, 1, ENOSPC, true});
}

TEST_F(FailedDiskWriteTest, RenameFails) {
  Check({testing::HostCall::kRename, 1, EIO});
}

TEST_F(PrintMenuFlowTest, PreviewShowsThePreparedText) {
  Key(key::kEnter, kLater);
  Key(key::kEsc);  // leaves the viewer
  KeysToLeave();
  EXPECT_EQ(RunFlow(), ProgramExit::Start("VERDANO.EXE"));
  EXPECT_TRUE(AnyShowsSomewhere(terminal.screens, "Paragraph 1 of the will of Mary Smith."));
  EXPECT_TRUE(AnyShowsSomewhere(terminal.screens, " Esc=Exit Preview  \x18\x19 PgUp PgDn"));
}

TEST_F(PrintMenuFlowTest, EditPrintOptionsSavesDefaults) {
  WriteFile("VERDANO.CFG", "old\r\n");
  Key(key::kDown, kLater);
  Key(key::kDown);
  Key(key::kEnter);
  Key(key::kRight);  // <Save defaults>
  Key(key::kEnter);
  KeysToLeave();
  EXPECT_EQ(RunFlow(), ProgramExit::Start("VERDANO.EXE"));
  EXPECT_EQ(ReadFile("VERDANO.CFG"), FormatConfig(session.config));
  EXPECT_TRUE(AnyShows(terminal.screens, 2, 32, "DEFAULT SETTINGS"));
}

TEST_F(PrintMenuFlowTest, WordProcessorRunsWithoutAShellThenTheProgramStartsAfresh) {
  WriteFile("EDIT.SH", "#!/bin/sh\n");
  session.config.print.wordProcessorCommand = "C:\\EDIT.SH  -x $HOME;ls";
  for (int i = 0; i < 3; ++i) Key(key::kDown, i == 0 ? kLater : 0);
  Key(key::kEnter);
  EXPECT_EQ(RunFlow(), ProgramExit::Start("VERDANO.003"));
  ASSERT_EQ(starter.programs.size(), 1u);
  EXPECT_EQ(starter.programs[0],
            (std::vector<std::string>{(Dir() / "EDIT.SH").string(), "-x", "$HOME;ls"}));
  // The prompt waits below the command's output, on the terminal's own screen.
  EXPECT_EQ(starter.prompts, std::vector<std::string>{"Press a key to return to Verdano..."});
  EXPECT_FALSE(Exists("SMITH.WIT"));
  EXPECT_TRUE(terminal.headless.ScriptEmpty());
}

// A command that cannot start is reported, then the prompt stands on the
// program's own screen.
TEST_F(PrintMenuFlowTest, AWordProcessorThatFailsToStartIsReported) {
  WriteFile("EDIT.SH", "#!/bin/sh\n");
  session.config.print.wordProcessorCommand = "C:\\EDIT.SH";
  starter.commandResult.error = errnum::kFileNotFound;
  for (int i = 0; i < 3; ++i) Key(key::kDown, i == 0 ? kLater : 0);
  Key(key::kEnter);
  Key(key::kEnter);                 // the message box
  terminal.headless.Click(10, 10);  // not a key
  Key('q');
  EXPECT_EQ(RunFlow(), ProgramExit::Start("VERDANO.003"));
  EXPECT_TRUE(AnyShowsSomewhere(terminal.screens, "Unable to start the word processor."));
  EXPECT_EQ(platform.screen.TextAt(2, 1, 35), "Press a key to return to Verdano...");
  EXPECT_TRUE(terminal.headless.ScriptEmpty());
}

TEST_F(PrintMenuFlowTest, AWordProcessorThatIsNotThereIsRefused) {
  for (const std::string command : {"", "C:\\NONE.EXE", "C:\\*.WIL"}) {
    SCOPED_TRACE(command);
    terminal.Reset();
    session.config.print.wordProcessorCommand = command;
    for (int i = 0; i < 3; ++i) Key(key::kDown, i == 0 ? kLater : 0);
    Key(key::kEnter);
    Key(key::kEnter);  // the message box
    KeysToLeave();
    EXPECT_EQ(RunFlow(), ProgramExit::Start("VERDANO.EXE"));
    const std::string message =
        "Path not defined. Select Edit print options to define path/filename.";
    EXPECT_TRUE(
        AnyShows(terminal.screens, 13, (78 - static_cast<int>(message.size())) / 2 + 2, message));
    EXPECT_TRUE(starter.programs.empty());
  }
}

}  // namespace
}  // namespace vd
