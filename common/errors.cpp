/*
 * Maps error codes to the messages of the three programs. One table holds a row per code with a
 * column for each program, since wording and coverage differ: code 63 is "Record not found" in the
 * interview and "Bad record number" in the others. The programs also differ on a code without a
 * row: the main program falls back to a general message, while the other two return nothing and
 * leave the choice to their caller.
 */
#include "common/errors.h"

#include <array>

namespace vd {
namespace {

struct TableRow {
  int code;
  const char* main;  // nullptr: no entry of its own
  const char* interview;
  const char* document;
};

// Only the main column may be nullptr. The interview and document lookups turn their entry into a
// string without a null test, so a new row must fill both, and the array size must grow with it.
constexpr std::array<TableRow, 19> kTable = {{
    {24, "Device timeout", "Device timeout", "Device timeout"},
    {25, "Device fault", "Device fault", "Device fault"},
    {27, nullptr, "Printer not ready", "Printer not ready"},
    {52, "Invalid filename", "Invalid filename", "Invalid filename"},
    {53, nullptr, "File not found", "File not found"},
    {54, "Bad file mode", "Bad file mode", "Bad file mode"},
    {55, "File already open", "File already open", "File already open"},
    {57, "Device I/O error", "Device I/O error", "Device I/O error"},
    {58, "File already exists", "File already exists", "File already exists"},
    {61, "Disk full", "Disk full", "Disk full"},
    {63, "Bad record number", "Record not found", "Bad record number"},
    {64, "Invalid file name", "Invalid file name", "Invalid file name"},
    {67, "Too many files", "Too many files", "Too many files"},
    {68, "Device unavailable", "Device unavailable", "Device unavailable"},
    {70, "Disk write protected", "Disk write protected", "Disk write protected"},
    {71, "Disk not ready", "Disk not ready", "Disk not ready"},
    {72, "Disk media error", "Disk media error", "Disk media error"},
    {75, "Path/File access error", "Path/File access error", "Path/File access error"},
    {76, "Path not found", "Path not found", "Path not found"},
}};

const TableRow* Find(int code) {
  for (const TableRow& row : kTable) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

}  // namespace

std::string MainErrorText(int code) {
  const TableRow* row = Find(code);
  // Covers an unknown code as well as a row without a main entry, such as 27 or 53.
  if (row == nullptr || row->main == nullptr) return "Invalid filename. Access denied.";
  return row->main;
}

std::optional<std::string> InterviewErrorText(int code, int installType) {
  // These cases must come before the table, whose own rows would otherwise answer first. With
  // install type 1, code 53 gives the plain "File not found".
  if (installType == 2 && code == errnum::kFileNotFound) {
    return "File not found. Check proper configuration by running INSTALL.";
  }
  if (installType == 2 && code == errnum::kDiskNotReady) {
    return "Disk not ready. Check configuration by running INSTALL.";
  }
  const TableRow* row = Find(code);
  if (row == nullptr) return std::nullopt;
  return row->interview;
}

std::optional<std::string> DocumentErrorText(int code) {
  const TableRow* row = Find(code);
  if (row == nullptr) return std::nullopt;
  return row->document;
}

}  // namespace vd
