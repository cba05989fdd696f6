#pragma once
// CommonVars: what the main program hands to the interview and document
// programs through COMVAR.$$$, and the names of a document kind's data, help
// and hint files.

#include <array>
#include <string>
#include <string_view>

#include "common/textfile.h"
#include "platform/dos.h"

namespace vd {

inline constexpr std::string_view kCommonVarsFileName = "COMVAR.$$$";
// Stands for "no password", so that every stored password is non-empty.
inline constexpr std::string_view kNoPasswordPlaceholder = "[~~fitdz~~]";

constexpr int kCommonVarsFields = 16;
constexpr int kDocumentCommonVarsFields = 14;  // the document program ignores the last two

struct CommonVars {
  std::string documentTitle;
  std::array<std::string, 5> dataFiles;
  std::string helpFile;
  std::string helpIndexFile;
  std::string hintFile;
  std::string hintIndexFile;
  std::string documentFile;
  std::string fileSpec;
  std::string documentPassword;  // as stored: scrambled
  int displayType = 0;
  int newInterviewFlag = 0;
  int installType = 0;
  friend bool operator==(const CommonVars&, const CommonVars&) = default;
};

// The 16 lines: strings between double quotes (a title or a scrambled password
// may hold a comma or a quote), integers in the numeric print form.
std::string FormatCommonVars(const CommonVars& vars);
// Reads the first `fieldCount` fields (quoted or not). On failure returns false
// with the reader's error number (and, when `line` is given, the line of the
// value that failed) and leaves `vars` unchanged.
bool ParseCommonVars(std::string_view data, int fieldCount, CommonVars& vars, int& error,
                     int* line = nullptr);

// The password as it travels: a blank or empty one becomes the placeholder,
// then it is scrambled with `key`. False when it holds a character that has no
// scrambled form (input fields refuse those).
bool ScramblePassword(std::string_view plain, std::string_view key, std::string& scrambled);
std::string UnscramblePassword(std::string_view scrambled, std::string_view key);

// What a program is told of a COMVAR.$$$ that another workstation on the same
// office wrote after this run's own hand-over: reading it would open that
// workstation's document with its password.
inline constexpr std::string_view kHandOverReplacedText =
    "written since by another workstation; choose the document again";

// Writes COMVAR.$$$ whole, replacing the old file atomically: on failure the old
// file stays and `error` is the layer's code. `vars.documentPassword` is plain.
bool WriteCommonVars(Dos& dos, const CommonVars& vars, std::string_view key, int& error);
// Reads `fieldCount` fields; the password stays scrambled. A file other than the
// one this run's main program wrote (see SetHandOverMark) is refused as kRead with
// `replaced` set, when given.
LoadFailure ReadCommonVars(Dos& dos, int fieldCount, CommonVars& vars, int& error,
                           int* line = nullptr, bool* replaced = nullptr);

// A kind's nine files are its base name (which ends with a full stop) and one of
// these: data files 1 to 5, then help, the help index, hints, the hint index.
inline constexpr std::array<std::string_view, 9> kKindFileSuffixes = {
    "1", "2", "3", "4", "5", "HLP", "HLX", "HNT", "HNX"};
constexpr size_t kKindDataFiles = 5;
// The index of each in kKindFileSuffixes.
namespace kind_file {
constexpr size_t kQuestionTexts = 0, kConditions = 1, kTypes = 2, kSegmentTexts = 3,
                 kSegmentTable = 4, kHelp = 5, kHelpIndex = 6, kHints = 7, kHintIndex = 8;
}  // namespace kind_file
// The name of file `index` (0 to 8) of the kind `base`.
std::string KindFileName(std::string_view base, size_t index);

struct DocumentFileNames {
  std::array<std::string, 5> dataFiles;
  std::string helpFile, helpIndexFile, hintFile, hintIndexFile;
};

// From a menu entry's base name (blanks at both ends removed; it ends with a full
// stop): data files base + "1" to "5", then "HLP", "HLX", "HNT", "HNX"; a
// two-floppy installation (InstallType 2) puts the data on B: and help on A:.
DocumentFileNames BuildDocumentFileNames(std::string_view baseName, int installType);
// Fills the nine names of `vars`, with DataPath and HelpPath put in front as they
// are: no separator is added.
void PutDocumentFileNames(const DocumentFileNames& names, std::string_view dataPath,
                          std::string_view helpPath, CommonVars& vars);

}  // namespace vd
