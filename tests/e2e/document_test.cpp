// The document program end to end, as a user runs it in an xterm: the text
// prepared at the start, the print mode menu, print runs to every kind of
// output with their cancel paths, and the way back to the main program.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "common/comvars.h"
#include "common/config.h"
#include "platform/input_event.h"
#include "platform/pdf.h"
#include "tests/document/fixture.h"
#include "tests/e2e/office.h"
#include "tests/e2e/pty_session.h"
#include "tests/support/pdf_reader.h"

namespace vd::e2e {
namespace {

PrintSettings Settings(int port) {
  PrintSettings p = testing::DiskPrint(3, 50, 1, 2, 10);
  p.pageWidth = 80;
  p.paperFeed = "C";
  p.outputPort = port;
  p.controlCodes = "27,155";
  p.baudIndex = 5;  // 1200
  p.dataBitsCode = 1;
  p.stopBits = 2;
  p.parityIndex = 2;  // even
  return p;
}

// One page: the control codes, the top margin, the text line with its margin,
// the blank line that ends the paragraph, blank lines to the footer on line 8
// and two more to the page length of 10.
std::string ExpectedPage(std::string_view name) {
  return "\x1B\x9B"
         "\r\n"
         "  " +
         std::string(name) + " signs.\r\n" + "\r\n" + "\r\n\r\n\r\n\r\n" + "  Page 1  Note of " +
         std::string(name) + "\r\n" + "\r\n\r\n";
}

class DocumentProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.documentFile = "C:\\SMITH.LSE";
    doc.answers = {"Jos\x82"};
    doc.header = "Note of [1]";
    doc.segments = {{"[1] signs.\r", {}}};
  }

  // The hand-over, the configuration, the document and its data files.
  void WriteWorld(const PrintSettings& print, const std::string& ini = {}) {
    doc.WriteToDrive([this](const std::string& relative, const std::string& bytes) {
      dir.Write(relative, bytes);
    });
    CommonVars vars;
    vars.documentTitle = "Promissory note";
    vars.documentFile = doc.documentFile;
    vars.displayType = 1;
    dir.Write("COMVAR.$$$", FormatCommonVars(vars));
    ProgramConfig config;
    config.installType = 1;
    config.displayType = 1;
    config.print = print;
    dir.Write("VERDANO.CFG", FormatConfig(config));
    if (!ini.empty()) dir.Write("VERDANO.INI", ini);
  }

  void StartAtMenu(const PrintSettings& print, const std::string& ini = {}) {
    WriteWorld(print, ini);
    ASSERT_TRUE(session.Start(DocumentPath(), dir.path()));
    WaitForMenu();
  }
  void WaitForMenu() {
    ASSERT_TRUE(session.WaitFor(
        [&] {
          return session.TextCp437(11, 28, 20) == "(\x07) Preview document" &&
                 session.Text(9, 35, 11) == "[SMITH.LSE]" &&
                 session.Text(17, 29, 23) == "<  OK  >       <Cancel>";
        },
        "the print mode menu"));
  }
  // Write document, then Print in PRINT DOCUMENT.
  void Write() { Write(session); }
  static void Write(PtySession& pty) {
    ASSERT_TRUE(OpenPrintDocument(pty));
    pty.SendKey(key::kEnter);
  }
  void ExpectCompletionThenMenu() {
    ASSERT_TRUE(session.WaitForText(12, 30, "Printing Completed."));
    session.SendKey(key::kEnter);
    WaitForMenu();
  }
  // Leaves through the exit confirmation; the main program takes over.
  void LeaveToMainProgram() {
    session.SendKey(key::kEsc);
    ASSERT_TRUE(session.WaitForText(11, 24, " Exit and return to main menu?"));
    session.SendKey(key::kEnter);
    ASSERT_TRUE(session.WaitForText(13, 25, "Menu file GROUP0.MNU not found."));
    EXPECT_FALSE(Exists("SMITH.LST"));  // the prepared text
    EXPECT_TRUE(Exists("SMITH.LSE"));
  }
  bool Exists(const std::string& name) const {
    return access((dir.path() + "/" + name).c_str(), F_OK) == 0;
  }

