// The document program's roads end to end, as a user runs them in an xterm:
// leaving while the text is prepared, sheets fed by hand, the default settings
// saved, the preview paged through, and the whole way from the main program's
// category menu to a written document and back.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/comvars.h"
#include "common/config.h"
#include "platform/input_event.h"
#include "tests/document/fixture.h"
#include "tests/e2e/interview_files.h"
#include "tests/e2e/office.h"
#include "tests/e2e/pty_session.h"

namespace vd::e2e {
namespace {

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The text cut at "\r\n".
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2) {
    lines.push_back(text.substr(start, at - start));
  }
  return lines;
}

// An easy page on a disk file: left margin 3, right margin 50, one top and two
// bottom lines, ten lines a page.
PrintSettings DiskSettings() {
  PrintSettings p = testing::DiskPrint(3, 50, 1, 2, 10);
  p.pageWidth = 80;
  p.paperFeed = "C";
  return p;
}

// One page of ten lines with one paragraph: the top margin, the paragraph and
// the blank line after it, blank lines to the footer on line 8, two more.
std::string OnePage(const std::string& paragraph, const std::string& footer) {
  return "\r\n  " + paragraph + "\r\n\r\n" + "\r\n\r\n\r\n\r\n" + "  Page 1  " + footer + "\r\n" +
         "\r\n\r\n";
}

class DocumentFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.documentFile = "C:\\SMITH.LSE";
    doc.password = "SECRET";
    doc.answers = {"Ann"};
    doc.header = "Note of [1]";
    doc.segments = {{"[1] signs.\r", {}}};
    // The main program's menus, for the way back.
    std::vector<std::string> category{"Leases"};
    for (int i = 1; i <= 15; ++i) category.push_back("Leases " + std::to_string(i));
    dir.Write("GROUP0.MNU", Lines(category));
  }

  // The document program's world: the hand-over, the configuration and the
  // document with its data files.
  void WriteDocumentWorld(const PrintSettings& print) {
    WriteDocument();
    CommonVars vars;
    vars.documentTitle = "Promissory note";
    vars.documentFile = doc.documentFile;
    vars.displayType = 1;
    dir.Write("COMVAR.$$$", FormatCommonVars(vars));
    WriteConfig(print);
  }
  void WriteDocument() {
    doc.WriteToDrive([this](const std::string& relative, const std::string& bytes) {
      dir.Write(relative, bytes);
    });
  }
  void WriteConfig(const PrintSettings& print) {
    ProgramConfig config;
    config.installType = 1;
    config.displayType = 1;
    config.dataPath = "C:\\DATA\\";
    config.print = print;
    dir.Write("VERDANO.CFG", FormatConfig(config));
  }

  void StartAtMenu(const PrintSettings& print) {
    WriteDocumentWorld(print);
    ASSERT_TRUE(session.Start(DocumentPath(), dir.path()));
    WaitForMenu();
  }
  void WaitForMenu(const std::string& fileName = "[SMITH.LSE]") {
    ASSERT_TRUE(session.WaitFor(
        [&] {
          return session.TextCp437(11, 28, 20) == "(\x07) Preview document" &&
                 session.Text(9, 40 - static_cast<int>(fileName.size()) / 2,
                              static_cast<int>(fileName.size())) == fileName &&
                 session.Text(17, 29, 23) == "<  OK  >       <Cancel>";
        },
        "the print mode menu"));
  }
  // The mode `downs` below "Preview document".
  void ChooseMode(int downs) {
    for (int i = 0; i < downs; ++i) session.SendKey(key::kDown);
    ASSERT_TRUE(session.WaitForTextCp437(11 + downs, 28, "(\x07)"));
    session.SendKey(key::kEnter);
  }
  // Write document, then Print in PRINT DOCUMENT and in PRINT DOCUMENT TO DISK
  // with the name offered.
  void WriteToDisk(const std::string& offered) {
    ASSERT_TRUE(OpenPrintDocument(session));
    session.SendKey(key::kEnter);
    ASSERT_TRUE(session.WaitFor(
        [&] {
          return session.Text(10, 30, 22) == "PRINT DOCUMENT TO DISK" &&
                 session.Text(14, 15, static_cast<int>(offered.size())) == offered;
        },
        "PRINT DOCUMENT TO DISK"));
    session.SendKey(key::kEnter);
  }
  void WaitForCategoryMenu() {
    ASSERT_TRUE(session.WaitFor(
        [&] {
          return session.Text(7, 4, 6) == "Leases" &&
                 session.ScreenDump().find("Version 2.0") != std::string::npos;
        },
        "the main program's category menu"));
  }
  // Esc and OK in the exit confirmation: the main program takes over.
  void LeaveToCategoryMenu() {
    session.SendKey(key::kEsc);
    ASSERT_TRUE(session.WaitForText(11, 24, " Exit and return to main menu?"));
    session.SendKey(key::kEnter);
    WaitForCategoryMenu();
  }
  // The main program with one kind of document, "Tenancy", in its first
  // category: data files from `base`, documents matching *.LSE.
  void StartMainProgram(const std::string& base) {
    WriteConfig(DiskSettings());
    std::vector<std::string> entry{"Tenancy"};
    for (int i = 1; i <= 14; ++i) entry.push_back("Tenancy " + std::to_string(i));
    entry.insert(entry.end(), {"  " + base + "  ", " *.LSE ", ""});
    dir.Write("GROUP1.MNU", Lines(entry));
    ASSERT_TRUE(session.Start(VerdanoPath(), dir.path()));
    WaitForCategoryMenu();
    session.SendKey(key::kEnter);
    ASSERT_TRUE(session.WaitForText(8, 43, "Tenancy 1"));
    session.SendKey(key::kEnter);
    ASSERT_TRUE(session.WaitForText(9, 37, "Tenancy"));
  }
  // In the main program's mode selection.
  void SelectMode(int downs) {
    for (int i = 0; i < downs; ++i) session.SendKey(key::kDown);
    ASSERT_TRUE(session.WaitForTextCp437(11 + downs, 24, "(\x07)"));
    session.SendKey(key::kEnter);
  }
  void WriteAndLeave(const std::string& expected) {
    WriteToDisk("C:\\SMITH.TXT");
    ASSERT_TRUE(session.WaitForText(12, 30, "Printing Completed."));
    EXPECT_EQ(dir.Read("SMITH.TXT"), expected);
    session.SendKey(key::kEnter);
    WaitForMenu();
    LeaveToCategoryMenu();
    EXPECT_FALSE(Exists("SMITH.LST"));
  }
  bool Exists(const std::string& name) const {
    return access((dir.path() + "/" + name).c_str(), F_OK) == 0;
  }

  testing::DocumentBuilder doc;
  ScratchDir dir;
  PtySession session;
};

