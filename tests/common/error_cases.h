#pragma once
// The three programs' message tables as the user must see them, row by row, and
// numbers outside every table, for the tests of each program's error handler.

#include <vector>

namespace vd::testing {

struct ErrorCase {
  int code;
  // nullptr: the program has no text for the number and its fatal box follows.
  const char* main;
  const char* interview;  // with InstallType 1
  const char* document;
};

inline const char* const kMainDefaultErrorText = "Invalid filename. Access denied.";

inline const std::vector<ErrorCase>& ErrorCases() {
  const char* const d = kMainDefaultErrorText;
  static const std::vector<ErrorCase> cases = {
      {24, "Device timeout", "Device timeout", "Device timeout"},
      {25, "Device fault", "Device fault", "Device fault"},
      {27, d, "Printer not ready", "Printer not ready"},
      {52, "Invalid filename", "Invalid filename", "Invalid filename"},
      {53, d, "File not found", "File not found"},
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
      // Outside every table: illegal function call, type mismatch, input past end...
      {0, d, nullptr, nullptr},
      {5, d, nullptr, nullptr},
      {13, d, nullptr, nullptr},
      {26, d, nullptr, nullptr},
      {62, d, nullptr, nullptr},
      {77, d, nullptr, nullptr},
  };
  return cases;
}

}  // namespace vd::testing