  testing::DocumentBuilder doc;
  ScratchDir dir;
  PtySession session;
};

TEST_F(DocumentProgramTest, DiskFilesInBothEncodingsHoldTheBytesOfThePage) {
  struct Case {
    const char* encoding;
    std::string name;
  };
  for (const Case& c : {Case{"CP437", "Jos\x82"}, Case{"UTF-8", "Jos\xC3\xA9"}}) {
    SCOPED_TRACE(c.encoding);
    PtySession run;
    WriteWorld(Settings(6), std::string("DISK.Encoding = ") + c.encoding + "\n");
    ASSERT_TRUE(run.Start(DocumentPath(), dir.path()));
    ASSERT_TRUE(run.WaitForTextCp437(11, 28, "(\x07) Preview document"));
    Write(run);
    ASSERT_TRUE(run.WaitFor(
        [&] {
          return run.Text(10, 30, 22) == "PRINT DOCUMENT TO DISK" &&
                 run.Text(14, 15, 12) == "C:\\SMITH.TXT";
        },
        "PRINT DOCUMENT TO DISK with the document's name"));
    const bool exists = !dir.Read("SMITH.TXT").empty();
    run.SendKey(key::kEnter);
    if (exists) {
      // The first run's file: replaced only after Yes, the safe No focused first.
      ASSERT_TRUE(run.WaitForText(9, 25, "File exists. Replace it?"));
      ASSERT_TRUE(run.WaitFor([&] { return run.CursorRow() == 12 && run.CursorCol() == 33; },
                              "the focus on No"));
      run.SendKey(key::kRight);
      run.SendKey(key::kEnter);
    }
    ASSERT_TRUE(run.WaitForText(12, 30, "Printing Completed."));
    EXPECT_EQ(dir.Read("SMITH.TXT"), ExpectedPage(c.name));
    run.SendKey(key::kEnter);
    ASSERT_TRUE(run.WaitForTextCp437(11, 28, "(\x07) Preview document"));
  }
}

TEST_F(DocumentProgramTest, DocumentFormatOnDiskHasNoMarginAndEndsWrappedLinesWithCarriageReturn) {
  // Right margin 50 and no left margin: a line holds the words up to column 49
  // and the blank after the last of them.
  doc.segments = {
      {"[1] signs the note and promises to pay the whole sum back within one year.\r", {}}};
  StartAtMenu(Settings(6));
  Write();
  ASSERT_TRUE(session.WaitForText(10, 30, "PRINT DOCUMENT TO DISK"));
  session.SendKey(key::kDown);  // from <Print> to the format group
  session.SendKey(key::kRight);
  ASSERT_TRUE(session.WaitFor(
      [&] {
        return session.TextCp437(12, 15, 3) == "( )" && session.TextCp437(12, 47, 3) == "(\x07)";
      },
      "the document format chosen"));
  session.SendKey(key::kEnter);  // to the file name
  session.SendKey(key::kEnter);  // to <Print>
  session.SendKey(key::kEnter);  // Print
  ASSERT_TRUE(session.WaitForText(12, 30, "Printing Completed."));
  EXPECT_EQ(dir.Read("SMITH.TXT"),
            "\x1B\x9B"
            "\r\n"                                                         // top margin
            "Jos\xC3\xA9 signs the note and promises to pay the whole \r"  // wrapped
            "sum back within one year.\r\n"                                // the paragraph's end
            "\r\n"
            "\r\n\r\n\r\n"  // blank lines to the footer
            "Page 1  Note of Jos\xC3\xA9\r\n"
            "\r\n\r\n");
  session.SendKey(key::kEnter);
  WaitForMenu();
}