// Esc while the percentage of the preparation climbs: the main program is back
// at once, without the print mode menu, and the prepared text is gone.
TEST_F(DocumentFlowTest, EscWhileTheTextIsPreparedReturnsToTheMainProgram) {
  // The most segments a document holds, long ones (about 50 MB of text, half a
  // second of preparation): it lasts long enough to be caught before its half.
  std::string paragraph;
  for (int i = 0; i < 40000; ++i) paragraph += "clause" + std::to_string(i) + " ";
  doc.segments.assign(110, {paragraph + "\r", {}});
  WriteDocumentWorld(DiskSettings());
  ASSERT_TRUE(session.Start(DocumentPath(), dir.path()));
  ASSERT_TRUE(session.WaitFor(
      [&] {
        const int percent = std::atoi(session.Text(13, 30, 3).c_str());
        return session.Text(11, 26, 30) == "Preparing text. Please wait..." &&
               session.Text(13, 34, 17) == "Percent complete." && percent > 0 && percent <= 50;
      },
      "the preparation under way"));
  session.SendKey(key::kEsc);
  WaitForCategoryMenu();
  EXPECT_EQ(session.Transcript().find("Preview document"), std::string::npos);
  EXPECT_FALSE(Exists("SMITH.LST"));
  EXPECT_TRUE(Exists("SMITH.LSE"));
}

