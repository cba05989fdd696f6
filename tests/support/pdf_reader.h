#pragma once
// PDF files read back with a real reader (poppler's pdftotext and pdfinfo), and
// printed text cut into the pages a PDF of it must show.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vd::testing {

// A page as lines of UTF-8, trailing blanks dropped.
using PageLines = std::vector<std::string>;

struct PdfFileInfo {
  int pages = 0;
  double width = 0;  // of the first page, in points
  double height = 0;
};

// pdfinfo's page count and first page size; nullopt when it refuses the file.
std::optional<PdfFileInfo> ReadPdfInfo(const std::string& path);

// Every page as `pdftotext -layout` sets it at 10 characters per inch (its
// fixed pitch of 7.2 points), which keeps the columns: its text lines, without
// the paper's own `left` points (whole columns) before the text. Blank lines
// are left out: the reader keeps only some of them.
std::vector<PageLines> PdfLayoutPages(const std::string& path, double left);

// Every page rebuilt line for line from where pdftotext finds each word
// (-bbox): `linesPerPage` lines of 12 points from `top`, columns of 7.2 points
// from `left`, so that blank lines and margins count too.
std::vector<PageLines> PdfPlacedPages(const std::string& path, int linesPerPage, double left,
                                      double top);

// A printed CP437 text (CR LF, CR or LF line ends) cut every `linesPerPage`
// lines, as UTF-8 without trailing blanks, as a reader gives it back: bytes
// below 32 left out, the no-break space a blank.
std::vector<PageLines> TextPages(std::string_view cp437, int linesPerPage);

// The pages without their blank lines: what PdfLayoutPages can be compared with.
std::vector<PageLines> WithoutBlankLines(std::vector<PageLines> pages);

}  // namespace vd::testing
