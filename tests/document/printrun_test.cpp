#include "document/printrun.h"

#include <array>

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "platform/pdf.h"
#include "tests/document/fixture.h"
#include "tests/support/pdf_reader.h"
#include "tests/support/temp_dir.h"

namespace vd {
namespace {

using testing::DocumentBuilder;
using testing::EngineRun;

DocumentBuilder Doc(std::vector<std::string> segments) {
  DocumentBuilder doc;
  doc.answers = {"Jos\x82"};  // "José" in CP437
  doc.header = "X";
  doc.layoutMode = 1;
  for (std::string& s : segments) doc.segments.push_back({std::move(s), {}});
  return doc;
}

// Small pages: 10 lines, text from line 2 to 4, the footer on line 8.
PrintSettings Settings(int port) {
  PrintSettings p;
  p.leftMargin = 0;
  p.rightMargin = 50;
  p.topMargin = 1;
  p.bottomMargin = 2;
  p.pageWidth = 60;
  p.pageLength = 10;
  p.copies = 1;
  p.paperFeed = "C";
  p.outputPort = port;
  p.controlCodes = "27,15";
  p.baudIndex = 5;
  p.dataBitsCode = 2;
  p.stopBits = 1;
  p.parityIndex = 3;
  p.diskFormat = 1;
  p.diskFileName = "C:\\DOCS\\SMITH.TXT";
  return p;
}

// A run over fake devices and a fake clock, recording what the screens see.
struct PrintFixture {
  explicit PrintFixture(DocumentBuilder doc, EngineHooks hooks = {})
      : run(doc, std::move(hooks)), output{devices, clock, TextEncoding::kUtf8, {}} {}

  PrintRunResult Print(const PrintSettings& print) {
    return PrintRun(*run.engine, print, output, printHooks);
  }