// Two copies of two pages, fed by hand: the prompt stands between the pages
// of each copy and never before the first page of the second copy.
TEST_F(DocumentFlowTest, ManualFeedPromptsBetweenThePagesOfEachCopy) {
  doc.segments.assign(4, {"[1] signs.\r", {}});  // two pages
  PrintSettings print = DiskSettings();
  print.copies = 2;
  print.paperFeed = "M";
  StartAtMenu(print);
  WriteToDisk("C:\\SMITH.TXT");
  // Each prompt stands beside the copy number of the progress line.
  const auto prompt = [&](const char* copy) {
    return session.WaitFor(
        [&] {
          return session.Text(12, 31, 18) == "Insert next sheet." &&
                 session.Text(15, 30, 20) == "<  OK  >    <Cancel>" &&
                 session.Text(12, 56, 1) == copy;
        },
        std::string("the manual feed prompt in copy ") + copy);
  };
  ASSERT_TRUE(prompt("1"));
  session.SendKey(key::kEnter);
  // The next prompt is the second copy's: none before its first page.
  ASSERT_TRUE(prompt("2"));
  session.SendKey(key::kEnter);
  // Two prompts answered: no third stands before the completion.
  ASSERT_TRUE(session.WaitForText(12, 30, "Printing Completed."));
  // Ten lines a page: the top margin, two paragraphs, blank lines to the
  // footer on line 8, then "COPY" in the second copy, and blank lines.
  const auto page = [](int number, bool secondCopy) {
    return "\r\n" + std::string("  Ann signs.\r\n\r\n") + "  Ann signs.\r\n\r\n" + "\r\n\r\n" +
           "  Page " + std::to_string(number) + "  Note of Ann\r\n" +
           (secondCopy ? "  COPY\r\n" : "\r\n") + "\r\n";
  };
  EXPECT_EQ(dir.Read("SMITH.TXT"), page(1, false) + page(2, false) + page(1, true) + page(2, true));
  session.SendKey(key::kEnter);
  WaitForMenu();
}

// The preview pages through a prepared text of two pages, 132 lines of 78
// characters: each step shows the right lines and moves the thumb.
TEST_F(DocumentFlowTest, PreviewPagesThroughThePreparedText) {
  doc.segments.clear();
  for (int i = 1; i <= 40; ++i) doc.segments.push_back({"Clause " + std::to_string(i) + ".\r", {}});
  StartAtMenu(DiskSettings());
  const std::vector<std::string> lines = SplitLines(dir.Read("SMITH.LST"));
  ASSERT_EQ(lines.size(), 132u);
  ChooseMode(0);
  // The lines from `top` on, from character `from`, and the one blank cell of
  // the scroll bar's track, below the up arrow on row 2.
  const auto shows = [&](size_t top, size_t from, int thumbRow) {
    for (int k = 0; k < 19; ++k) {
      std::string want = lines[top - 1 + static_cast<size_t>(k)].substr(from - 1);
      want.resize(73, ' ');
      if (session.TextCp437(2 + k, 4, 73) != want) return false;
    }
    if (session.Text(2, 77, 1) != "\u2191" || session.Text(20, 77, 1) != "\u2193") return false;
    for (int row = 3; row <= 19; ++row) {
      if (session.Text(row, 77, 1) != (row == thumbRow ? " " : "\u2592")) return false;
    }
    return true;
  };
  ASSERT_TRUE(session.WaitFor(
      [&] {
        return session.Text(22, 7, 67) ==
                   "< Exit >  <  Up  >  < Down >  < PgUp >  < PgDn >  < Home >  < End >" &&
               shows(1, 1, 3);
      },
      "the first screen of the preview"));
  struct Step {
    int key;
    size_t top, from;
    int thumbRow;
  };
  const Step steps[] = {
      {key::kPgDn, 20, 1, 5},  {key::kDown, 21, 1, 5},   {key::kPgDn, 40, 1, 8},
      {key::kEnd, 114, 1, 19}, {key::kPgDn, 114, 1, 19}, {key::kPgUp, 95, 1, 15},
      {key::kUp, 94, 1, 14},   {key::kRight, 94, 2, 14}, {key::kLeft, 94, 1, 14},
      {key::kHome, 1, 1, 3},   {key::kUp, 1, 1, 3},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(::testing::Message() << "key " << step.key << " to line " << step.top);
    session.SendKey(step.key);
    ASSERT_TRUE(session.WaitFor([&] { return shows(step.top, step.from, step.thumbRow); },
                                "the lines and the thumb"));
  }
  session.SendKey(key::kEsc);
  WaitForMenu();
}