// The same document written as SMITH.TXT and as CLIENT.PDF: the PDF's pages
// read back as the text file's, line for line, on Letter paper.
TEST_F(DocumentProgramTest, APdfFileShowsThePagesOfTheDiskFile) {
  doc.answers = {"Jos\x82 \xC4\xC4\xC4\xC4"};
  doc.segments = {
      {"[1] signs the note and promises to pay the whole sum back within one year.\r"
       "\rThe note ends here.\r",
       {}}};  // two pages
  StartAtMenu(Settings(6), "DISK.Encoding = CP437\n");
  Write();
  ASSERT_TRUE(session.WaitForText(14, 15, "C:\\SMITH.TXT"));
  session.SendKey(key::kEnter);
  ExpectCompletionThenMenu();

  Write();
  ASSERT_TRUE(session.WaitForText(14, 15, "C:\\SMITH.TXT"));
  session.SendKey(key::kUp);  // from <Print> to the file name
  for (int i = 0; i < 12; ++i) session.SendKey(key::kDel);
  session.SendText("client.pdf");
  session.SendKey(key::kEnter);
  ASSERT_TRUE(session.WaitFor(
      [&] { return session.Text(14, 15, 13) == "C:CLIENT.PDF " && session.CursorCol() == 29; },
      "the full name, the focus on <Print>"));
  session.SendKey(key::kEnter);
  ExpectCompletionThenMenu();

  const std::string pdf = dir.path() + "/CLIENT.PDF";
  // The printer's control codes start the text file and are left out of the PDF.
  const std::string text = dir.Read("SMITH.TXT");
  ASSERT_EQ(text.substr(0, 2), "\x1B\x9B");
  const std::vector<testing::PageLines> pages = testing::TextPages(text.substr(2), 10);
  ASSERT_EQ(pages.size(), 2u);
  const std::optional<testing::PdfFileInfo> info = testing::ReadPdfInfo(pdf);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->pages, 2);
  EXPECT_NEAR(info->width, 612, 0.01);
  EXPECT_NEAR(info->height, 792, 0.01);
  const PdfPaper paper = PdfPaperFor(10, 80);
  EXPECT_EQ(testing::PdfLayoutPages(pdf, paper.left), testing::WithoutBlankLines(pages));
  EXPECT_EQ(testing::PdfPlacedPages(pdf, 10, paper.left, paper.top), pages);
  EXPECT_NE(pages[0][1].find("Jos\u00E9 \u2500\u2500\u2500\u2500 signs"), std::string::npos);
}

