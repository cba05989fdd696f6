#include "document/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tests/document/fixture.h"

namespace vd {
namespace {

using testing::DiskPrint;
using testing::DocumentBuilder;
using testing::EngineRun;
using testing::PrintTo;

// The words are parted by single blanks and there is no hard return inside. The wrapping test
// relies on that to join the lines again, and on the text filling four lines at width 58.
const char kParagraph[] =
    "Every one of the words in this paragraph has to be placed on a line of its own "
    "width, and no line may run past the right margin of the page, however long the "
    "paragraph grows before it ends with a hard return at last.";

// Every string becomes a segment without condition rows, so the builder writes its row of 3s and
// the segment is printed. Layout mode 1 flows the text, 0 keeps the lines as written.
DocumentBuilder Doc(std::vector<std::string> segments, int layoutMode = 1,
                    std::string header = "X") {
  DocumentBuilder doc;
  doc.answers = {"A"};
  doc.header = std::move(header);
  doc.layoutMode = layoutMode;
  for (std::string& s : segments) doc.segments.push_back({std::move(s), {}});
  return doc;
}

std::string Blanks(int n) {
  return std::string(static_cast<size_t>(n), ' ');
}

TEST(LayoutFlowed, WordsWrapBeforeTheRightMargin) {
  EngineRun run(Doc({kParagraph}));
  ASSERT_EQ(run.Generate(PrintTo(1, 59, 0, 0, 40)), RunResult::kDone);  // TextWidth 58
  const auto lines = run.Lines();
  ASSERT_GE(lines.size(), 4u);
  std::string joined;
  for (size_t i = 0; i < 4; ++i) {
    std::string line = lines[i];
    // A wrapped line ends with its last word: the blank after it is not written.
    EXPECT_NE(line.back(), ' ') << i;
    EXPECT_LE(line.size(), 57u) << i;
    EXPECT_NE(line.front(), ' ') << i;
    joined += line + (i < 3 ? " " : "");
  }
  EXPECT_EQ(joined, kParagraph);
  EXPECT_EQ(lines[0], "Every one of the words in this paragraph has to be placed");
}

// Most of flowed text is laid out a word at a time, straight from the segment
// text; a document's pacing takes every character the long way. Both ways give
// the same bytes, in the preview and both disk formats, for words that cross
// the blocks the text is read in, fields, markup, long words and blank runs.
TEST(LayoutFlowed, WordAtATimeEqualsCharacterAtATime) {
  std::mt19937 random(21);
  const std::vector<std::string> pieces = {"a",         "of",
                                           "the",       "lease",
                                           "tenant's",  "notwithstanding",
                                           "[1]",       "[PAGE]",
                                           "x\ty",      std::string(70, 'w'),
                                           "{Centred}", "|half|",
                                           "\r",        "  ",
                                           "[BREAK 3]"};
  DocumentBuilder doc = Doc({});
  doc.answers = {"Ann Lee"};
  for (int s = 0; s < 6; ++s) {
    std::string text;
    while (text.size() < 20000) {
      text += pieces[random() % pieces.size()];
      text += random() % 9 == 0 ? "\r" : " ";
    }
    doc.segments.push_back({text + "\r", {}});
  }
  PrintSettings documentFormat = DiskPrint(8, 66, 3, 3, 66);
  documentFormat.diskFormat = 2;
  for (const LayoutSettings& settings :
       {PreviewLayout(), PrintTo(8, 66, 3, 3, 66), PrintLayout(documentFormat)}) {
    std::string made[2];
    for (const int pacing : {0, 1}) {
      doc.pacingCount = pacing;
      EngineHooks hooks;
      hooks.pacing = [](int) {};
      EngineRun run(doc, hooks);
      ASSERT_EQ(run.Generate(settings), RunResult::kDone);
      made[pacing] = run.Text();
    }
    EXPECT_GT(made[0].size(), 120000u);
    EXPECT_TRUE(made[0] == made[1])
        << "the first difference at byte "
        << std::mismatch(made[0].begin(), made[0].end(), made[1].begin(), made[1].end()).first -
               made[0].begin();
  }
}

TEST(LayoutFlowed, LeadingBlanksLongWordsCentredAndHalfLinePieces) {
  const struct {
    const char* text;
    int left, right;
    std::vector<std::string> lines;
  } cases[] = {
      {"   Three blanks\r", 1, 59, {"   Three blanks", ""}},
      {"{ABCDE}\r", 1, 59, {Blanks(26) + "ABCDE", ""}},
      {"{ABCDE}\r", 9, 67, {Blanks(8 + 26) + "ABCDE", ""}},
      {"|ABC|\r", 1, 58, {Blanks(28) + "ABC", ""}},
      {"|ABC|\r", 1, 60, {Blanks(30) + "ABC", ""}},
      // Nothing is cut and no line passes the margin: a piece or word too long
      // goes on over further lines, a half-line piece always from the half line.
      {"{ABCDEFGHIJ}\r", 1, 6, {"ABCD", "EFGH", " IJ", ""}},
      {"{AB CDEF GH}\r", 1, 8, {"  AB", " CDEF", "  GH", ""}},
      // A blank before an overlong word is no place to break: no empty line.
      {"{ ABCDEFGHIJ}\r", 1, 6, {" ABC", "DEFG", " HIJ", ""}},
      {"|ab cd ef|\r", 3, 12, {Blanks(6) + "ab", Blanks(6) + "cd", Blanks(6) + "ef", ""}},
      {"|Ann Lee-Smith|\r", 1, 22, {Blanks(10) + "Ann", Blanks(10) + "Lee-Smith", ""}},
      {"ab Overlong", 1, 6, {"ab", "Over", "long"}},
      {"Overlong", 1, 6, {"Over", "long"}},
      {"x Overlong", 3, 8, {"  x", "  Over", "  long"}},
  };
  for (const auto& c : cases) {
    EngineRun run(Doc({c.text}));
    ASSERT_EQ(run.Generate(PrintTo(c.left, c.right, 0, 0, 10)), RunResult::kDone);
    const auto lines = run.Lines();
    const std::vector<std::string> head(lines.begin(),
                                        lines.begin() + static_cast<long>(c.lines.size()));
    EXPECT_EQ(head, c.lines) << c.text << " " << c.right - c.left;
  }
}

TEST(Layout, PrintMarginIsOneLessThanThePreviewMargin) {
  EngineRun print(Doc({"Text"}));
  ASSERT_EQ(print.Generate(PrintTo(8, 66, 3, 3, 66)), RunResult::kDone);
  EXPECT_EQ(print.Lines()[3], Blanks(7) + "Text");
  EngineRun preview(Doc({"Text"}));
  ASSERT_EQ(preview.Generate(PreviewLayout()), RunResult::kDone);
  // The preview pads its lines to 78 characters: 8 + 4 + 66. The print line above ends after its
  // text.
  EXPECT_EQ(preview.Lines()[3], Blanks(8) + "Text" + Blanks(66));
}

// PageLength 66 with top and bottom margins 3, two copies, as a print run.
TEST(Layout, PagesOfSixtySixLinesWithFooterAndCopyLine) {
  std::vector<std::string> segments;
  // The segments have no line end of their own, yet every one starts a new line. Page 1 takes 57
  // of them and page 2 the other 13.
  for (int i = 1; i <= 70; ++i) segments.push_back("Line " + std::to_string(i));
  PrintSettings p = DiskPrint(8, 66, 3, 3, 66);
  p.copies = 2;
  int waits = 0;
  EngineHooks hooks;
  hooks.pageWait = [&waits] { ++waits; };
  EngineRun run(Doc(segments, 1, "Smith Will"), hooks);
  ASSERT_EQ(run.Generate(PrintLayout(p)), RunResult::kDone);
  const auto lines = run.Lines();
  ASSERT_EQ(lines.size(), 4u * 66u);
  // Two pages in two copies make four waits, so there is one after the last page too.
  EXPECT_EQ(waits, 4);
  for (int copy = 0; copy < 2; ++copy) {
    // A copy is two pages of 66 lines, so the second one starts at index 132.
    const size_t base = static_cast<size_t>(copy) * 132;
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(lines[base + i], "");
    // Text on lines 4 to 60 (57 lines), blank lines 61 and 62, the footer on 63.
    EXPECT_EQ(lines[base + 3], Blanks(7) + "Line 1");
    EXPECT_EQ(lines[base + 59], Blanks(7) + "Line 57");
    EXPECT_EQ(lines[base + 60], "");
    EXPECT_EQ(lines[base + 61], "");
    EXPECT_EQ(lines[base + 62], Blanks(7) + "Page 1  Smith Will");
    EXPECT_EQ(lines[base + 63], copy == 0 ? "" : Blanks(7) + "COPY");
    EXPECT_EQ(lines[base + 64], "");
    EXPECT_EQ(lines[base + 65], "");
    EXPECT_EQ(lines[base + 66 + 3], Blanks(7) + "Line 58");
    EXPECT_EQ(lines[base + 66 + 62], Blanks(7) + "Page 2  Smith Will");
  }
}

TEST(Layout, FlowedParagraphMayRunOnToTheLineAfterTheLastTextLine) {
  // 56 lines of text from line 4; the paragraph starts on line 60.
  std::string text;
  for (int i = 0; i < 56; ++i) text += "x\r";
  EngineRun para(Doc({text + kParagraph}));
  ASSERT_EQ(para.Generate(PreviewLayout()), RunResult::kDone);
  const auto lines = para.Lines();
  ASSERT_EQ(lines.size(), 132u);
  EXPECT_EQ(lines[59].substr(0, 13), Blanks(8) + "Every");
  EXPECT_NE(lines[60].substr(8, 10), Blanks(10));  // line 61 continues the paragraph
  EXPECT_EQ(lines[61], Blanks(78));
  EXPECT_EQ(lines[62].substr(0, 14), Blanks(8) + "Page 1");
  EXPECT_NE(lines[66 + 3].substr(8, 5), Blanks(5));  // the rest on page 2, line 4
}

// Print puts two blanks after the page number and the preview puts one. A header starting with a
// backquote drops both the number and the text, leaving the margin and one blank: 7 + 1 in print,
// 8 + 1 in the preview. An empty header still gets its page number.
TEST(Layout, FooterForms) {
  const struct {
    const char* header;
    int layoutMode;
    bool preview;
    const char* footer;
  } cases[] = {
      {"X", 1, false, "       Page 1  X"}, {"X", 1, true, "        Page 1 X"},
      {"`X", 1, false, "        "},        {"`X", 1, true, "         "},
      {"X", 0, false, "Page 1  X"},  // lines as written have no margins
      {"", 1, false, "       Page 1  "},
  };
  for (const auto& c : cases) {
    EngineRun run(Doc({"t"}, c.layoutMode, c.header));
    LayoutSettings s = c.preview ? PreviewLayout() : PrintTo(8, 66, 1, 1, 10);
    ASSERT_EQ(run.Generate(s), RunResult::kDone);
    const auto lines = run.Lines();
    // The footer stands on line PageLength - bottom margin: 66 - 3 = 63 in the preview and 10 - 1
    // = 9 in print, each one less as an index.
    const size_t footerLine = c.preview ? 62 : 8;
    std::string footer = lines[footerLine];
    if (c.preview) {
      ASSERT_EQ(footer.size(), 78u);
      // The preview pads the footer to 78 characters. It is cut to the expected size for the
      // comparison, and the part cut off must be blank.
      footer.resize(std::string(c.footer).size());
      EXPECT_EQ(lines[footerLine].substr(footer.size()),
                Blanks(78 - static_cast<int>(footer.size())));
    }
    EXPECT_EQ(footer, c.footer) << c.header << c.preview;
  }
}

TEST(Layout, LineEndsByOutputAndDiskFormat) {
  PrintSettings p = DiskPrint(3, 23, 1, 1, 8);
  // Lines as written end with CR LF on every output: a printer or spooler given
  // CR alone would print every line of a page over the first.
  for (int port : {6, 1, 2, 3, 4, 5}) {
    p.outputPort = port;
    EngineRun run(Doc({"one\rtwo"}, 0));
    ASSERT_EQ(run.Generate(PrintLayout(p)), RunResult::kDone);
    const std::string expected = "\r\none\r\ntwo\r\n";
    EXPECT_EQ(run.Text().substr(0, expected.size()), expected) << port;
  }
  // Flowed text: wrapped lines end with LineEnd, the paragraph with CR LF.
  p.outputPort = 6;
  const std::string para = "aaaa bbbb cccc dddd eeee";
  for (int format : {1, 2}) {
    p.diskFormat = format;
    EngineRun run(Doc({para}));
    ASSERT_EQ(run.Generate(PrintLayout(p)), RunResult::kDone);
    const std::string expected =
        format == 1 ? "\r\n  aaaa bbbb cccc dddd\r\n  eeee\r\n"
                    : "\r\naaaa bbbb cccc dddd \reeee\r\n";  // no margin: TextWidth 23, not 20
    EXPECT_EQ(run.Text().substr(0, expected.size()), expected) << format;
  }
}

TEST(Layout, PreviewLinesAreSeventyEightCharacters) {
  EngineRun run(Doc({std::string(100, 'w') + "\rshort"}, 0));
  ASSERT_EQ(run.Generate(PreviewLayout()), RunResult::kDone);
  const auto lines = run.Lines();
  ASSERT_EQ(lines.size(), 66u);
  for (const std::string& line : lines) EXPECT_EQ(line.size(), 78u);
  // Nothing is cut: the line goes on on the next.
  EXPECT_EQ(lines[3], std::string(78, 'w'));
  EXPECT_EQ(lines[4], std::string(22, 'w') + Blanks(56));
  EXPECT_EQ(lines[5], "short" + Blanks(73));
  EXPECT_EQ(run.Text().size(), 66u * 80u);
}

// Lines as written never pass the page width: a long line wraps at a blank
// and goes on under its own indent, on the next page when this one is full;
// a footer too long for its line goes on below it.
TEST(Layout, LongLinesAndFootersWrapWithinThePageWidth) {
  PrintSettings p = DiskPrint(3, 10, 1, 1, 9);  // text lines 2 to 5, the footer on 8
  p.pageWidth = 20;
  EngineRun run(Doc({"   Name: Ann Lee-Smith of 3 Hill Road\rx\rRoom: aaaa bbbb cccc dd"}, 0,
                    "Lease of Ann Lee-Smith"));
  ASSERT_EQ(run.Generate(PrintLayout(p)), RunResult::kDone);
  const std::vector<std::string> expected = {
      "",
      "   Name: Ann",
      "   Lee-Smith of 3",
      "   Hill Road",
      "x",
      "",
      "",
      "Page 1  Lease of Ann",
      "Lee-Smith",  // the page keeps its nine lines
      "",
      "Room: aaaa bbbb cccc",
      "dd",
  };
  const auto lines = run.Lines();
  ASSERT_GE(lines.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 12), expected);
}

// A page keeps its length when its footer and COPY line need more lines than
// the bottom margin leaves: the footer moves up into the blank lines above it,
// so no line is pushed onto the next page (which a PDF or the next sheet would
// show shifted) and every line of text is still there.
TEST(Layout, FooterAndCopyLineStayWithinThePage) {
  struct Case {
    int layoutMode;
    int bottomMargin;
    const char* footer;
  };
  const Case cases[] = {
      {1, 0, "X"},  // the COPY line after the footer on the last line
      {0, 0, "X"},
      {1, 1, "Lease of Ann Lee-Smith"},  // a footer of two lines, and the COPY line
      {0, 0, "Lease of Ann Lee-Smith"},
  };
  constexpr size_t kLength = 10;
  std::vector<std::string> segments;
  for (int i = 1; i <= 12; ++i) segments.push_back("Line " + std::to_string(i));
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.layoutMode << " " << c.bottomMargin << " " << c.footer);
    PrintSettings p = DiskPrint(0, 20, 1, c.bottomMargin, kLength);
    p.pageWidth = 20;
    p.copies = 2;
    EngineRun run(Doc(segments, c.layoutMode, c.footer));
    ASSERT_EQ(run.Generate(PrintLayout(p)), RunResult::kDone);
    const auto lines = run.Lines();
    ASSERT_EQ(lines.size() % kLength, 0u) << ::testing::PrintToString(lines);
    const size_t pages = lines.size() / kLength / 2;
    std::vector<std::string> footers;
    std::vector<std::string> text;
    for (size_t first = 0; first < lines.size(); first += kLength) {
      const auto page = lines.begin() + static_cast<std::ptrdiff_t>(first);
      const auto footer = std::find_if(page, page + kLength, [](const std::string& line) {
        return line.rfind("Page ", 0) == 0;
      });
      ASSERT_NE(footer, page + kLength) << first;
      footers.push_back(footer->substr(0, 6));
      // The footer's lines and the COPY line end the page's text.
      const bool second = first >= lines.size() / 2;
      const size_t footerLines = std::string(c.footer).size() > 10 ? 2 : 1;
      const auto after = footer + static_cast<std::ptrdiff_t>(footerLines);
      if (second) {
        EXPECT_EQ(*after, "COPY") << first;
      }
      for (auto line = page; line != footer; ++line) {
        if (!line->empty()) text.push_back(*line);
      }
      for (auto line = after + (second ? 1 : 0); line != page + kLength; ++line) {
        EXPECT_EQ(*line, "") << first;
      }
    }
    std::vector<std::string> numbers;
    for (size_t n = 0; n < 2 * pages; ++n)
      numbers.push_back("Page " + std::to_string(n % pages + 1));
    EXPECT_EQ(footers, numbers);
    std::vector<std::string> expected;
    for (int copy = 0; copy < 2; ++copy)
      expected.insert(expected.end(), segments.begin(), segments.end());
    EXPECT_EQ(text, expected);
  }
}