// DEFAULT SETTINGS: a number out of range is refused with its message, the
// control codes come back in their plain form, and "Save defaults" rewrites
// VERDANO.CFG with the first four fields as they were.
TEST_F(DocumentFlowTest, DefaultSettingsRefuseNormaliseAndSave) {
  WriteDocumentWorld(DiskSettings());
  const std::string before =
      Lines({" 1 ", " 1 ", "C:\\DATA\\", "C:\\HELP\\", " 3 ", " 50 ", " 1 ", " 2 ", " 80 ", " 10 ",
             " 1 ", "C", " 6 ", "\"\"", " 5 ", " 1 ", " 2 ", " 2 ", "\"\""});
  dir.Write("VERDANO.CFG", before);
  ASSERT_TRUE(session.Start(DocumentPath(), dir.path()));
  WaitForMenu();
  ChooseMode(2);
  ASSERT_TRUE(session.WaitFor(
      [&] {
        return session.Text(2, 32, 16) == "DEFAULT SETTINGS" &&
               session.Text(22, 19, 43) == "<Accept>      <Save defaults>      <Cancel>" &&
               session.Text(4, 29, 2) == " 1";
      },
      "DEFAULT SETTINGS"));
  const auto cursorAt = [&](int row, int col) {
    return session.WaitFor([&] { return session.CursorRow() == row && session.CursorCol() == col; },
                           "the cursor at " + std::to_string(row) + "," + std::to_string(col));
  };
  const auto refused = [&](const std::string& message, int row, int col) {
    ASSERT_TRUE(session.WaitForText(row + 1, col + 2, message));
    session.SendKey(key::kEnter);
    ASSERT_TRUE(
        session.WaitFor([&] { return session.Text(row + 1, col + 2, 20) != message.substr(0, 20); },
                        "the message box closed"));
  };

  session.SendKey(key::kDown);  // Copies
  ASSERT_TRUE(cursorAt(4, 30));
  session.SendText("150");
  session.SendKey(key::kTab);
  refused("Number out of range. Please enter a number between 1 and 99.", 5, 6);
  ASSERT_TRUE(session.WaitForText(4, 29, " 1  "));
  session.SendText("2");
  session.SendKey(key::kTab);
  ASSERT_TRUE(cursorAt(4, 64));  // continuous feed
  session.SendKey(key::kRight);
  ASSERT_TRUE(session.WaitForTextCp437(4, 53, "(\x07)Manual ( )Continuous"));
  session.SendKey(key::kTab);
  ASSERT_TRUE(cursorAt(6, 70));  // DISK
  session.SendKey(key::kLeft);
  ASSERT_TRUE(session.WaitForTextCp437(6, 61, "(\x07)COM2 ( )DISK"));
  session.SendKey(key::kTab);
  ASSERT_TRUE(cursorAt(8, 29));
  session.SendText("027 15/7");
  session.SendKey(key::kTab);
  ASSERT_TRUE(session.WaitForText(8, 29, "27,15,7 "));
  ASSERT_TRUE(cursorAt(10, 30));  // left margin
  session.SendText("12");
  session.SendKey(key::kTab);
  ASSERT_TRUE(cursorAt(10, 73));  // right margin
  session.SendText("30");
  session.SendKey(key::kTab);
  refused("Number out of range. Please enter a number between 50 and 250.", 11, 14);
  ASSERT_TRUE(session.WaitForText(10, 72, " 50 "));
  // Through the rest of the fields to <Save defaults>.
  for (int i = 0; i < 7; ++i) session.SendKey(key::kTab);
  ASSERT_TRUE(cursorAt(22, 34));
  session.SendKey(key::kEnter);
  WaitForMenu();

  EXPECT_EQ(dir.Read("VERDANO.CFG"),
            Lines({" 1 ", " 1 ", "C:\\DATA\\", "C:\\HELP\\", " 12 ", " 50 ", " 1 ", " 2 ", " 80 ",
                   " 10 ", " 2 ", "M", " 5 ", "\"27,15,7\"", " 5 ", " 1 ", " 2 ", " 2 ", "\"\""}));
}

