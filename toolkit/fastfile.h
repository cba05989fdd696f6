#pragma once
// Text buffers as lines: carriage return ends a line, a line feed right after
// it belongs to the line end, a last line without one counts, and trailing zero
// bytes and one end-of-file character (26) are not part of the text. Whole text
// files are read through the DOS layer into one block and cut into lines.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"
#include "platform/dos_errors.h"

namespace vd {

// Error codes of the loader, in the DOS layer's last-error code.
namespace textfile_error {
constexpr int kNoMemory = errnum::kOutOfMemory;
constexpr int kTooLarge = errnum::kOutOfStringSpace;  // beyond kMaxWholeFileBytes
constexpr int kEmpty = errnum::kInputPastEnd;
constexpr int kListTooShort = 100;
}  // namespace textfile_error

int CountLines(std::string_view buffer);
// Length without trailing zero bytes and then one end-of-file character.
size_t TextEnd(std::string_view buffer);
// Length of the line starting at `offset`; moves `offset` past its line end:
// CR LF, a lone CR or a lone LF, as DOS, older and host editors write them.
size_t NextLineLength(std::string_view buffer, size_t& offset);
// Gives texts[0], texts[1] ... the buffer's lines; returns how many were filled.
size_t CopyLinesIn(std::string_view buffer, std::span<std::string> texts);
// Each text followed by carriage return and line feed.
std::string CopyLinesOut(std::span<const std::string> texts);
// Bytes CopyLinesOut needs: each length plus 2.
int64_t TotalLength(std::span<const std::string> texts);
// 1-based number of the last non-empty text, 0 when all are empty.
int LastNonEmpty(std::span<const std::string> texts);

// The lines of the text up to its text end.
std::vector<std::string> SplitLines(std::string_view buffer);

// The block LoadTextFile fills and SplitLines consumes.
struct TextBlock {
  std::string bytes;
  bool valid = false;
};

// Reads the whole file into `block` and returns its number of lines (up to the
// text end), its lines ended as NextLineLength ends them. On failure returns 0,
// leaves the block invalid and sets the last DOS error: 62 empty file, 14 too large, 7 no memory,
// or the open/read error.
int LoadTextFile(Dos& dos, std::string_view fileName, TextBlock& block);
// Puts line 1 of the block into list[0], line 2 into list[1] ...; the rest of
// the list is left alone. When the list is shorter than the lines: code 100 and
// nothing is copied. Releases the block either way. Returns the lines copied.
int SplitLines(Dos& dos, TextBlock& block, std::vector<std::string>& list);
// Both in one: `lines` becomes the file's lines (empty on failure). Returns the
// last DOS error, 0 when all went well.
int ReadTextLines(Dos& dos, std::string_view fileName, std::vector<std::string>& lines);

}  // namespace vd