TEST(Layout, ControlCodesStartEveryCopy) {
  // Any character that is not a digit parts the numbers, and leading zeros do not matter. Values
  // that are no byte from 1 to 255 are left out, as 0 and 256 are.
  EXPECT_EQ(ControlCodeBytes("27,15"), (std::vector<uint8_t>{27, 15}));
  EXPECT_EQ(ControlCodeBytes(""), std::vector<uint8_t>{});
  EXPECT_EQ(ControlCodeBytes("0,256,7"), std::vector<uint8_t>{7});
  EXPECT_EQ(ControlCodeBytes("027 15/7"), (std::vector<uint8_t>{27, 15, 7}));
  // Without a top or left margin the text follows the codes directly, so "t" is the third byte.
  PrintSettings p = DiskPrint(0, 40, 0, 1, 6);
  p.copies = 2;
  p.controlCodes = "27,15";
  EngineRun run(Doc({"t"}));
  ASSERT_EQ(run.Generate(PrintLayout(p)), RunResult::kDone);
  const std::string& t = run.Text();
  EXPECT_EQ(t.substr(0, 3), "\x1B\x0Ft");
  const size_t second = t.find("\x1B\x0F", 3);
  ASSERT_NE(second, std::string::npos);
  // The two bytes before the codes are the last line end of copy 1, so the codes of copy 2 come
  // before anything else on its page.
  EXPECT_EQ(t.substr(second - 2, 5), "\r\n\x1B\x0Ft");
  EXPECT_EQ(t.find("\x1B\x0F", second + 2), std::string::npos);
}

