/*
 * Runs poppler's tools through the shell and turns what they print into pages of UTF-8 lines, and
 * cuts the printed text into the pages to expect. PdfPlacedPages compares with TextPages line for
 * line; PdfLayoutPages drops blank lines, so it compares with TextPages passed through
 * WithoutBlankLines. A tool that prints nothing yields no pages, or no info, rather than an
 * exception.
 */
#include "tests/support/pdf_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>

#include "platform/cp437.h"

namespace vd::testing {
namespace {

// Single quotes keep the shell from reading anything in the path. A quote inside closes the
// string, adds an escaped quote and opens it again: a'b becomes 'a'\''b'.
std::string Quoted(const std::string& path) {
  std::string q = "'";
  for (char c : path) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Standard output of a shell command; its diagnostics go to the test's log.
std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

void TrimRight(std::string& line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
}

std::string Unescaped(std::string text) {
  // The ampersand comes last: "&amp;lt;" then ends as "&lt;", not as "<".
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, plain] : kEntities) {
    for (size_t at; (at = text.find(entity)) != std::string::npos;) {
      text.replace(at, std::string_view(entity).size(), plain);
    }
  }
  return text;
}

// Characters of a UTF-8 text.
size_t Utf8Length(std::string_view text) {
  size_t n = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted, so a two-byte letter adds
  // 1.
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Puts `word` at character column `column` of `line`, blanks before it.
void Place(std::string& line, size_t column, const std::string& word) {
  const size_t length = Utf8Length(line);
  if (column > length) line.append(column - length, ' ');
  line += word;
}

}  // namespace

std::optional<PdfFileInfo> ReadPdfInfo(const std::string& path) {
  const std::string info = Output("pdfinfo " + Quoted(path) + " 2>/dev/null");
  // The matches point into `info`, which must therefore outlive them.
  std::smatch pages, size;
  if (!std::regex_search(info, pages, std::regex("Pages: +([0-9]+)")) ||
      !std::regex_search(info, size, std::regex("Page size: +([0-9.]+) x ([0-9.]+) pts"))) {
    return std::nullopt;
  }
  return PdfFileInfo{std::stoi(pages[1]), std::stod(size[1]), std::stod(size[2])};
}

std::vector<PageLines> PdfLayoutPages(const std::string& path, double left) {
  // For example, a left margin of 36 points is 5 columns.
  const auto paperColumns = static_cast<size_t>(std::lround(left / 7.2));
  const std::string text =
      Output("pdftotext -layout -fixed 7.2 " + Quoted(path) + " - 2>/dev/null");
  std::vector<PageLines> pages(1);
  std::string line;
  for (char c : text) {
    if (c == '\f') {
      pages.emplace_back();
    } else if (c == '\n') {
      TrimRight(line);
      // Cuts the margin but never text: with 5 paper columns, a line that starts after 3 blanks
      // loses only those 3.
      const size_t blanks = std::min(paperColumns, line.find_first_not_of(' '));
      if (!line.empty()) pages.back().push_back(line.substr(blanks));
      line.clear();
    } else {
      line += c;
    }
  }
  pages.pop_back();  // after the last page's form feed
  return pages;
}

std::vector<PageLines> PdfPlacedPages(const std::string& path, int linesPerPage, double left,
                                      double top) {
  const std::string xml = Output("pdftotext -bbox " + Quoted(path) + " - 2>/dev/null");
  // Matches either a page tag or a word. Group 1 is set only for a word, which is how the loop
  // tells them apart.
  const std::regex item(
      "<page [^>]*>|<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" "
      "yMax=\"([0-9.]+)\">([^<]*)</word>");
  std::vector<PageLines> pages;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), item); it != std::sregex_iterator();
       ++it) {
    const std::smatch& m = *it;
    if (!m[1].matched) {
      // All lines exist from the start, so those without a word stay as empty strings and count.
      pages.emplace_back(static_cast<size_t>(linesPerPage));
      continue;
    }
    if (pages.empty()) continue;
    // The middle of the word's box picks the row, which leaves room for boxes that overlap a
    // neighbouring line. With top 36 and a box from 48 to 60, the middle is 54 and (54 - 36) / 12
    // = 1.5 gives row 1.
    const double middle = (std::stod(m[2]) + std::stod(m[3])) / 2;
    const auto row = static_cast<long>(std::floor((middle - top) / 12.0));
    const long column = std::lround((std::stod(m[1]) - left) / 7.2);
    if (row < 0 || row >= linesPerPage || column < 0) {
      // A stray word becomes an extra line, so that the comparison fails and shows it.
      pages.back().push_back("outside the page's lines: " + m[4].str());
      continue;
    }
    // Place only appends, so the words of a row must arrive from left to right.
    Place(pages.back()[static_cast<size_t>(row)], static_cast<size_t>(column), Unescaped(m[4]));
  }
  return pages;
}

std::vector<PageLines> TextPages(std::string_view cp437, int linesPerPage) {
  std::vector<PageLines> pages;
  std::string line;
  const auto end = [&] {
    // A page is opened only when a line needs it, so text that exactly fills its last page adds no
    // empty one.
    if (pages.empty() || pages.back().size() == static_cast<size_t>(linesPerPage)) {
      pages.emplace_back();
    }
    TrimRight(line);
    pages.back().push_back(line);
    line.clear();
  };
  for (size_t i = 0; i < cp437.size(); ++i) {
    const auto c = static_cast<uint8_t>(cp437[i]);
    if (c == '\r' || c == '\n') {
      end();
      if (c == '\r' && i + 1 < cp437.size() && cp437[i + 1] == '\n') ++i;
    } else if (c == 255) {
      line += ' ';  // the no-break space reads back as a blank
    } else if (c >= 32) {
      AppendUtf8(line, Cp437ToUnicode(c));
    }
  }
  if (!line.empty()) end();
  // Pads the last page to full length, as PdfPlacedPages does.
  if (!pages.empty()) pages.back().resize(static_cast<size_t>(linesPerPage));
  return pages;
}

std::vector<PageLines> WithoutBlankLines(std::vector<PageLines> pages) {
  for (PageLines& page : pages) {
    std::erase_if(page, [](const std::string& line) { return line.empty(); });
  }
  return pages;
}

}  // namespace vd::testing