TEST_F(DocumentProgramTest, PortsFileSpoolerSerialAndOneThatFails) {
  const std::string script = dir.path() + "/spool.sh";
  dir.Write("spool.sh", "#!/bin/sh\ncat > \"$1\"\n");
  chmod(script.c_str(), 0755);
  int master = -1, slave = -1;
  char tty[256] = {};
  ASSERT_EQ(openpty(&master, &slave, tty, nullptr, nullptr), 0);
  const std::string ini = "LPT1 = " + dir.path() + "/lpt1.out\n" + "LPT2 = | " + script + " " +
                          dir.path() + "/spooled\n" + "LPT3 = /dev/verdano-no-such-printer\n" +
                          "COM1 = " + tty + "\n";
  StartAtMenu(Settings(1), ini);
  struct Case {
    int port;
    int rights;  // from the port of the run before, which stays in force
  };
  for (const Case& c : {Case{1, 0}, Case{2, 1}, Case{4, 2}}) {
    SCOPED_TRACE(c.port);
    session.SendKey(key::kDown);
    ASSERT_TRUE(session.WaitForTextCp437(12, 28, "(\x07) Write document"));
    session.SendKey(key::kEnter);
    ASSERT_TRUE(session.WaitForText(18, 28, "<Print>         <Cancel>"));
    // Tab to Copies, then to the paper feed and the port group.
    for (int i = 0; i < 4; ++i) session.SendKey(key::kTab);
    for (int i = 0; i < c.rights; ++i) session.SendKey(key::kRight);
    ASSERT_TRUE(session.WaitForTextCp437(13, 29 + 8 * (c.port - 1), "(\x07)"));
    session.SendKey(key::kShiftTab);
    session.SendKey(key::kShiftTab);
    session.SendKey(key::kShiftTab);
    session.SendKey(key::kShiftTab);
    session.SendKey(key::kEnter);
    ExpectCompletionThenMenu();
  }
  const std::string lpt1 = dir.Read("lpt1.out");
  EXPECT_EQ(lpt1.substr(0, 5), " \b\x1B\x9B\r");
  EXPECT_NE(lpt1.find("  Jos\x82 signs."), std::string::npos);  // a device keeps CP437
  EXPECT_NE(dir.Read("spooled").find("  Jos\xC3\xA9 signs."), std::string::npos);
  termios t{};
  ASSERT_EQ(tcgetattr(slave, &t), 0);
  // A pseudo-terminal keeps the speed and the stop bits; it forces eight data
  // bits without parity whatever it is given.
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B1200));
  EXPECT_TRUE(t.c_cflag & CSTOPB);
  EXPECT_FALSE(t.c_oflag & OPOST);  // line ends reach the printer as sent
  std::string received(4096, '\0');
  const ssize_t n = read(master, received.data(), received.size());
  ASSERT_GT(n, 0);
  received.resize(static_cast<size_t>(n));
  EXPECT_EQ(received.substr(0, 4), "\x1B\x9B\r\n");
  EXPECT_NE(received.find("  Jos\x82 signs.\r\n"), std::string::npos);
  close(master);
  close(slave);

  // A printer that is not there: the message, then the menu again.
  session.SendKey(key::kDown);
  ASSERT_TRUE(session.WaitForTextCp437(12, 28, "(\x07) Write document"));
  session.SendKey(key::kEnter);
  ASSERT_TRUE(session.WaitForText(18, 28, "<Print>         <Cancel>"));
  for (int i = 0; i < 4; ++i) session.SendKey(key::kTab);
  session.SendKey(key::kLeft);  // from COM1 to LPT3
  ASSERT_TRUE(session.WaitForTextCp437(13, 45, "(\x07)"));
  for (int i = 0; i < 4; ++i) session.SendKey(key::kShiftTab);
  session.SendKey(key::kEnter);
  ASSERT_TRUE(session.WaitFor(
      [&] {
        for (int row = 12; row <= 14; ++row) {
          if (session.Text(row, 1, 80).find("Printer not ready. Device unavailable") !=
              std::string::npos) {
            return true;
          }
        }
        return false;
      },
      "the printer-not-ready box"));
  session.SendKey(key::kEnter);
  WaitForMenu();
  LeaveToMainProgram();
}

// Esc while the first page waits its second: the run stops there, with no
// completion prompt, and the menu is back.
TEST_F(DocumentProgramTest, EscDuringAPrintStopsIt) {
  doc.segments.assign(10, {"[1] signs.\r", {}});  // five pages
  StartAtMenu(Settings(1), "LPT1 = " + dir.path() + "/lpt1.out\n");
  Write();
  ASSERT_TRUE(session.WaitForText(12, 20, "Printing page"));
  session.SendKey(key::kEsc);
  WaitForMenu();
  const std::string printed = dir.Read("lpt1.out");
  EXPECT_NE(printed.find("Page 1 "), std::string::npos);
  EXPECT_EQ(printed.find("Page 5 "), std::string::npos);
  EXPECT_EQ(session.Transcript().find("Printing Completed."), std::string::npos);
  LeaveToMainProgram();
}

// A signal that ends the program while the prepared text exists: the text is
// not left behind, and the terminal is given back. (A disk file's part is
// removed by the same handler: platform's dos_test.)
TEST_F(DocumentProgramTest, AnEndingSignalLeavesNoPreparedText) {
  for (const int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    PtySession pty;
    WriteWorld(Settings(1));
    ASSERT_TRUE(pty.Start(DocumentPath(), dir.path()));
    ASSERT_TRUE(pty.WaitForTextCp437(11, 28, "(\x07) Preview document"));
    ASSERT_TRUE(Exists("SMITH.LST"));
    pty.Signal(sig);
    pty.WaitForExit();
    EXPECT_FALSE(pty.AltScreen());
    EXPECT_FALSE(Exists("SMITH.LST"));
  }
}