TEST(Layout, ManualFeedPromptsBetweenPagesOfACopyOnly) {
  std::string twoPages;
  for (int i = 0; i < 3; ++i) twoPages += "x\r";
  PrintSettings p = DiskPrint(0, 40, 0, 1, 6);  // LastTextLine 2: two text lines a page
  p.copies = 2;
  p.outputPort = 1;
  p.paperFeed = "M";
  std::vector<int> promptsAtPage;
  // The hook needs the engine, but the engine is built from the hooks. The pointer is set after
  // construction and before Generate, the call during which the hook runs.
  EngineRun* current = nullptr;
  EngineHooks hooks;
  hooks.manualFeed = [&] {
    promptsAtPage.push_back(current->engine->layout.pageCount);
    return true;
  };
  EngineRun run(Doc({twoPages}), hooks);
  current = &run;
  ASSERT_EQ(run.Generate(PrintLayout(p)), RunResult::kDone);
  // Each copy asks once, when its page 1 is done. There is no prompt between the copies or after
  // the last page, and the page count starts again with copy 2.
  EXPECT_EQ(promptsAtPage, (std::vector<int>{1, 1}));

  // Cancel at the prompt: the run ends after the page just finished.
  EngineHooks cancel;
  cancel.manualFeed = [] { return false; };
  EngineRun cancelled(Doc({twoPages}), cancel);
  EXPECT_EQ(cancelled.Generate(PrintLayout(p)), RunResult::kCancelled);
  // Six lines are exactly one page: it is completed with its footer before the cancel takes
  // effect.
  EXPECT_EQ(cancelled.Lines().size(), 6u);
}

