#include "toolkit/fastfile.h"

namespace vd {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEndOfFile = 26;

// The buffer up to its text end.
std::string_view TextOf(std::string_view buffer) {
  return buffer.substr(0, TextEnd(buffer));
}

}  // namespace

int CountLines(std::string_view buffer) {
  int lines = 0;
  size_t offset = 0;
  while (offset < buffer.size()) {
    NextLineLength(buffer, offset);
    ++lines;
  }
  return lines;
}

size_t TextEnd(std::string_view buffer) {
  size_t end = buffer.size();
  while (end > 0 && buffer[end - 1] == '\0') --end;
  // The zero bytes go first, then a single 26: the bytes a, 26, 0, 0 give an end of 1. Zero bytes
  // in front of the 26 stay part of the text.
  if (end > 0 && buffer[end - 1] == kEndOfFile) --end;
  return end;
}

size_t NextLineLength(std::string_view buffer, size_t& offset) {
  if (offset >= buffer.size()) return 0;
  const size_t end = buffer.find_first_of("\r\n", offset);
  if (end == std::string_view::npos) {
    const size_t length = buffer.size() - offset;
    offset = buffer.size();
    return length;
  }
  const size_t length = end - offset;
  offset = end + 1;
  if (buffer[end] == kCr && offset < buffer.size() && buffer[offset] == kLf) ++offset;
  return length;
}

size_t CopyLinesIn(std::string_view buffer, std::span<std::string> texts) {
  size_t filled = 0;
  size_t offset = 0;
  while (filled < texts.size() && offset < buffer.size()) {
    const size_t start = offset;
    const size_t length = NextLineLength(buffer, offset);
    texts[filled++].assign(buffer.substr(start, length));
  }
  return filled;
}

std::string CopyLinesOut(std::span<const std::string> texts) {
  std::string out;
  out.reserve(static_cast<size_t>(TotalLength(texts)));
  for (const std::string& text : texts) {
    out += text;
    out += "\r\n";
  }
  return out;
}

int64_t TotalLength(std::span<const std::string> texts) {
  int64_t total = 0;
  for (const std::string& text : texts) total += static_cast<int64_t>(text.size()) + 2;
  return total;
}

int LastNonEmpty(std::span<const std::string> texts) {
  for (size_t i = texts.size(); i > 0; --i) {
    if (!texts[i - 1].empty()) return static_cast<int>(i);
  }
  return 0;
}

std::vector<std::string> SplitLines(std::string_view buffer) {
  const std::string_view text = TextOf(buffer);
  std::vector<std::string> lines(static_cast<size_t>(CountLines(text)));
  CopyLinesIn(text, lines);
  return lines;
}

int LoadTextFile(Dos& dos, std::string_view fileName, TextBlock& block) {
  block = TextBlock{};
  std::optional<std::string> bytes = dos.ReadWholeFile(fileName);
  if (!bytes) return 0;
  if (bytes->empty()) {
    dos.SetDosError(textfile_error::kEmpty);
    return 0;
  }
  block.bytes = std::move(*bytes);
  const int lines = CountLines(TextOf(block.bytes));
  block.valid = true;
  return lines;
}

int SplitLines(Dos& dos, TextBlock& block, std::vector<std::string>& list) {
  int copied = 0;
  if (block.valid) {
    const std::string_view text = TextOf(block.bytes);
    const int lines = CountLines(text);
    if (list.size() < static_cast<size_t>(lines)) {
      dos.SetDosError(textfile_error::kListTooShort);
    } else {
      copied = static_cast<int>(CopyLinesIn(text, list));
    }
  }
  // Emptied after the copying, because `text` is a view into the block's bytes.
  block = TextBlock{};
  return copied;
}

int ReadTextLines(Dos& dos, std::string_view fileName, std::vector<std::string>& lines) {
  TextBlock block;
  const int count = LoadTextFile(dos, fileName, block);
  // Sized by the loader's count, which SplitLines finds again in the same bytes, so kListTooShort
  // cannot arise here.
  lines.assign(static_cast<size_t>(count), std::string());
  if (block.valid) SplitLines(dos, block, lines);
  return dos.LastDosError();
}

}  // namespace vd
