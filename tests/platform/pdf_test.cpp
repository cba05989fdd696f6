#include "platform/pdf.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/pdf_reader.h"
#include "tests/support/temp_dir.h"

namespace vd {
namespace {

using testing::PdfLayoutPages;
using testing::PdfPlacedPages;
using testing::ReadPdfInfo;
using testing::TempDir;
using testing::TextPages;
using testing::WithoutBlankLines;

std::string Font() {
  std::string problem;
  const std::optional<std::string> font = FindPdfFont({}, problem);
  EXPECT_TRUE(font) << problem;
  return font.value_or("");
}

TEST(PdfTest, PaperIsTheSmallestOfLetterAndA4ThatHoldsThePage) {
  struct Case {
    int lines, columns;
    PdfPaper paper;
  } const cases[] = {
      {66, 80, {612, 792, 14.4, 0}},        // Letter at 10 cpi and 6 lpi, two columns left
      {66, 85, {612, 792, 0, 0}},           // Letter's full width
      {60, 70, {612, 792, 50.4, 36}},       // centred both ways
      {70, 80, {595.276, 841.89, 7.2, 0}},  // too long for Letter
      {66, 84, {612, 792, 0, 0}},           // too wide for A4
      {67, 84, {604.8, 804, 0, 0}},         // too wide for A4, too long for Letter
      {250, 250, {1800, 3000, 0, 0}},
  };
  for (const Case& c : cases) {
    const PdfPaper paper = PdfPaperFor(c.lines, c.columns);
    EXPECT_NEAR(paper.width, c.paper.width, 0.01) << c.lines << " x " << c.columns;
    EXPECT_NEAR(paper.height, c.paper.height, 0.01) << c.lines << " x " << c.columns;
    EXPECT_NEAR(paper.left, c.paper.left, 0.01) << c.lines << " x " << c.columns;
    EXPECT_NEAR(paper.top, c.paper.top, 0.01) << c.lines << " x " << c.columns;
  }
}

// Every CP437 character from the blank on, box drawing and accents included,
// 32 to a line, between margins and blank lines, over more than one page.
std::string AllCharacters() {
  std::string text = "\r\n\r\n";
  for (int code = 32; code < 256; code += 32) {
    text += "       ";
    for (int c = code; c < code + 32; ++c) text += static_cast<char>(c);
    text += "|\r\n";
  }
  text +=
      "\r\n\r\n  \x0F"
      "condensed\x12 codes\tand a tab\r\n";  // printer controls left out
  text += "wrapped\rline\nends\r\n";
  return text;
}

TEST(PdfTest, ReadsBackAsTheTextLineForLine) {
  TempDir dir;
  const std::string text = AllCharacters();
  std::string problem;
  const std::optional<std::string> pdf = MakeTextPdf({text, 10, 80, Font()}, problem);
  ASSERT_TRUE(pdf) << problem;
  const std::string path = dir.Write("ALL.PDF", *pdf);

  const std::optional<testing::PdfFileInfo> info = ReadPdfInfo(path);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->pages, 2);
  EXPECT_NEAR(info->width, 612, 0.01);
  EXPECT_NEAR(info->height, 792, 0.01);

  std::vector<testing::PageLines> expected = TextPages(text, 10);
  expected[1][1] = "  condensed codes       and a tab";  // the tab to column 24
  ASSERT_EQ(expected.size(), 2u);
  const PdfPaper paper = PdfPaperFor(10, 80);
  EXPECT_EQ(PdfPlacedPages(path, 10, paper.left, paper.top), expected);
  EXPECT_EQ(PdfLayoutPages(path, paper.left), WithoutBlankLines(expected));
}

TEST(PdfTest, ALineLongerThanThePageWidensIt) {
  TempDir dir;
  const std::string line(90, 'x');
  std::string problem;
  const std::optional<std::string> pdf = MakeTextPdf({line + "\r\n", 66, 80, Font()}, problem);
  ASSERT_TRUE(pdf) << problem;
  const std::optional<testing::PdfFileInfo> info = ReadPdfInfo(dir.Write("WIDE.PDF", *pdf));
  ASSERT_TRUE(info);
  EXPECT_NEAR(info->width, 90 * 7.2, 0.01);
  EXPECT_NEAR(info->height, 66 * 12, 0.01);
}

TEST(PdfTest, EmptyTextIsOneBlankPage) {
  TempDir dir;
  std::string problem;
  const std::optional<std::string> pdf = MakeTextPdf({"", 66, 80, Font()}, problem);
  ASSERT_TRUE(pdf) << problem;
  const std::optional<testing::PdfFileInfo> info = ReadPdfInfo(dir.Write("EMPTY.PDF", *pdf));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->pages, 1);
}

TEST(PdfTest, AFontThatIsMissingOrNoFontIsReportedByName) {
  TempDir dir;
  std::string problem;
  EXPECT_FALSE(FindPdfFont(dir / "NONE.TTF", problem));
  EXPECT_NE(problem.find(dir / "NONE.TTF"), std::string::npos) << problem;
  EXPECT_NE(problem.find("PDF.Font"), std::string::npos) << problem;

  // A pipe is refused without waiting for a writer.
  ASSERT_EQ(mkfifo((dir / "PIPE").c_str(), 0600), 0);
  EXPECT_FALSE(FindPdfFont(dir / "PIPE", problem));

  // Files the PDF library would crash on are refused before it reads them.
  const std::string font = testing::ReadHostFile(Font());
  for (const std::string& bad : {std::string("not a font\n"), font.substr(0, 2000),
                                 font.substr(0, 12) + std::string(2000, '\xFF')}) {
    const std::string path = dir.Write("BAD.TTF", bad);
    problem.clear();
    EXPECT_FALSE(FindPdfFont(path, problem));
    EXPECT_NE(problem.find(path), std::string::npos) << problem;
    EXPECT_FALSE(MakeTextPdf({"text\r\n", 66, 80, path}, problem));
    EXPECT_NE(problem.find(path), std::string::npos) << problem;
  }
}

}  // namespace
}  // namespace vd
