#pragma once
// A printed text as a PDF file: the pages a printer makes of CP437 text, set in
// a monospace TrueType font at 10 characters and 6 lines per inch, the font
// embedded so that every character shows on any reader (libharu).

#include <optional>
#include <string>
#include <string_view>

namespace vd {

constexpr double kPdfPointsPerColumn = 7.2;  // 10 characters per inch
constexpr double kPdfPointsPerLine = 12.0;   // 6 lines per inch

// Where a page's text lies on its paper, in points from the top left corner.
struct PdfPaper {
  double width = 0;
  double height = 0;
  double left = 0;  // the first column's left edge
  double top = 0;   // the first line's top edge
  bool operator==(const PdfPaper&) const = default;
};

// The paper for a page of `lines` lines by `columns` columns: the smaller of US
// Letter and A4 that holds it, with the text centred to whole columns and lines
// (80 by 66 is Letter, 80 by 70 is A4); a page too large for both is a paper of
// exactly its own size.
PdfPaper PdfPaperFor(int lines, int columns);

// The font a PDF is set in: `setting` (VERDANO.INI PDF.Font) when it is not
// empty, else DejaVu Sans Mono where Debian's fonts-dejavu-core and other
// systems put it. nullopt with what to do in `problem` when it is no readable
// file that IsUsableTrueTypeFont takes.
std::optional<std::string> FindPdfFont(const std::string& setting, std::string& problem);

// Whether a font file's tables are there and within the file, with the Unicode
// map the text is looked up in: the checks the PDF library leaves out.
bool IsUsableTrueTypeFont(std::string_view font);

struct PdfTextPages {
  // CP437; a line ends with CR LF, CR or LF. Bytes below 32 are printer
  // controls and are left out, a tab advancing to the next multiple of 8.
  std::string_view text;
  int linesPerPage = 66;
  // The page's width in characters; a longer line widens the page.
  int columns = 80;
  std::string fontPath;  // a font FindPdfFont accepted
};

// The PDF of `pages`: every `linesPerPage` lines are one page, on the paper of
// PdfPaperFor. nullopt with the reason when the font cannot be used.
std::optional<std::string> MakeTextPdf(const PdfTextPages& pages, std::string& problem);

}  // namespace vd
