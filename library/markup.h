#pragma once
// Answer references by question name and the markup of segment texts: compiled
// to the numbered form the programs read, with the traps of the markup refused
// where they stand.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

// The question number of a name, nullopt when there is no such question.
using AnswerNameLookup = std::function<std::optional<int>(std::string_view name)>;

struct MarkupProblem {
  size_t offset = 0;  // into the source text
  std::string message;
};

// The code point of the UTF-8 sequence at `i`, leaving `i` on its last byte;
// false when the bytes there are not UTF-8.
bool DecodeUtf8(std::string_view text, size_t& i, char32_t& cp);
// "U+2019".
std::string CodePointName(char32_t cp);

struct AnswerReference {
  int question = 0;
  size_t offset = 0;
};

struct CompiledMarkup {
  std::string text;  // numbered fields; segments: CR LF line ends, 141 for soft ones
  std::vector<AnswerReference> references;
  std::vector<size_t> ordinals;  // offsets of the "^" markers
  std::vector<MarkupProblem> warnings;
};

// A question text or the footer: one line, "[name]" becomes "[n]"; line breaks
// become blanks (`oneLine`) or are refused.
bool CompileReferences(std::string_view text, bool lineBreaksAsBlanks,
                       const AnswerNameLookup& lookup, CompiledMarkup& out,
                       std::vector<MarkupProblem>& problems);

// A segment text (without the line end the segment ends with): ASCII only, the
// escapes \s and \\, fields by name, [PAGE], [BREAK n]; in flowed layout also
// the centred and half-line pieces, whose markup in lines layout is a warning.
bool CompileSegmentMarkup(std::string_view text, bool flowed, const AnswerNameLookup& lookup,
                          CompiledMarkup& out, std::vector<MarkupProblem>& problems);

// The compiled segment text back in the source form, fields named by `name`.
std::string SegmentMarkupSource(std::string_view compiled,
                                const std::function<std::string(int question)>& name);
// The same for a question text or the footer.
std::string ReferencesSource(std::string_view compiled,
                             const std::function<std::string(int question)>& name);

constexpr int kMaxOrdinals = 40;

}  // namespace vd