  EngineRun run;
  FakeDevices devices;
  FakeClock clock{0};
  PrintRunOutput output;
  PrintRunHooks printHooks;
};

TEST(PrintSettingsCheck, EveryOutOfRangeFieldIsNamed) {
  struct Case {
    const char* what;
    void (*spoil)(PrintSettings&);
    int line;
    const char* field;
  };
  const Case cases[] = {
      {"runaway top margin", [](PrintSettings& p) { p.topMargin = 32767; }, 7, "Top Margin"},
      {"no copies", [](PrintSettings& p) { p.copies = 0; }, 11, "Number of copies"},
      {"100 copies", [](PrintSettings& p) { p.copies = 100; }, 11, "Number of copies"},
      {"right margin 49", [](PrintSettings& p) { p.rightMargin = 49; }, 6, "Right Margin"},
      {"page length 9", [](PrintSettings& p) { p.pageLength = 9; }, 10, "Page Length"},
      {"page width 0", [](PrintSettings& p) { p.pageWidth = 0; }, 9, "Page Width"},
      {"negative left margin", [](PrintSettings& p) { p.leftMargin = -1; }, 5, "Left Margin"},
      {"bottom margin 26", [](PrintSettings& p) { p.bottomMargin = 26; }, 8, "Bottom Margin"},
      {"port 7", [](PrintSettings& p) { p.outputPort = 7; }, 13, "Print to"},
      {"bad codes", [](PrintSettings& p) { p.controlCodes = "27,A"; }, 14, "Print control codes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrintSettings p = Settings(1);
    c.spoil(p);
    const std::optional<PrintSettingsFault> fault = ValidatePrintSettings(p);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->configLine, c.line);
    EXPECT_EQ(fault->field, c.field);
    EXPECT_EQ(fault->message.find(c.field), 0u) << fault->message;
  }
  PrintSettings top = Settings(1);
  top.topMargin = 32767;
  EXPECT_EQ(ValidatePrintSettings(top)->message,
            "Top Margin in VERDANO.CFG is 32767. Number out of range. Please enter a number "
            "between 0 and 25.");
  // The edges of the ranges, and a paper feed other than M or C (continuous), pass.
  PrintSettings edges = Settings(6);
  edges.copies = 99;
  edges.topMargin = 25;
  edges.pageLength = 10;
  edges.paperFeed = "x";
  EXPECT_FALSE(ValidatePrintSettings(edges));

  // A refused run opens nothing and says why.
  PrintFixture f(Doc({"a"}));
  EXPECT_EQ(f.Print(top), PrintRunResult::kRefused);
  EXPECT_EQ(f.devices.At(1).opens, 0);
  ASSERT_EQ(f.run.failures.size(), 1u);
  EXPECT_EQ(f.run.failures[0].text.find("Top Margin"), 0u);
}

TEST(PrintSettingsCheck, ControlCodes) {
  const struct {
    const char* entry;
    int error;
    const char* stored;
  } cases[] = {
      {"27,15", 0, "27,15"},
      {"27 15", 0, "27,15"},
      {"027 15/7", 0, "27,15,7"},
      {" ,, ", 0, ""},
      {"", 0, ""},
      {",27,", 0, "27"},
      {"27/ 15", -1, "27/ 15"},
      {"27,256", -1, "27,256"},
      {"27,A", -1, "27,A"},
      {"0", -1, "0"},
      {"27,,15", -1, "27,,15"},
  };
  for (const auto& c : cases) {
    std::string codes = c.entry;
    EXPECT_EQ(CheckControlCodes(codes), c.error) << c.entry;
    EXPECT_EQ(codes, c.stored) << c.entry;
  }
  std::string many;
  for (int i = 0; i < 23; ++i) many += "1,";
  EXPECT_EQ(CheckControlCodes(many), -1);
  many = many.substr(0, 44);  // 22 sets
  EXPECT_EQ(CheckControlCodes(many), 0);
}

TEST(PrintRunSerial, SetupTextAndPort) {
  PrintSettings p = Settings(5);
  p.baudIndex = 3;
  p.parityIndex = 2;
  p.dataBitsCode = 1;
  p.stopBits = 2;
  EXPECT_EQ(SerialSetupText(5, p), "COM2:300 ,E,7,2,CS9000,DS9000,LF,ASC");

  PrintFixture f(Doc({"a"}));
  std::vector<std::string> calls;
  f.printHooks.serialOpening = [&] { calls.push_back("opening"); };
  f.printHooks.serialOpened = [&] { calls.push_back("opened"); };
  ASSERT_EQ(f.Print(p), PrintRunResult::kCompleted);
  EXPECT_EQ(calls, (std::vector<std::string>{"opening", "opened"}));
  const FakeDevices::Port& port = f.devices.At(5);
  EXPECT_EQ(port.lineWidth, 60);
  EXPECT_EQ(port.serial.baudIndex, 3);
  EXPECT_EQ(port.serial.parityIndex, 2);
  EXPECT_EQ(port.serial.dataBitsCode, 1);
  EXPECT_EQ(port.serial.stopBits, 2);
  EXPECT_EQ(port.serial.signalWaitMs, 9000);
  EXPECT_EQ(port.written.substr(0, 3), "\x1B\x0F\r");  // no test write on a serial port
  EXPECT_EQ(port.closes, 1);

  // A port that does not answer: the message, back to the menu, and a fresh run works.
  f.devices.At(4).openError = 24;
  f.run.failures.clear();
  EXPECT_EQ(f.Print(Settings(4)), PrintRunResult::kNotReady);
  ASSERT_EQ(f.run.failures.size(), 1u);
  EXPECT_EQ(f.run.failures[0].text, "Printer not ready. ");
  EXPECT_EQ(f.run.failures[0].error, 24);
  f.devices.At(4).openError = 0;
  EXPECT_EQ(f.Print(Settings(4)), PrintRunResult::kCompleted);
}

TEST(PrintRunParallel, TestWriteThenCodesThenPagesWithAPauseAfterEachFooter) {
  PrintFixture f(Doc({"one", "two", "three", "four", "five", "six"}));
  ASSERT_EQ(f.Print(Settings(1)), PrintRunResult::kCompleted);
  const std::string out = f.devices.At(1).written;
  EXPECT_EQ(out.substr(0, 4), " \b\x1B\x0F");
  EXPECT_EQ(out.substr(4, 2), "\r\n");  // the top margin
  EXPECT_NE(out.find("Page 2  X"), std::string::npos);
  // Two pages, each paused for a second on the clock.
  EXPECT_EQ(f.clock.NowMs(), 2000);
  EXPECT_EQ(f.devices.At(1).closes, 1);
  EXPECT_TRUE(f.run.failures.empty());

  // The screens' own pause replaces the clock's; each page is at the printer
  // before its pause.
  std::vector<bool> footerOut;
  f.devices.At(1).written.clear();
  f.run.engine->hooks.pageWait = [&] {
    const std::string footer = "Page " + std::to_string(footerOut.size() + 1) + "  X";
    footerOut.push_back(f.devices.At(1).written.find(footer) != std::string::npos);
  };
  ASSERT_EQ(f.Print(Settings(1)), PrintRunResult::kCompleted);
  EXPECT_EQ(footerOut, (std::vector<bool>{true, true}));
  EXPECT_EQ(f.clock.NowMs(), 2000);
}

// The pause after every footer lets a user watch a printer; a disk file and a
// spooler command, which takes the whole job into its own queue, need none.
TEST(PrintRunPace, DiskAndSpoolerGoAtFullSpeedDevicesPauseAfterEveryPage) {
  struct Case {
    const char* what;
    int port;
    bool paced;
    int64_t waitedMs;
  };
  for (const Case& c :
       {Case{"disk", 6, true, 0}, Case{"spooler", 2, false, 0},
        Case{"parallel printer", 1, true, 2000}, Case{"serial printer", 5, true, 2000}}) {
    SCOPED_TRACE(c.what);
    PrintFixture f(Doc({"one", "two", "three", "four", "five", "six"}));
    f.devices.At(c.port).paced = c.paced;
    ASSERT_EQ(f.Print(Settings(c.port)), PrintRunResult::kCompleted);
    EXPECT_EQ(f.clock.NowMs(), c.waitedMs);
    // The screens' own pause is left out the same way.
    int waits = 0;
    f.run.engine->hooks.pageWait = [&waits] { ++waits; };
    ASSERT_EQ(f.Print(Settings(c.port)), PrintRunResult::kCompleted);
    EXPECT_EQ(waits, c.waitedMs / kPagePauseMs);
    EXPECT_TRUE(f.run.engine->hooks.pageWait);  // the run gives the hooks back
  }
}

// At full speed the progress numbers are drawn before each look for Esc (when a
// frame may go out) and before the completion prompt, not at every step; the
// prompt sees the last numbers.
TEST(PrintRunPace, FullSpeedDrawsTheProgressOnlyBeforeLooksAndPrompts) {
  struct Seen {
    int draws = 0, looks = 0;
    std::array<int, 3> last{}, atCompletion{};
  };
  const auto run = [](int port) {
    Seen seen;
    EngineHooks hooks;
    hooks.printProgress = [&seen](int page, int line, int copy) {
      ++seen.draws;
      seen.last = {page, line, copy};
    };
    hooks.interrupt = [&seen] {
      ++seen.looks;
      return false;
    };
    hooks.completion = [&seen] { seen.atCompletion = seen.last; };
    std::vector<std::string> words;
    for (int i = 0; i < 40; ++i) words.push_back("a few words to wrap on every line of a page");
    PrintFixture f(Doc(words), hooks);
    PrintSettings p = Settings(port);
    p.copies = 2;
    EXPECT_EQ(f.Print(p), PrintRunResult::kCompleted);
    EXPECT_EQ(f.run.engine->hooks.interruptStride, hooks.interruptStride);
    return seen;
  };
  const Seen paced = run(1);
  const Seen disk = run(6);
  EXPECT_GT(paced.draws, 500);
  EXPECT_LE(disk.draws, disk.looks + 1);
  EXPECT_LT(disk.draws * 5, paced.draws);
  EXPECT_EQ(disk.atCompletion, paced.atCompletion);
  EXPECT_EQ(disk.atCompletion[2], 2);  // the second copy
}

TEST(PrintRunParallel, PrinterNotReadyWritesNothing) {
  for (const bool failOpen : {true, false}) {
    SCOPED_TRACE(failOpen ? "open fails" : "test write fails");
    PrintFixture f(Doc({"a"}));
    FakeDevices::Port& port = f.devices.At(2);
    if (failOpen) {
      port.openError = 27;
    } else {
      port.writeError = 27;
    }
    EXPECT_EQ(f.Print(Settings(2)), PrintRunResult::kNotReady);
    EXPECT_EQ(port.written, "");
    ASSERT_EQ(f.run.failures.size(), 1u);
    EXPECT_EQ(f.run.failures[0].text, "Printer not ready. ");
    EXPECT_EQ(f.run.failures[0].error, 27);
    EXPECT_FALSE(f.run.engine->failed);  // the program stays at the menu
  }
}

TEST(PrintRunCancel, EscBetweenStepsManualFeedAndWriteFailure) {
  // The interrupt asked at every fourth step only; Esc seen at its third
  // asking, while page 1 is written: no footer, no completion.
  int asked = 0;
  bool completed = false;
  EngineHooks hooks;
  hooks.interruptStride = 4;
  hooks.interrupt = [&] { return ++asked == 3; };
  hooks.completion = [&] { completed = true; };
  PrintFixture esc(Doc({"one two three four five six seven"}), hooks);
  EXPECT_EQ(esc.Print(Settings(1)), PrintRunResult::kCancelled);
  EXPECT_EQ(asked, 3);
  EXPECT_FALSE(completed);
  EXPECT_EQ(esc.devices.At(1).written.find("Page"), std::string::npos);
  EXPECT_FALSE(esc.run.engine->cancelRequest);
  EXPECT_EQ(esc.devices.At(1).closes, 1);

  // The stride spares the asking at most steps, not at the first one: an Esc
  // typed ahead stops the run before a word of the document is written.
  const auto asksOfARun = [](unsigned stride, bool escTypedAhead) {
    int asks = 0;
    EngineHooks h;
    h.interruptStride = stride;
    h.interrupt = [&] {
      ++asks;
      return escTypedAhead;
    };
    PrintFixture run(Doc({"one two three four five six seven", "eight nine ten"}), h);
    EXPECT_EQ(run.Print(Settings(1)),
              escTypedAhead ? PrintRunResult::kCancelled : PrintRunResult::kCompleted);
    if (escTypedAhead) {
      EXPECT_EQ(run.devices.At(1).written.find("one"), std::string::npos);
    }
    return asks;
  };
  const int everyStep = asksOfARun(1, false);
  EXPECT_LT(asksOfARun(8, false), everyStep / 2);
  EXPECT_EQ(asksOfARun(1000000, true), 1);

  // Manual feed: a prompt between the pages; Cancel ends the run after the page.
  int prompts = 0;
  std::string atPrompt;
  const FakeDevices::Port* port = nullptr;
  EngineHooks feed;
  feed.manualFeed = [&] {
    ++prompts;
    atPrompt = port->written;
    return false;
  };
  PrintFixture manual(Doc({"one", "two", "three", "four", "five", "six"}), feed);
  port = &manual.devices.At(3);
  PrintSettings p = Settings(3);
  p.paperFeed = "M";
  EXPECT_EQ(manual.Print(p), PrintRunResult::kCancelled);
  EXPECT_EQ(prompts, 1);
  EXPECT_NE(atPrompt.find("Page 1  X"), std::string::npos);  // at the printer before the prompt
  EXPECT_EQ(manual.devices.At(3).written.find("Page 2"), std::string::npos);

  // A cancel that gave up a stalled printer's wait in the last page drops the
  // rest: the run is cancelled, not completed, though no Esc check came after.
  bool done = false;
  EngineHooks noInterrupt;
  noInterrupt.completion = [&] { done = true; };
  PrintFixture stalled(Doc({"one", "two"}), noInterrupt);
  stalled.devices.At(1).writeError = kDeviceWaitGivenUp;
  stalled.devices.At(1).failAfterBytes = 10;
  EXPECT_EQ(stalled.Print(Settings(1)), PrintRunResult::kCancelled);
  EXPECT_FALSE(done);
  EXPECT_EQ(stalled.devices.At(1).closes, 1);
  EXPECT_TRUE(stalled.run.failures.empty());

  // A write that fails mid-run leaves to the main program.
  PrintFixture broken(Doc({"one", "two"}));
  broken.devices.At(1).writeError = 25;
  broken.devices.At(1).failAfterBytes = 10;
  EXPECT_EQ(broken.Print(Settings(1)), PrintRunResult::kFailed);
  ASSERT_EQ(broken.run.failures.size(), 1u);
  EXPECT_EQ(broken.run.failures[0].text, "Error writing data. ");
  EXPECT_EQ(broken.run.failures[0].error, 25);
}

TEST(PrintRunDisk, TextIsUtf8UnlessSetToCp437AndLinesCountCharacters) {
  for (const TextEncoding encoding : {TextEncoding::kUtf8, TextEncoding::kCp437}) {
    PrintFixture f(Doc({"[1] [1] [1] [1] [1] [1] [1] [1] [1] [1] end"}));
    f.output.diskEncoding = encoding;
    PrintSettings p = Settings(6);
    p.rightMargin = 50;
    ASSERT_EQ(f.Print(p), PrintRunResult::kCompleted);
    const std::string& file = f.run.files.written.at("C:\\DOCS\\SMITH.TXT");
    const std::string name = encoding == TextEncoding::kUtf8 ? "Jos\u00E9" : "Jos\x82";
    // Ten names of four characters with their blanks fill a text width of 50,
    // however many bytes a name takes; the wrapped line ends with its last word.
    std::string line;
    for (int i = 0; i < 10; ++i) line += name + " ";
    line.pop_back();
    EXPECT_NE(file.find("\r\n" + line + "\r\nend\r\n"), std::string::npos)
        << ::testing::PrintToString(file);
    EXPECT_EQ(file.find(" \b"), std::string::npos);  // no test write on a disk
  }
  // A disk file that cannot be created fails at its first write.
  PrintFixture f(Doc({"a"}));
  PrintSettings p = Settings(6);
  p.diskFileName = "Q:\\NONE\\X.TXT";
  f.run.files.createError = errnum::kPathNotFound;
  EXPECT_EQ(f.Print(p), PrintRunResult::kFailed);
  ASSERT_EQ(f.run.failures.size(), 1u);
  EXPECT_EQ(f.run.failures[0].text, "Error writing data. ");
  EXPECT_EQ(f.run.failures[0].error, errnum::kPathNotFound);
}

// A document of three pages of 10 lines, an accented letter and a rule in it.
DocumentBuilder PdfDoc() {
  std::string words;
  for (int i = 1; i <= 40; ++i) words += "word" + std::to_string(i) + " ";
  DocumentBuilder doc = Doc({"[1] signs here.", words});
  doc.answers = {"Jos\x82 \xC4\xC4\xC4\xC4"};
  return doc;
}

TEST(PrintRunPdf, PagesReadBackAsTheDiskOutputLineForLine) {
  PrintSettings p = Settings(6);
  p.leftMargin = 5;
  p.copies = 2;  // the second copy's pages too, with its COPY lines
  PrintFixture f(PdfDoc());
  f.output.diskEncoding = TextEncoding::kCp437;
  ASSERT_EQ(f.Print(p), PrintRunResult::kCompleted);
  const std::string disk = f.run.files.written.at("C:\\DOCS\\SMITH.TXT");

  p.diskFileName = "C:\\DOCS\\Smith.pdf";
  f.run.files.created.clear();
  ASSERT_EQ(f.Print(p), PrintRunResult::kCompleted) << f.run.failures.back().text;
  EXPECT_TRUE(f.run.files.created.empty());  // written whole, never created in pieces
  vd::testing::TempDir tmp;
  const std::string path = tmp.Write("SMITH.PDF", f.run.files.files.at("C:\\DOCS\\SMITH.PDF"));

  const std::vector<vd::testing::PageLines> pages = vd::testing::TextPages(disk, 10);
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_NE(pages[0][1].find("Jos\u00E9 \u2500\u2500\u2500\u2500 signs here."), std::string::npos);
  const std::optional<vd::testing::PdfFileInfo> info = vd::testing::ReadPdfInfo(path);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->pages, static_cast<int>(pages.size()));
  // 60 columns by 10 lines, centred on Letter.
  const PdfPaper paper = PdfPaperFor(10, 60);
  EXPECT_EQ(paper, (PdfPaper{612, 792, 12 * 7.2, 28 * 12}));
  EXPECT_NEAR(info->width, 612, 0.01);
  EXPECT_NEAR(info->height, 792, 0.01);
  EXPECT_EQ(vd::testing::PdfPlacedPages(path, 10, paper.left, paper.top), pages);
  EXPECT_EQ(vd::testing::PdfLayoutPages(path, paper.left), vd::testing::WithoutBlankLines(pages));
}

TEST(PrintRunPdf, NoFontRefusesAFailedWriteKeepsTheOldFileACancelKeepsThePageMade) {
  PrintSettings p = Settings(6);
  p.diskFileName = "C:\\DOCS\\SMITH.PDF";

  PrintFixture noFont(PdfDoc());
  noFont.output.pdfFont = "/no/such/font.ttf";
  EXPECT_EQ(noFont.Print(p), PrintRunResult::kRefused);
  ASSERT_EQ(noFont.run.failures.size(), 1u);
  EXPECT_EQ(noFont.run.failures[0].text,
            "Unable to write a PDF file. PDF.Font in VERDANO.INI names /no/such/font.ttf, which "
            "is no TrueType font.");
  EXPECT_FALSE(noFont.run.files.files.count("C:\\DOCS\\SMITH.PDF"));

  PrintFixture full(PdfDoc());
  full.run.files.Put(p.diskFileName, "old");
  full.run.files.atomicWriteError = errnum::kDiskFull;
  EXPECT_EQ(full.Print(p), PrintRunResult::kFailed);
  ASSERT_EQ(full.run.failures.size(), 1u);
  EXPECT_EQ(full.run.failures[0].text, "Error writing data. ");
  EXPECT_EQ(full.run.failures[0].error, errnum::kDiskFull);
  EXPECT_EQ(full.run.files.files.at("C:\\DOCS\\SMITH.PDF"), "old");

  // Cancel at the manual-feed prompt after page 1: a PDF of that page.
  EngineHooks hooks;
  hooks.manualFeed = [] { return false; };
  PrintFixture cancelled(PdfDoc(), hooks);
  p.paperFeed = "M";
  EXPECT_EQ(cancelled.Print(p), PrintRunResult::kCancelled);
  vd::testing::TempDir tmp;
  const std::string path =
      tmp.Write("CUT.PDF", cancelled.run.files.files.at("C:\\DOCS\\SMITH.PDF"));
  const std::optional<vd::testing::PdfFileInfo> info = vd::testing::ReadPdfInfo(path);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->pages, 1);
  const PdfPaper paper = PdfPaperFor(10, 60);
  EXPECT_EQ(vd::testing::PdfPlacedPages(path, 10, paper.left, paper.top)[0][7], "Page 1  X");
}