TEST(Layout, CancelsAndWriteFailuresStopTheOutput) {
  // CheckCancel after a top-margin line of the preview.
  EngineHooks check;
  check.checkCancel = [] { return true; };
  EngineRun previewRun(Doc({"t"}), check);
  EXPECT_EQ(previewRun.Generate(PreviewLayout()), RunResult::kCancelled);
  // The hook says yes at once, so a single blank line of the top margin gets out.
  EXPECT_EQ(previewRun.Text(), std::string(78, ' ') + "\r\n");

  // The Esc interception is asked between steps; the character in hand is finished.
  int steps = 0;
  EngineHooks esc;
  // The first three questions are answered no, so the run gets going before it is stopped. Ending
  // early also means that no footer is written.
  esc.interrupt = [&steps] { return ++steps > 3; };
  EngineRun escRun(Doc({"abcdefgh"}), esc);
  EXPECT_EQ(escRun.Generate(PrintTo(1, 40, 0, 0, 5)), RunResult::kCancelled);
  EXPECT_EQ(escRun.Text().find("Page"), std::string::npos);

  // Close succeeds, so the failure that is reported can come from Write alone.
  class FailingSink final : public OutputSink {
   public:
    bool Write(std::string_view) override { return false; }
    bool Close() override { return true; }
    int Error() const override { return errnum::kDiskFull; }
  };
  EngineRun failRun(Doc({"t"}));
  // The output is set by hand because run.Generate would replace it with a StringSink.
  failRun.engine->output = std::make_unique<FailingSink>();
  EXPECT_EQ(GenerateDocument(*failRun.engine, PreviewLayout()), RunResult::kFailed);
  // The first failed write ends the run. Going on would report the same error again for later
  // lines.
  ASSERT_EQ(failRun.failures.size(), 1u);
  EXPECT_EQ(failRun.failures[0].text, "Error writing data. ");
  EXPECT_EQ(failRun.failures[0].error, errnum::kDiskFull);
}

