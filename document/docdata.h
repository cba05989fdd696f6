#pragma once
// Loading a document: the answer set, the segment condition table and the header
// block of the segment text file, which gives the footer text.

#include <optional>
#include <string>
#include <string_view>

#include "document/engine.h"

namespace vd {

struct DocumentNames {
  std::string documentFile;
  std::string passwordKey;  // scrambles the password line
};

// The whole loading of a document program start: the answer set, the two data
// files and the six options, then the prepared text file created on the output.
RunResult LoadDocumentData(DocumentEngine& engine, const DocumentNames& names);
// The loading without the prepared text file (for outputs that go elsewhere).
RunResult LoadDocumentInputs(DocumentEngine& engine, const DocumentNames& names);
// Creates the prepared text file as the engine's output. Refuses, losing nothing,
// when its name is that of the document file or of its question state file.
RunResult CreatePreparedTextFile(DocumentEngine& engine, std::string_view documentFile);

// Reads both data files afresh and the six options from the table file; the
// condition table is read by ScanHeader after them. False with the error number
// and the name of the file that could not be read; options that cannot be read
// keep their values.
bool ReadDataFiles(DocumentEngine& engine, int& error, std::string* failedFile = nullptr);

// One character of the segment text; false at the end of the file or on a read failure.
inline bool DecodeByte(DocumentEngine& engine, SegmentChar& ch) {
  return engine.segmentText.Next(ch);
}
// Why DecodeByte gave false: the layer's read error, else reading past the end (62).
int SegmentReadError(const DocumentEngine& engine);
// The header block (footer text, header byte count, decoder counter), then the
// segment count and the condition table; sets the loaded flag.
RunResult ScanHeader(DocumentEngine& engine);
// Reopens the segment text at the first character after the header block.
RunResult RestartSegmentText(DocumentEngine& engine);

// A field's text read as a number: leading blanks skipped, up to the first
// character that cannot belong to a number, rounded to a whole number; 0 when
// there is no number, nullopt when it is too large for any field.
std::optional<long> FieldNumber(std::string_view text);

// An answer in the stored date form: "DATE", the length L of the typed text as
// " 7" or "12" (1 to 99), then at least L characters. Gives the position where
// the printed date starts.
std::optional<size_t> StoredDatePrintedStart(std::string_view answer);
// Answer k as it is printed, with a stored date replaced for the rest of the run
// by its printed part; nullptr for numbers outside the answer table.
const std::string* PreparedAnswer(DocumentData& data, long k);

}  // namespace vd
