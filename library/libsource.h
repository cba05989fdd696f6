#pragma once
// The readable sources of a document library: a library file listing the
// categories and their document sources, read from YAML with the source
// position of every value, so that each error can name its line and column.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vd {

struct SourcePos {
  std::string file;
  int line = 0;  // 1-based; 0 when the position is the file as a whole
  int column = 0;
};

struct Diagnostic {
  SourcePos pos;
  std::string message;
  bool warning = false;
};

// "file:line:column: message", with "warning: " before the message of a warning.
std::string FormatDiagnostic(const Diagnostic& d);

class Diagnostics {
 public:
  void Error(SourcePos pos, std::string message) {
    list_.push_back({std::move(pos), std::move(message), false});
  }
  void Warning(SourcePos pos, std::string message) {
    list_.push_back({std::move(pos), std::move(message), true});
  }
  bool HasErrors() const;
  const std::vector<Diagnostic>& List() const { return list_; }
  std::string Text() const;  // one formatted line per diagnostic

 private:
  std::vector<Diagnostic> list_;
};

// A scalar of the source as written (UTF-8), with where it stands.
struct SourceText {
  std::string value;
  bool given = false;
  bool null = false;  // given as null (or nothing after the key)
  SourcePos pos;      // the scalar's first character (a block scalar's indicator)
  char style = 0;     // '|' or '>' for block scalars, '"' or '\'' for quoted, 0 plain
  int indent = 0;     // a block scalar's content indentation
  // The source line and column of every byte of the value and of its end,
  // however the style folded, joined or escaped it; empty when unknown.
  std::vector<std::pair<int, int>> places;

  // The source position of byte `offset` of the value.
  SourcePos At(size_t offset) const;
};

struct QuestionSource {
  SourcePos pos;
  SourceText name, type, test, value, max, text, help, hint, when;
};

struct SegmentSource {
  SourcePos pos;
  SourceText text, when;
};

struct DocumentSource {
  SourcePos pos;           // the source's own mapping: where a missing key is reported
  SourcePos listed;        // where the library names it
  bool separator = false;  // a "-" line in the menu, no document behind it
  SourceText title, description, base, files, layout, pacing, footer;
  std::vector<SourceText> header;
  SourcePos headerPos;
  bool questionsGiven = false;
  SourcePos questionsPos;
  std::vector<QuestionSource> questions;
  std::vector<SegmentSource> segments;
};

struct CategorySource {
  SourcePos pos;
  SourceText title, description;
  bool documentsGiven = false;
  SourcePos documentsPos;
  std::vector<DocumentSource> documents;
};

struct LibrarySource {
  SourcePos categoriesPos;  // the key, where an empty list is reported
  std::vector<CategorySource> categories;
};

// Reads a file by its path; nullopt with the reason when it cannot.
using SourceFileReader =
    std::function<std::optional<std::string>(const std::string& path, std::string& reason)>;

// Parses the text of one document source named `file`.
std::optional<DocumentSource> ParseDocumentSource(const std::string& file, const std::string& text,
                                                  Diagnostics& diagnostics);

// A scripted answer set: question name to the answer as typed, in file order.
struct AnswerScriptSource {
  std::string file;
  SourceText about;
  // `reuse:` starts from the answers of another document: the source of its
  // kind and its answer script, both relative to this file.
  bool reuseGiven = false;
  SourceText reuseSource, reuseAnswers;
  struct Answer {
    SourceText name, value;
  };
  std::vector<Answer> answers;
};

// Parses the text of an answer script named `file`: a mapping with `answers:`
// (a mapping of single values), an optional `about:` and an optional `reuse:`
// (a mapping of `source:` and `answers:`).
std::optional<AnswerScriptSource> ParseAnswerScript(const std::string& file,
                                                    const std::string& text,
                                                    Diagnostics& diagnostics);

// Reads a library file and every document source it names (paths relative to
// the library file's folder). Problems go to `diagnostics`; what could be read
// is returned.
LibrarySource ReadLibrarySource(const std::string& libraryPath, const SourceFileReader& read,
                                Diagnostics& diagnostics);

}  // namespace vd
