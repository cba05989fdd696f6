/*
 * Sets CP437 text as a PDF in memory. MakeTextPdf checks the font file, cuts the text into lines,
 * sizes one paper for all pages from the widest line and places each line by coordinates through
 * libharu. Library failures reach a callback that fills one HaruErrors, which the page loop and
 * the save consult instead of each call's result. The font check reads the TrueType tables itself
 * and has to come before the library loads the file.
 */
#include "platform/pdf.h"

#include <hpdf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/cp437.h"
#include "platform/hostfile.h"

namespace vd {
namespace {

constexpr double kFontSize = 12.0;
// The baseline above a line's bottom edge: room for the descenders.
constexpr double kBaselineRaise = 3.0;
constexpr int kTabStop = 8;

struct Paper {
  double width;
  double height;
};
// Letter has room for 85 columns by 66 lines, A4 for 82 by 70, so more than 66 lines go to A4 only
// when the page is at most 82 columns wide.
constexpr Paper kLetter{612.0, 792.0};
constexpr Paper kA4{595.276, 841.89};

// DejaVu Sans Mono: Debian's fonts-dejavu-core first, then where other systems keep it.
constexpr std::array<const char*, 4> kKnownFonts = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    "/usr/share/fonts/TTF/DejaVuSansMono.ttf",
    "/usr/share/fonts/dejavu/DejaVuSansMono.ttf",
    "/usr/local/share/fonts/DejaVuSansMono.ttf",
};

// libharu hands a failure to the handler and then returns from the call; the
// first one is the cause.
struct HaruErrors {
  // Doubles as the stop flag: anything but HPDF_OK ends the page loop and prevents the save.
  HPDF_STATUS first = HPDF_OK;
  HPDF_STATUS detail = 0;
};

void OnHaruError(HPDF_STATUS error, HPDF_STATUS detail, void* data) {
  auto* errors = static_cast<HaruErrors*>(data);
  if (errors->first != HPDF_OK) return;
  errors->first = error;
  errors->detail = detail;
}

std::string HaruProblem(const HaruErrors& errors) {
  char text[64];
  std::snprintf(text, sizeof text, "PDF library error 0x%04X (%u)",
                static_cast<unsigned>(errors.first), static_cast<unsigned>(errors.detail));
  return text;
}

// Does no bounds check: the caller must know that `at + bytes` lies within `data`, and `bytes` may
// be at most 4.
uint32_t BigEndian(std::string_view data, size_t at, size_t bytes) {
  uint32_t value = 0;
  for (size_t i = 0; i < bytes; ++i) value = value << 8 | static_cast<uint8_t>(data[at + i]);
  return value;
}

// The table `tag` of a font's table directory, empty when it is missing or
// does not lie within the file.
std::string_view FontTable(std::string_view font, std::string_view tag) {
  const size_t tables = BigEndian(font, 4, 2);
  // A directory of 10 tables needs 12 + 160 = 172 bytes; past this check every record can be read
  // without further tests.
  if (font.size() < 12 + 16 * tables) return {};
  for (size_t t = 0; t < tables; ++t) {
    const size_t record = 12 + 16 * t;
    if (font.substr(record, 4) != tag) continue;
    const size_t offset = BigEndian(font, record + 8, 4);
    const size_t length = BigEndian(font, record + 12, 4);
    // Subtracting after the offset test avoids a sum that could wrap where size_t has 32 bits.
    if (offset > font.size() || length > font.size() - offset) return {};
    return font.substr(offset, length);
  }
  return {};
}

// One line as it is set: the column of its first character and the UTF-8 text
// from there, trailing blanks dropped.
struct SetLine {
  int column = 0;
  std::string text;
  int width = 0;  // columns up to the last character
};

// A tab, then "AB" and two blanks, gives column 8, text "AB" and width 10. A line of blanks alone
// gives empty text at column 0.
SetLine SetLineOf(std::string_view bytes) {
  SetLine line;
  int column = 0;
  int firstColumn = -1;
  size_t kept = 0;  // UTF-8 bytes up to the last non-blank
  for (const char c : bytes) {
    const auto code = static_cast<uint8_t>(c);
    if (code == '\t') {
      const int next = (column / kTabStop + 1) * kTabStop;
      // Before the first character a tab only moves the start column; inside the text it has to
      // become blanks, since the line is drawn as one string.
      if (firstColumn >= 0) line.text.append(static_cast<size_t>(next - column), ' ');
      column = next;
      continue;
    }
    // Dropped without advancing the column, so controls do not shift the text after them.
    if (code < 32) continue;
    if (code == ' ' && firstColumn < 0) {
      ++column;
      continue;
    }
    if (firstColumn < 0) firstColumn = column;
    AppendUtf8(line.text, Cp437ToUnicode(code));
    ++column;
    if (code != ' ') {
      kept = line.text.size();
      line.width = column;
    }
  }
  line.text.resize(kept);
  line.column = std::max(firstColumn, 0);
  return line;
}

// Empty lines are kept because they take up a row on the page. A terminator at the very end adds
// no further line, and an empty text gives none at all.
std::vector<SetLine> SplitLines(std::string_view text) {
  std::vector<SetLine> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(SetLineOf(text.substr(start, i - start)));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(SetLineOf(text.substr(start)));
  return lines;
}

// Read here first: the library reads a font without checking it (a text file
// crashes it) and would wait forever on a pipe.
bool IsUsableFontFile(const std::string& path) {
  int error = 0;
  const std::optional<std::string> font = ReadHostFile(path, error);
  return font && IsUsableTrueTypeFont(*font);
}

}  // namespace

