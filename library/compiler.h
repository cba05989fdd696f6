#pragma once
// The library compiler: document sources to compiled kinds and their data
// files, a library file to the menu files and every kind's data files. Every
// problem is a diagnostic with its source position; the path check adds
// warnings.

#include <map>
#include <optional>
#include <string>

#include "library/kindfiles.h"
#include "library/libsource.h"

namespace vd {

// Limits the programs' screens and tables set.
constexpr int kCategoryTitleWidth = 31;
constexpr int kDocumentTitleWidth = 33;
constexpr int kHelpLineWidth = 68;
constexpr int kHintLineWidth = 27;
// Lines a help or hint source may have: the window keeps one for the final line end.
constexpr int kMaxHelpSourceLines = 15;

// A compiled kind with its menu entry.
struct CompiledDocument {
  CompiledKind kind;
  std::string title;
  std::vector<std::string> description;  // 14 lines
  std::string files;                     // "*.WIL"
};

// A source text in the screen's character set (CP437), line ends kept; false
// with an error at the offending character (`what` names the text). `typed`
// takes typographic marks as the keyboard enters them (PlainTypedForm).
bool SourceToCp437(const SourceText& t, const char* what, std::string& out, Diagnostics& d,
                   bool typed = false);

// `checkPaths` false leaves out the checks of the whole kind, its paths and the
// use of its answers (a test replaying one path).
std::optional<CompiledDocument> CompileDocument(const DocumentSource& source,
                                                Diagnostics& diagnostics, bool checkPaths = true);

// The files of a whole library by name: GROUP0.MNU to GROUP4.MNU and nine data
// files per kind; nullopt when any error was found.
std::optional<std::map<std::string, std::string>> CompileLibrary(const std::string& libraryPath,
                                                                 const SourceFileReader& read,
                                                                 Diagnostics& diagnostics);

}  // namespace vd