// Control codes are bytes for the printer: on a UTF-8 output the text is
// converted, codes of 128 and above are not.
TEST(PrintRunControlCodes, HighCodesReachUtf8OutputsAsTheyAre) {
  vd::testing::TempDir tmp;
  const std::string script = tmp.Write("spool.sh", "#!/bin/sh\ncat > \"$1\"\n");
  chmod(script.c_str(), 0755);
  DeviceMap map;
  map.Set(2, DeviceTarget::Spooler({script, tmp / "spooled"}));
  map.Set(4, DeviceTarget::Path(tmp / "com1.out"));
  map.SetEncoding(4, TextEncoding::kUtf8);
  FakeClock clock(0);
  HostDevices devices(map, clock);
  EngineRun run(Doc({"[1] signs."}));
  PrintRunOutput output{devices, clock, TextEncoding::kUtf8, {}};
  struct Case {
    int port;
    std::string file;
  };
  for (const Case& c : {Case{6, ""}, Case{2, "spooled"}, Case{4, "com1.out"}}) {
    SCOPED_TRACE(c.port);
    PrintSettings p = Settings(c.port);
    p.controlCodes = "27,128,200,13";
    p.copies = 2;
    ASSERT_EQ(PrintRun(*run.engine, p, output), PrintRunResult::kCompleted);
    const std::string out = c.file.empty() ? run.files.written.at("C:\\DOCS\\SMITH.TXT")
                                           : vd::testing::ReadHostFile(tmp / c.file);
    const std::string codes = "\x1B\x80\xC8\r";
    EXPECT_EQ(out.find(codes), c.port == 2 ? 2u : 0u) << ::testing::PrintToString(out);
    EXPECT_NE(out.find(codes, 1), std::string::npos);  // the second copy's
    EXPECT_NE(out.find("Jos\u00E9 signs."), std::string::npos);
  }
}