TEST(Layout, PrintRunHooks) {
  std::vector<std::string> calls;
  EngineHooks hooks;
  hooks.escInterception = [&](bool on) { calls.push_back(on ? "esc on" : "esc off"); };
  hooks.mousePointer = [&](bool on) { calls.push_back(on ? "mouse on" : "mouse off"); };
  hooks.beep = [&] { calls.push_back("beep"); };
  hooks.completion = [&] { calls.push_back("completion"); };
  int progress = 0;
  hooks.printProgress = [&](int, int, int) { ++progress; };
  EngineRun run(Doc({"a b"}), hooks);
  ASSERT_EQ(run.Generate(PrintTo(1, 40, 0, 0, 5)), RunResult::kDone);
  // The order matters: Esc is watched before any output and released before the completion
  // message, while the mouse pointer stays on until that message is done.
  EXPECT_EQ(calls, (std::vector<std::string>{"esc on", "mouse on", "beep", "esc off", "completion",
                                             "mouse off"}));
  EXPECT_GT(progress, 0);
  // Both runs get copies of the same hooks, which write to these variables, so they are emptied in
  // between.
  calls.clear();
  progress = 0;
  EngineRun preview(Doc({"a b"}), hooks);
  ASSERT_EQ(preview.Generate(PreviewLayout()), RunResult::kDone);
  // The preview shares the Esc handling and the beep with printing, but has no mouse pointer,
  // progress or completion calls.
  EXPECT_EQ(calls, (std::vector<std::string>{"esc on", "beep", "esc off"}));
  EXPECT_EQ(progress, 0);
}

}  // namespace
}  // namespace vd