bool IsUsableTrueTypeFont(std::string_view font) {
  if (font.size() < 12) return false;
  const uint32_t version = BigEndian(font, 0, 4);
  // Fonts with CFF outlines, which start with "OTTO", and font collections are refused here.
  if (version != 0x00010000 && font.substr(0, 4) != "true") return false;
  for (const char* tag :
       {"cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "OS/2", "post"}) {
    if (FontTable(font, tag).empty()) return false;
  }
  // The Unicode map the characters are looked up in: platform 3, encoding 1, format 4.
  const std::string_view cmap = FontTable(font, "cmap");
  if (cmap.size() < 4) return false;
  const size_t maps = BigEndian(cmap, 2, 2);
  if (cmap.size() < 4 + 8 * maps) return false;
  for (size_t m = 0; m < maps; ++m) {
    const size_t record = 4 + 8 * m;
    if (BigEndian(cmap, record, 2) != 3 || BigEndian(cmap, record + 2, 2) != 1) continue;
    const size_t offset = BigEndian(cmap, record + 4, 4);
    if (offset > cmap.size() || cmap.size() - offset < 4) return false;
    // The first 3/1 record decides; later ones are not tried. The map's own length field must also
    // fit in what is left of the table.
    return BigEndian(cmap, offset, 2) == 4 &&
           BigEndian(cmap, offset + 2, 2) <= cmap.size() - offset;
  }
  return false;
}

PdfPaper PdfPaperFor(int lines, int columns) {
  const double width = std::max(columns, 1) * kPdfPointsPerColumn;
  const double height = std::max(lines, 1) * kPdfPointsPerLine;
  // The candidates smallest first.
  for (const Paper& paper : {kLetter, kA4}) {
    if (width > paper.width || height > paper.height) continue;
    // Whole columns and lines, so that a reader finds every character at its column.
    const double left = std::floor((paper.width - width) / 2 / kPdfPointsPerColumn);
    const double top = std::floor((paper.height - height) / 2 / kPdfPointsPerLine);
    // 80 columns by 60 lines on Letter leave 36 points across, 2.5 columns a side, floored to 2:
    // left is 14.4. The 72 points down give 3 lines: top is 36.
    return {paper.width, paper.height, left * kPdfPointsPerColumn, top * kPdfPointsPerLine};
  }
  return {width, height, 0, 0};
}

std::optional<std::string> FindPdfFont(const std::string& setting, std::string& problem) {
  if (!setting.empty()) {
    // A font named in the settings is binding: when it fails, the known places are not tried.
    if (IsUsableFontFile(setting)) return setting;
    problem = "PDF.Font in VERDANO.INI names " + setting + ", which is no TrueType font.";
    return std::nullopt;
  }
  for (const char* path : kKnownFonts) {
    if (IsUsableFontFile(path)) return std::string(path);
  }
  problem = std::string("No font for PDF files: install the package fonts-dejavu-core (") +
            kKnownFonts[0] + ") or name a TrueType font as PDF.Font in VERDANO.INI.";
  return std::nullopt;
}

std::optional<std::string> MakeTextPdf(const PdfTextPages& pages, std::string& problem) {
  if (!IsUsableFontFile(pages.fontPath)) {
    problem = "The font " + pages.fontPath + " is no TrueType font.";
    return std::nullopt;
  }
  const std::vector<SetLine> lines = SplitLines(pages.text);
  const int linesPerPage = std::max(pages.linesPerPage, 1);
  int columns = std::max(pages.columns, 1);
  // Taken over the whole text, so one long line widens every page. At 130 columns the page is 936
  // points wide, more than either paper, and gets its own size.
  for (const SetLine& line : lines) columns = std::max(columns, line.width);
  const PdfPaper paper = PdfPaperFor(linesPerPage, columns);

  HaruErrors errors;
  // The library keeps the address of `errors`, which therefore has to outlive the document.
  HPDF_Doc pdf = HPDF_New(OnHaruError, &errors);
  if (pdf == nullptr) {
    problem = "Out of memory for the PDF";
    return std::nullopt;
  }
  // From here on every early return goes through this, so that the document is freed.
  const auto fail = [&](std::string why) -> std::optional<std::string> {
    problem = std::move(why);
    HPDF_Free(pdf);
    return std::nullopt;
  };
  HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
  HPDF_SetInfoAttr(pdf, HPDF_INFO_CREATOR, "Verdano");
  // Without this call the encoding name "UTF-8" is unknown to HPDF_GetFont below.
  HPDF_UseUTFEncodings(pdf);
  // Embedded, so that box drawing and accented letters show on every reader.
  const char* fontName = HPDF_LoadTTFontFromFile(pdf, pages.fontPath.c_str(), HPDF_TRUE);
  HPDF_Font font = fontName != nullptr ? HPDF_GetFont(pdf, fontName, "UTF-8") : nullptr;
  if (font == nullptr) {
    return fail("The font " + pages.fontPath + " cannot be used: " + HaruProblem(errors));
  }
  // Every character advances exactly one column, whatever the font's own width.
  const double advance = HPDF_Font_GetUnicodeWidth(font, 'M') * kFontSize / 1000.0;
  // Widths are in thousandths of the font size: an 'M' of 602 advances 7.224 points, so the
  // spacing is -0.024 to arrive at 7.2.
  const auto charSpace = static_cast<HPDF_REAL>(kPdfPointsPerColumn - advance);

  // Rounds up: 67 lines at 66 a page make 2 pages. An empty text still gets one blank page.
  const size_t pageCount = std::max<size_t>(1, (lines.size() + linesPerPage - 1) / linesPerPage);
  for (size_t p = 0; p < pageCount && errors.first == HPDF_OK; ++p) {
    HPDF_Page page = HPDF_AddPage(pdf);
    if (page == nullptr) break;
    HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(paper.width));
    HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(paper.height));
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, font, static_cast<HPDF_REAL>(kFontSize));
    HPDF_Page_SetCharSpace(page, charSpace);
    const size_t first = p * static_cast<size_t>(linesPerPage);
    const size_t end = std::min(lines.size(), first + static_cast<size_t>(linesPerPage));
    for (size_t i = first; i < end; ++i) {
      const SetLine& line = lines[i];
      // Skipping loses no row, as the height is computed from the line's index.
      if (line.text.empty()) continue;
      const double x = paper.left + line.column * kPdfPointsPerColumn;
      const double baseline =
          paper.top + static_cast<double>(i - first + 1) * kPdfPointsPerLine - kBaselineRaise;
      // PDF measures y upwards from the bottom edge. With `top` 0 on Letter, the first baseline is
      // 12 - 3 = 9 points down, so y is 783.
      HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(x),
                        static_cast<HPDF_REAL>(paper.height - baseline), line.text.c_str());
    }
    HPDF_Page_EndText(page);
  }
  if (errors.first == HPDF_OK) HPDF_SaveToStream(pdf);
  if (errors.first != HPDF_OK) return fail("The PDF cannot be made: " + HaruProblem(errors));

  std::string bytes(HPDF_GetStreamSize(pdf), '\0');
  // Goes in as the room in the buffer and comes back as the bytes read; reaching the end of the
  // stream is no failure, but a short read is.
  HPDF_UINT32 size = static_cast<HPDF_UINT32>(bytes.size());
  const HPDF_STATUS read =
      HPDF_ReadFromStream(pdf, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &size);
  if ((read != HPDF_OK && read != HPDF_STREAM_EOF) || size != bytes.size()) {
    return fail("The PDF cannot be made: " + HaruProblem(errors));
  }
  HPDF_Free(pdf);
  return bytes;
}

}  // namespace vd