// A printer device that is a pipe whose reader goes away: the device fault in
// the message box, no broken-pipe death, the terminal as it was.
TEST_F(DocumentProgramTest, APipeWhoseReaderLeavesIsADeviceFault) {
  const std::string fifo = dir.path() + "/printer.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Not inherited by the program, which would then be a reader itself.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  doc.segments.assign(40, {"[1] signs.\r", {}});  // twenty pages, a second each
  StartAtMenu(Settings(1), "LPT1 = " + fifo + "\n");
  Write();
  ASSERT_TRUE(session.WaitForText(12, 20, "Printing page"));
  close(reader);
  ASSERT_TRUE(session.WaitFor(
      [&] {
        for (int row = 12; row <= 14; ++row) {
          if (session.Text(row, 1, 80).find("Device fault") != std::string::npos) return true;
        }
        return false;
      },
      "the device fault"));
  EXPECT_TRUE(session.Running());
  session.SendKey(key::kEnter);
}

// A click on <Cancel> in the real terminal ends the run without the completion
// prompt.
TEST_F(DocumentProgramTest, ClickOnCancelStopsAPrint) {
  doc.segments.assign(10, {"[1] signs.\r", {}});  // five pages
  StartAtMenu(Settings(1), "LPT1 = " + dir.path() + "/lpt1.out\n");
  Write();
  ASSERT_TRUE(session.WaitForText(12, 20, "Printing page"));
  session.Click(16, 40);
  WaitForMenu();
  const std::string printed = dir.Read("lpt1.out");
  EXPECT_EQ(printed.find("Page 5 "), std::string::npos);
  EXPECT_EQ(session.Transcript().find("Printing Completed."), std::string::npos);
}

// The word processor, a command on PATH, gets its arguments as they stand and
// in their case, the prepared text is gone while it runs, it writes on a
// cleared screen, its output stays above the prompt, and a key starts the
// document program afresh.
TEST_F(DocumentProgramTest, WordProcessorRoundTrip) {
  dir.Write("EDITOR.SH",
            "printf '%s|' \"$@\" > args.txt\n[ -e SMITH.LST ] && echo there > seen.txt\n"
            "echo Edited \"$1\"\n");
  PrintSettings print = Settings(1);
  print.wordProcessorCommand = "sh EDITOR.SH Munoz.txt $HOME;x";
  StartAtMenu(print);
  ASSERT_TRUE(Exists("SMITH.LST"));
  session.SendKey(key::kUp);
  ASSERT_TRUE(session.WaitForTextCp437(14, 28, "(\x07) Shell to word processor"));
  session.SendKey(key::kEnter);
  ASSERT_TRUE(session.WaitFor(
      [&] { return session.Text(3, 1, 35) == "Press a key to return to Verdano..."; },
      "the prompt below the output"))
      << session.ScreenDump();
  EXPECT_EQ(session.Text(1, 1, 80), "Edited Munoz.txt" + std::string(64, ' '));
  EXPECT_EQ(session.Text(2, 1, 80), std::string(80, ' '));
  for (int row = 4; row <= 25; ++row) EXPECT_EQ(session.Text(row, 1, 80), std::string(80, ' '));
  EXPECT_EQ(dir.Read("args.txt"), "Munoz.txt|$HOME;x|");
  EXPECT_EQ(dir.Read("seen.txt"), "");
  session.SendKey('x');
  WaitForMenu();
  EXPECT_TRUE(Exists("SMITH.LST"));  // prepared again
  LeaveToMainProgram();
}

}  // namespace
}  // namespace vd::e2e