// "Print an existing document": the picker and the password lead straight to
// the document program, whose way out leads back to the category menu.
TEST_F(DocumentFlowTest, PrintAnExistingDocumentFromTheCategoryMenu) {
  WriteDocument();
  StartMainProgram("WILL.");
  SelectMode(2);
  ASSERT_TRUE(session.WaitForText(5, 4, "SMITH"));
  session.SendKey(key::kEnter);
  ASSERT_TRUE(session.WaitForText(22, 30, "* Enter password *"));
  session.SendText("secret");
  session.SendKey(key::kEnter);
  WaitForMenu();
  EXPECT_EQ(session.Text(8, 37, 7), "Tenancy");
  WriteAndLeave(OnePage("Ann signs.", "Note of Ann"));
}

// The whole road: a new document of a two-question kind, interviewed, then
// written by the document program with the answers, and back to the menu.
TEST_F(DocumentFlowTest, ANewDocumentFromTheCategoryMenuToADiskFile) {
  dir.Write("DATA/LEASE.1", Lines({"Is the lease for a house?", "What is the tenant's name?"}));
  dir.Write("DATA/LEASE.2", Lines({" 0 , 5 , 0 , 2 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ",
                                   " 3 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 "}));
  dir.Write("DATA/LEASE.3", Lines({"\"1\",\"0\"", "\"2\",\"0\""}));
  const HelpFilePair help = HelpFiles({"A flat counts as a house.", "As signed."});
  for (const char* ext : {"HLP", "HNT"}) dir.Write(std::string("LEASE.") + ext, help.text);
  for (const char* ext : {"HLX", "HNX"}) dir.Write(std::string("LEASE.") + ext, help.index);
  // The segments, chosen by the first answer, and the footer naming the second.
  testing::DocumentBuilder kind;
  kind.answers.resize(2);
  kind.header = "Lease of [2]";
  kind.segments = {{"[2] rents a house.\r", {{1, 3}}}, {"[2] rents a flat.\r", {{2, 3}}}};
  dir.Write("DATA/LEASE.4", kind.SegmentText());
  dir.Write("DATA/LEASE.5", kind.SegmentTable());

  StartMainProgram("LEASE.");
  SelectMode(0);
  ASSERT_TRUE(session.WaitForText(13, 11, "Enter the filename for the new document"));
  session.SendText("smith");
  session.SendKey(key::kEnter);
  for (const auto& [col, prompt] :
       {std::pair{15, "Enter a password that will protect this new document."},
        std::pair{20, "Enter your password again for verification"}}) {
    ASSERT_TRUE(session.WaitForText(13, col, prompt));
    session.SendText("a");
    session.SendKey(key::kEnter);
  }
  const auto atQuestion = [&](const std::string& text) {
    return session.WaitFor(
        [&] {
          return session.Text(4, 4, static_cast<int>(text.size())) == text &&
                 session.Text(25, 73, 7) == "F1=Help";
        },
        text);
  };
  ASSERT_TRUE(atQuestion("Is the lease for a house?"));
  session.SendKey(key::kEnter);  // YES
  ASSERT_TRUE(atQuestion("What is the tenant's name?"));
  session.SendText("Ann Lee");
  ASSERT_TRUE(session.WaitForText(15, 4, "Ann Lee"));
  session.SendKey(key::kEnter);  // Next, past the last question
  WaitForMenu();
  EXPECT_EQ(session.Text(8, 37, 7), "Tenancy");
  WriteAndLeave(OnePage("Ann Lee rents a house.", "Lease of Ann Lee"));
  EXPECT_TRUE(Exists("SMITH.LSE"));
  EXPECT_TRUE(Exists("SMITH.LS$"));
}

}  // namespace
}  // namespace vd::e2e
