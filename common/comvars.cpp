/*
 * Carries a run's choices from one program to the next: the fields are set out as text, the text
 * is saved, and a mark of it is left with the process layer for the reader to compare. Formatting
 * and parsing both walk the same two field tables, so the order in the file is decided in one
 * place. The password is scrambled on the way out and is still scrambled after reading, until it
 * is unscrambled with the same key. The last functions build the names of a document kind's files
 * and put them into the same record.
 */
#include "common/comvars.h"

#include <cstdint>
#include <cstdio>

#include "common/valuefile.h"
#include "platform/dos_errors.h"
#include "platform/process.h"
#include "toolkit/encrypt.h"
#include "toolkit/strrest.h"

namespace vd {
namespace {

// A 64-bit FNV-1a of the file's bytes, in hex: enough to tell one hand-over from
// another, and it carries nothing of the password.
std::string HandOverMarkOf(std::string_view text) {
  // The sum wraps modulo 2^64, which unsigned arithmetic allows, and each byte is mixed in before
  // the multiplication, so the order of the bytes counts too.
  uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  // Sixteen digits and the closing null; the zero padding below keeps each mark the same length.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

// Field order of the file; the integers follow the 13 strings.
std::array<std::string*, 13> Strings(CommonVars& v) {
  return {&v.documentTitle, &v.dataFiles[0], &v.dataFiles[1],    &v.dataFiles[2], &v.dataFiles[3],
          &v.dataFiles[4],  &v.helpFile,     &v.helpIndexFile,   &v.hintFile,     &v.hintIndexFile,
          &v.documentFile,  &v.fileSpec,     &v.documentPassword};
}

// A reader that asks for 14 fields takes the 13 strings and then only the first entry here,
// displayType; the other two keep the values the caller had.
std::array<int*, 3> Integers(CommonVars& v) {
  return {&v.displayType, &v.newInterviewFlag, &v.installType};
}

}  // namespace

// Works on a copy because the field tables hand out pointers to non-const members.
std::string FormatCommonVars(const CommonVars& vars) {
  CommonVars copy = vars;
  std::string text;
  for (const std::string* field : Strings(copy)) {
    text += QuotedField(*field);
    text += kLineEnd;
  }
  for (const int* field : Integers(copy)) {
    text += NumberField(*field);
    text += kLineEnd;
  }
  return text;
}

bool ParseCommonVars(std::string_view data, int fieldCount, CommonVars& vars, int& error,
                     int* line) {
  ValueReader reader(data, FieldLayout::kOnePerLine);
  // Starts from the caller's values, so fields past fieldCount survive, and is moved back only
  // when the reader reports no error.
  CommonVars parsed = vars;
  int field = 0;
  for (std::string* text : Strings(parsed)) {
    if (field++ >= fieldCount) break;
    std::optional<std::string> value = reader.ReadString();
    if (!value) break;
    *text = std::move(*value);
  }
  for (int* number : Integers(parsed)) {
    if (field++ >= fieldCount) break;
    const std::optional<int> value = reader.ReadInt();
    if (!value) break;
    *number = *value;
  }
  error = reader.Error();
  if (line != nullptr) *line = reader.ErrorLine();
  if (error != 0) return false;
  vars = std::move(parsed);
  return true;
}

bool ScramblePassword(std::string_view plain, std::string_view key, std::string& scrambled) {
  // Trimming only decides whether there is a password at all: three blanks become the placeholder,
  // while " ab " is scrambled with its blanks.
  std::string text(TrimBlanks(plain).empty() ? kNoPasswordPlaceholder : plain);
  if (!Scramble(text, key)) return false;
  scrambled = std::move(text);
  return true;
}

// A document without a password gives the placeholder back, not an empty string.
std::string UnscramblePassword(std::string_view scrambled, std::string_view key) {
  std::string text(scrambled);
  Unscramble(text, key);
  return text;
}

bool WriteCommonVars(Dos& dos, const CommonVars& vars, std::string_view key, int& error) {
  error = 0;
  // The scrambled password goes into a copy, so the caller's record keeps the plain one.
  CommonVars stored = vars;
  if (!ScramblePassword(vars.documentPassword, key, stored.documentPassword)) {
    error = errnum::kIllegalFunctionCall;  // a password the input should have refused
    return false;
  }
  const std::string text = FormatCommonVars(stored);
  if (!SaveWholeFile(dos, kCommonVarsFileName, text, error)) return false;
  // Set only after the save has succeeded. Were it set earlier, a failed save would leave the old
  // file beside a mark that does not match it.
  SetHandOverMark(HandOverMarkOf(text));
  return true;
}

LoadFailure ReadCommonVars(Dos& dos, int fieldCount, CommonVars& vars, int& error, int* line,
                           bool* replaced) {
  if (replaced != nullptr) *replaced = false;
  std::string text;
  const LoadFailure failure = LoadWholeFile(dos, kCommonVarsFileName, text, error);
  if (failure != LoadFailure::kNone) return failure;
  // With no mark set the file is taken as it is. A mismatch returns before parsing, so vars and
  // line are both left untouched.
  if (const std::optional<std::string> mark = HandOverMark();
      mark && *mark != HandOverMarkOf(text)) {
    error = errnum::kPathFileAccessError;
    if (replaced != nullptr) *replaced = true;
    return LoadFailure::kRead;
  }
  if (!ParseCommonVars(text, fieldCount, vars, error, line)) return LoadFailure::kRead;
  return LoadFailure::kNone;
}

std::string KindFileName(std::string_view base, size_t index) {
  return std::string(base) + std::string(kKindFileSuffixes[index]);
}

DocumentFileNames BuildDocumentFileNames(std::string_view baseName, int installType) {
  const std::string base(TrimBlanks(baseName));
  // For " LEASE. " and installType 2 the names run from B:LEASE.1 to B:LEASE.5 and from
  // A:LEASE.HLP to A:LEASE.HNX; for other types no drive is put in front.
  const std::string dataBase = (installType == 2 ? "B:" : "") + base;
  const std::string helpBase = (installType == 2 ? "A:" : "") + base;
  DocumentFileNames names;
  for (size_t k = 0; k < kKindDataFiles; ++k) names.dataFiles[k] = KindFileName(dataBase, k);
  names.helpFile = KindFileName(helpBase, kind_file::kHelp);
  names.helpIndexFile = KindFileName(helpBase, kind_file::kHelpIndex);
  names.hintFile = KindFileName(helpBase, kind_file::kHints);
  names.hintIndexFile = KindFileName(helpBase, kind_file::kHintIndex);
  return names;
}

// Touches only the nine file names; the title, document file, password and integers stay as they
// are.
void PutDocumentFileNames(const DocumentFileNames& names, std::string_view dataPath,
                          std::string_view helpPath, CommonVars& vars) {
  for (size_t k = 0; k < names.dataFiles.size(); ++k) {
    vars.dataFiles[k] = std::string(dataPath) + names.dataFiles[k];
  }
  vars.helpFile = std::string(helpPath) + names.helpFile;
  vars.helpIndexFile = std::string(helpPath) + names.helpIndexFile;
  vars.hintFile = std::string(helpPath) + names.hintFile;
  vars.hintIndexFile = std::string(helpPath) + names.hintIndexFile;
}

}  // namespace vd