// The host's devices: a file as a parallel port, a script as the spooler, a
// missing printer, and a pseudo-terminal as the serial port.
TEST(PrintRunHost, FileScriptMissingPortAndPseudoTerminal) {
  vd::testing::TempDir tmp;
  const std::string script = tmp.Write("spool.sh", "#!/bin/sh\ncat > \"$1\"\n");
  chmod(script.c_str(), 0755);
  int master = -1, slave = -1;
  char name[256] = {};
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  DeviceMap map;
  map.Set(1, DeviceTarget::Path(tmp / "lpt1.out"));
  map.Set(2, DeviceTarget::Spooler({script, tmp / "spooled"}));
  map.Set(3, DeviceTarget::Path("/dev/verdano-no-such-printer"));
  map.Set(4, DeviceTarget::Path(name));
  FakeClock clock(0);
  HostDevices devices(map, clock);
  EngineRun run(Doc({"[1] signs."}));
  PrintRunOutput output{devices, clock, TextEncoding::kUtf8, {}};

  // A plain file standing for a printer and the serial port go at a printer's
  // pace (one page, one pause), the spooler at full speed.
  ASSERT_EQ(PrintRun(*run.engine, Settings(1), output), PrintRunResult::kCompleted);
  EXPECT_EQ(clock.NowMs(), kPagePauseMs);
  const std::string printed = vd::testing::ReadHostFile(tmp / "lpt1.out");
  EXPECT_EQ(printed.substr(0, 6), " \b\x1B\x0F\r\n");
  EXPECT_NE(printed.find("Jos\x82 signs."), std::string::npos);  // a device keeps CP437

  const int64_t beforeSpooler = clock.NowMs();
  ASSERT_EQ(PrintRun(*run.engine, Settings(2), output), PrintRunResult::kCompleted);
  // Only the wait for the spooler to end, in its short steps.
  EXPECT_LT(clock.NowMs() - beforeSpooler, kPagePauseMs / 2);
  const int64_t beforeSerial = clock.NowMs();
  EXPECT_NE(vd::testing::ReadHostFile(tmp / "spooled").find("Jos\u00E9 signs."),
            std::string::npos);  // a spooler gets UTF-8

  EXPECT_EQ(PrintRun(*run.engine, Settings(3), output), PrintRunResult::kNotReady);
  EXPECT_EQ(run.failures.back().text, "Printer not ready. ");
  EXPECT_EQ(run.failures.back().error, errnum::kDeviceUnavailable);

  PrintSettings com = Settings(4);
  com.baudIndex = 6;  // 2400
  com.stopBits = 2;
  ASSERT_EQ(PrintRun(*run.engine, com, output), PrintRunResult::kCompleted);
  EXPECT_EQ(clock.NowMs() - beforeSerial, kPagePauseMs);
  termios t{};
  ASSERT_EQ(tcgetattr(slave, &t), 0);
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B2400));
  EXPECT_TRUE(t.c_cflag & CSTOPB);
  // The control codes and the first line may arrive in separate reads.
  std::string received;
  while (received.size() < 4) {
    char block[4096];
    const ssize_t n = read(master, block, sizeof block);
    ASSERT_GT(n, 0);
    received.append(block, static_cast<size_t>(n));
  }
  EXPECT_EQ(received.substr(0, 4), "\x1B\x0F\r\n");
  close(master);
  close(slave);
}

}  // namespace
}  // namespace vd
