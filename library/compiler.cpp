/*
 * Compiles the sources of a document library into the data, name and menu files of the programs,
 * collecting errors and warnings in a Diagnostics list. CompileLibrary walks the categories, sends
 * each listed document through DocumentCompiler and then refuses documents whose base names or
 * extensions clash. Within a document the order is fixed: names get their numbers, then types are
 * set, and after that texts, conditions, segments and footer are resolved against both. Most steps
 * go on after an error so that one run reports many, but an error means no result. The checks of
 * widths, answer use and paths wait until a document has compiled, since they read its finished
 * form.
 */
#include "library/compiler.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include "common/answerset.h"
#include "common/menufile.h"
#include "document/assembly.h"
#include "document/engine.h"
#include "document/layout.h"
#include "interview/screentext.h"
#include "library/markup.h"
#include "library/pathcheck.h"
#include "platform/cp437.h"
#include "platform/dos.h"

namespace vd {
namespace {

// One document source being compiled: its diagnostics and the positions of
// what the path check reports.
class DocumentCompiler {
 public:
  // Source and diagnostics are held by reference and must outlive the object, which serves for one
  // document: out_ and numbers_ are not reset.
  DocumentCompiler(const DocumentSource& source, Diagnostics& d) : src_(source), d_(d) {}

  // Gives nullopt when this document added an error; warnings alone do not stop it.
  std::optional<CompiledDocument> Compile(bool checkPaths);

 private:
  // Compile's steps: the menu entry (title, description, base name, file
  // pattern), the layout, pacing and header, and the questions' types, which
  // the conditions of later questions test.
  void MenuEntry();
  void LayoutAndHeader();
  void QuestionTypes();
  // A value of -32768 to 32767 into `value`, left as it is when not given.
  void SmallNumber(const SourceText& t, int& value, const char* what);
  // A value that was not given has no place of its own, so its error is put at the document's
  // position.
  void Error(const SourceText& t, size_t offset, std::string message) {
    d_.Error(t.given ? t.At(offset) : src_.pos, std::move(message));
  }
  void Error(const SourcePos& pos, std::string message) { d_.Error(pos, std::move(message)); }

  bool Cp437(const SourceText& t, const char* what, std::string& out);
  // Splits a text into converted lines and reports too many or too long ones; `pad` brings the
  // result to exactly maxLines.
  std::vector<std::string> TextLines(const SourceText& t, const char* what, size_t maxLines,
                                     size_t width, bool pad);
  void Names();
  // With no questions at all their count is the one error: names are not
  // looked up, so that every reference does not repeat it.
  bool NoQuestions() const { return src_.questions.empty(); }
  // The returned function captures this and must not outlive the compiler. It gives 1 for every
  // name when there are no questions, a number that must not be used as an index then.
  AnswerNameLookup Lookup() const {
    return [this](std::string_view name) -> std::optional<int> {
      if (NoQuestions()) return 1;
      const auto it = numbers_.find(std::string(name));
      if (it == numbers_.end()) return std::nullopt;
      return it->second;
    };
  }
  void Question(size_t index, const QuestionSource& q);
  void LiteralReferences(const SourceText& t, const char* what);
  void QuestionFits(const SourceText& t, std::string_view text, bool answers);
  // `before` is the number of the question being asked, which limits the condition to earlier
  // ones; 0 lets it name any question.
  std::optional<Condition> When(const SourceText& t, int before);
  void Segments();
  void Footer();
  // Lines of the lines layout and the footer that the longest answers the
  // questions allow make wider than the page: the document wraps them.
  void LongLines();
  // The widest a source line of a compiled segment (`bars` counting down its
  // unprinted "|") or the footer (`bars` null: no markup but fields) can
  // print, and the fields that widen it.
  size_t LongestWidth(std::string_view line, std::string& fields, int* bars) const;
  size_t LongestAnswer(const std::string& name) const;
  void AnswerUse();
  void CheckPaths();

  const DocumentSource& src_;
  Diagnostics& d_;
  // Its questions and segments are sized in Compile before the steps that index them.
  CompiledDocument out_;
  // Question numbers by name, counted from 1. Names that are refused or repeated get no entry of
  // their own.
  std::map<std::string, int> numbers_;
  // The positions of answer references: per question, per segment, footer.
  std::vector<std::vector<AnswerReference>> questionRefs_;
  std::vector<std::vector<AnswerReference>> segmentRefs_;
  std::vector<AnswerReference> footerRefs_;
};

// Gives "1 line" but "3 lines"; it just adds an s, so it suits regular nouns.
std::string Plural(size_t n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

// Converts up to the first character that cannot be shown. On false, `out` holds what came before
// it and one error has been added.
bool SourceToCp437(const SourceText& t, const char* what, std::string& out, Diagnostics& d,
                   bool typed) {
  out.clear();
  for (size_t i = 0; i < t.value.size(); ++i) {
    // DecodeUtf8 advances i within the character, so the offset of its first byte is kept for the
    // message.
    const size_t at = i;
    char32_t cp = 0;
    if (!DecodeUtf8(t.value, i, cp)) {
      d.Error(t.At(at), std::string(what) + ": not valid UTF-8");
      return false;
    }
    // For typed text, a character with a plain form is replaced by it, and that may be longer than
    // one character.
    if (typed && !PlainTypedForm(cp).empty()) {
      out += PlainTypedForm(cp);
      continue;
    }
    // The line end passes unchanged; other control characters and 127 are refused before the table
    // is asked.
    const int code = cp == '\n' ? '\n' : (cp < 32 || cp == 127) ? -1 : UnicodeToCp437(cp);
    // A table code below 32 is refused too: as a byte, 10 could not be told from a line end.
    if (code < 0 || (code < 32 && cp != '\n')) {
      d.Error(t.At(at), std::string(what) + ": the character " + CodePointName(cp) +
                            " has no place in the screen's character set");
      return false;
    }
    out += static_cast<char>(code);
  }
  return true;
}

namespace {

bool DocumentCompiler::Cp437(const SourceText& t, const char* what, std::string& out) {
  return SourceToCp437(t, what, out, d_);
}

// Too many or too long lines are reported, yet still returned so that the caller can go on. A text
// that cannot be converted gives an empty list, even with `pad`.
std::vector<std::string> DocumentCompiler::TextLines(const SourceText& t, const char* what,
                                                     size_t maxLines, size_t width, bool pad) {
  std::string text;
  std::vector<std::string> lines;
  if (!Cp437(t, what, text)) return lines;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  size_t start = 0;
  // "a", a blank line and "b" give three entries. After the last line, start is one past the size
  // and ends the loop; the final line ends were removed above, so no empty line follows.
  while (!text.empty() && start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (lines.size() > maxLines) {
    Error(t, 0,
          std::string(what) + " has " + Plural(lines.size(), "line") + "; at most " +
              std::to_string(maxLines) + " fit");
  }
  // Positions of over-long lines: the line in the source value.
  size_t offset = 0;
  for (const std::string& line : lines) {
    if (line.size() > width) {
      Error(t, t.value.find('\n', offset) == std::string::npos ? offset : offset,
            std::string(what) + ": a line of " + std::to_string(line.size()) +
                " characters; at most " + std::to_string(width) + " fit");
    }
    // Conversion keeps every line end, so stepping through the line ends of the source keeps
    // offset at the source line matching `line`, even where UTF-8 takes more bytes.
    const size_t next = t.value.find('\n', offset);
    offset = next == std::string::npos ? t.value.size() : next + 1;
  }
  // This also cuts a list that is too long, which has been reported by then.
  if (pad) lines.resize(maxLines);
  return lines;
}

// Extensions of the files the system itself keeps beside the documents.
bool IsSystemExtension(std::string_view extension) {
  // The comparison is exact, so the extension must come in capitals and without its full stop, as
  // MenuEntry passes it.
  for (const char* own : {"CFG", "INI", "MNU", "EXE", "TMP", "BAK", kNamesSuffix}) {
    if (extension == own) return true;
  }
  return false;
}

// The ranges are written out so that only ASCII letters and digits pass, whatever the locale.
bool IsQuestionName(std::string_view name) {
  if (name.empty() || !((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'))) {
    return false;
  }
  for (const char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) {
      return false;
    }
  }
  return true;
}

// A question's number is its place in the source, starting at 1. A refused name leaves its number
// unnamed and does not shift the others; references to it are then reported as unknown.
void DocumentCompiler::Names() {
  for (size_t i = 0; i < src_.questions.size(); ++i) {
    const SourceText& name = src_.questions[i].name;
    if (!name.given) {
      Error(src_.questions[i].pos, "missing key \"name\": a question needs a name");
    } else if (!IsQuestionName(name.value) || IsConditionKeyword(name.value)) {
      Error(name, 0,
            "\"" + name.value +
                "\" cannot name a question: letters, digits and _, starting with a "
                "letter, and not a word of conditions");
    } else if (name.value.rfind("PAGE", 0) == 0 || name.value.rfind("BREAK", 0) == 0) {
      // The test is for the beginning and for capitals: PAGETOTAL is refused, Pagetotal is
      // accepted.
      Error(name, 0, "a name starting with PAGE or BREAK would be taken for that field");
    } else if (!numbers_.emplace(name.value, static_cast<int>(i) + 1).second) {
      // The emplace did not overwrite, so the first question keeps the name and references go to
      // it.
      Error(name, 0, "a second question named \"" + name.value + "\"");
    }
  }
}

// Parses a condition while the callback below resolves each name and checks the outcome it tests.
// No condition means always; nullopt means that an error was reported, and callers then go on with
// the always condition.
std::optional<Condition> DocumentCompiler::When(const SourceText& t, int before) {
  if (!t.given) return AlwaysCondition();
  const ConditionNameCheck check = [&](std::string_view name, int outcome,
                                       std::string& problem) -> std::optional<int> {
    // Must come before the lookup of the type below, which would index an empty list.
    if (NoQuestions()) return 1;
    const auto it = numbers_.find(std::string(name));
    if (it == numbers_.end()) {
      problem = "no question is named \"" + std::string(name) + "\"";
      return std::nullopt;
    }
    // For question 3, before is 3: questions 1 and 2 may be tested, 3 itself and later ones may
    // not, as they have no answer yet.
    if (before > 0 && it->second >= before) {
      problem =
          "an asking condition may name only earlier questions, not \"" + std::string(name) + "\"";
      return std::nullopt;
    }
    // Reads the type set by QuestionTypes, which therefore has to run before any condition is
    // parsed.
    const int type = out_.kind.questions[static_cast<size_t>(it->second - 1)].type;
    // TypeOutcomes gives one bit for each outcome, so 1 << outcome picks the one this test needs.
    if ((TypeOutcomes(type) & (1 << outcome)) == 0) {
      problem = "\"" + std::string(name) + "\" never has the outcome " +
                (outcome == kOutcomeYes ? "yes" : "no") + " that \"" +
                (outcome == kOutcomeYes ? "" : "not ") + std::string(name) + "\" tests";
      return std::nullopt;
    }
    return it->second;
  };
  ConditionError error;
  std::optional<Condition> c = ParseCondition(t.value, check, error);
  if (!c) Error(t, error.offset, error.message);
  return c;
}

struct TypeName {
  const char* name;
  int code;
};
constexpr TypeName kTypes[] = {{"notice", qtype::kNotice},
                               {"yesno", qtype::kYesNo},
                               {"text", qtype::kText},
                               {"number", qtype::kNumber},
                               {"date", qtype::kDate},
                               {"statement", qtype::kStatement},
                               {"closing-save", qtype::kClosingSave},
                               {"closing-leave", qtype::kClosingLeave}};
// These codes replace the plain number type when a question has a test.
constexpr TypeName kTests[] = {{"equal", qtype::kNumberEqual},
                               {"greater", qtype::kNumberGreater},
                               {"less", qtype::kNumberLess}};

// The interview reads a comparison value as a sign, digits and one decimal
// point, and stops at anything else: "1e4" would be compared as 1.
bool IsNumber(std::string_view v) {
  std::string number;
  // The scan must reach the end of the value. The check for an empty value is needed as well,
  // since there a scan of 0 characters would equal the size.
  if (ScanLeadingNumber(v, number) != v.size() || v.empty() || v[0] == ' ') return false;
  // A lone sign or decimal point has no digit and is no number.
  if (number.find_first_of("0123456789") == std::string::npos) return false;
  double d = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), d);
  // A number too large for a double fails here through ec, though its form is right.
  return ec == std::errc() && end == number.data() + number.size() && std::isfinite(d);
}

// Fills in one question's text, help, hint and condition. Names, numbers and types must be
// complete by now, because references and conditions are resolved at once.
void DocumentCompiler::Question(size_t index, const QuestionSource& q) {
  CompiledQuestion& out = out_.kind.questions[index];
  const int number = static_cast<int>(index) + 1;
  out.name = q.name.value;
  CompiledMarkup text;
  std::vector<MarkupProblem> problems;
  const AnswerNameLookup lookup = Lookup();
  // Problems with references carry offsets into the source text, so they can be reported at their
  // exact place.
  if (!CompileReferences(q.text.value, true, lookup, text, problems)) {
    for (const MarkupProblem& p : problems) Error(q.text, p.offset, p.message);
  } else {
    SourceText converted = q.text;
    converted.value = text.text;
    if (Cp437(converted, "the question text", out.text)) {
      // Only a text that converted is measured; a failed one has its error already.
      QuestionFits(q.text, out.text, !text.references.empty());
    }
  }
  // Kept for AnswerUse and CheckPaths, which need to know where each reference stands in the
  // source.
  questionRefs_[index] = text.references;
  // Help and hint are not padded: they keep the number of lines they have.
  out.help = TextLines(q.help, "the help text", kMaxHelpSourceLines, kHelpLineWidth, false);
  out.hint = TextLines(q.hint, "the hint text", kMaxHelpSourceLines, kHintLineWidth, false);
  LiteralReferences(q.help, "the help text");
  LiteralReferences(q.hint, "the hint text");
  // A condition in error is replaced by always so that the remaining checks can run; the reported
  // error still prevents a result.
  out.when = When(q.when, number).value_or(AlwaysCondition());
  // No earlier question exists for it to test. A condition that comes out as always is let
  // through.
  if (number == 1 && q.when.given && out.when != AlwaysCondition()) {
    Error(q.when, 0, "the first question is always asked");
  }
}

// The interview cuts a question text at the window's last line; answers make
// it longer, so it is measured with them empty.
void DocumentCompiler::QuestionFits(const SourceText& t, std::string_view text, bool answers) {
  // Every field of a compiled question text is an answer reference.
  std::string shown;
  // Copies the text without its fields by moving i from each [ to its ], so each field has to be
  // closed. "Dear [name]," is measured as "Dear ,".
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '[') {
      i = text.find(']', i);
    } else {
      shown += text[i];
    }
  }
  const size_t lines = WrapQuestionText(shown).size();
  // A warning, not an error: the document still compiles and the interview cuts the text.
  if (lines > kQuestionLinesShown) {
    d_.Warning(t.pos, "the question text takes " + Plural(lines, "line") + " of " +
                          std::to_string(kQuestionLineWidth) +
                          (answers ? " with its answers empty" : "") +
                          "; the question window shows " + std::to_string(kQuestionLinesShown) +
                          " and cuts the rest");
  }
}

// Help and hint windows show their text as it stands: a question's name in
// brackets there prints as written, not as the answer.
void DocumentCompiler::LiteralReferences(const SourceText& t, const char* what) {
  if (!t.given) return;
  const std::string& text = t.value;
  // The search goes on one character after each [, not after the ]. In "[[name]" the first bracket
  // gives "[name", which names no question, and the second gives "name", which does.
  for (size_t open = text.find('['); open != std::string::npos; open = text.find('[', open + 1)) {
    const size_t close = text.find_first_of("]\n", open + 1);
    // A bracket not closed on its own line is no field and is passed over.
    if (close == std::string::npos || text[close] != ']') continue;
    const std::string name = text.substr(open + 1, close - open - 1);
    // Other words in brackets are ordinary text; a warning comes only when a question has exactly
    // that name.
    if (numbers_.count(name) != 0) {
      d_.Warning(t.At(open), std::string(what) + " shows \"[" + name +
                                 "]\" as written: answers are filled in only in question "
                                 "texts, the footer and segments");
    }
  }
}

void DocumentCompiler::Segments() {
  const AnswerNameLookup lookup = Lookup();
  const bool flowed = out_.kind.layoutMode == 1;
  // Counted across all segments, since the limit is one for the whole document.
  size_t ordinals = 0;
  for (size_t s = 0; s < src_.segments.size(); ++s) {
    // Source and result share the index s, as do the references stored below, so a later finding
    // can be placed in the source.
    const SegmentSource& source = src_.segments[s];
    CompiledSegment& segment = out_.kind.segments[s];
    std::string_view text = source.text.value;
    // The segment ends with a line end of its own.
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    CompiledMarkup markup;
    std::vector<MarkupProblem> problems;
    CompileSegmentMarkup(text, flowed, lookup, markup, problems);
    // Errors prevent a result, while the markup's warnings on the next line are passed on without
    // that effect.
    for (const MarkupProblem& p : problems) Error(source.text, p.offset, p.message);
    for (const MarkupProblem& w : markup.warnings) d_.Warning(source.text.At(w.offset), w.message);
    for (const size_t at : markup.ordinals) {
      // The equality holds once only, so a document with 60 markers gets a single error, placed at
      // the first one too many.
      if (++ordinals == kMaxOrdinals + 1) {
        Error(source.text, at,
              "more than 40 ordinal markers in the document: the document "
              "program stops at the 41st");
      }
    }
    segment.text = markup.text;
    segmentRefs_[s] = markup.references;
    // With 0 a segment may test any question: it prints after the interview, when all answers are
    // known.
    segment.when = When(source.when, 0).value_or(AlwaysCondition());
  }
}

void DocumentCompiler::Footer() {
  // A key written without a value differs from a missing key: the author must state that no footer
  // is wanted.
  if (src_.footer.null) {
    Error(src_.footer.pos, "the footer is empty: give its text, or \"`\" for none");
    return;
  }
  const AnswerNameLookup lookup = Lookup();
  CompiledMarkup markup;
  std::vector<MarkupProblem> problems;
  // On a problem the footer and its references stay empty; the error already rules out a result.
  if (!CompileReferences(src_.footer.value, false, lookup, markup, problems)) {
    for (const MarkupProblem& p : problems) Error(src_.footer, p.offset, p.message);
    return;
  }
  // The source, not the compiled text: its offsets are the positions.
  const std::string& source = src_.footer.value;
  // The scan goes on after an unsuitable character so that each one is reported. Invalid UTF-8
  // ends it at once, because the next character's start is no longer known.
  bool plain = true;
  for (size_t i = 0; i < source.size(); ++i) {
    const size_t at = i;
    char32_t cp = 0;
    if (!DecodeUtf8(source, i, cp)) {
      Error(src_.footer, at, "the footer: not valid UTF-8");
      return;
    }
    if (cp >= 128 || cp < 32 || cp == '~') {
      Error(src_.footer, at,
            "the footer holds plain ASCII only, and no \"~\": not " +
                (cp == '~' ? std::string("\"~\"") : CodePointName(cp)));
      plain = false;
    }
  }
  // Text and references are stored together, and only when the whole footer has passed.
  if (!plain) return;
  out_.kind.footer = markup.text;
  footerRefs_ = markup.references;
}

// The longest printed forms of a number and a date answer: a number as typed
// within the interview's range with thousands separators and two decimals, a
// date with its month in words.
constexpr size_t kLongestNumber = std::string_view("-999,999,999.99").size();
// 18 characters: September is the longest month name, and the day has two digits.
constexpr size_t kLongestDate = std::string_view("September 30, 2999").size();
// A page number as [PAGE] and the footer print it, for documents of up to 99
// pages.
constexpr size_t kLongestPageNumber = 2;

// The most characters an answer can print, judged by the question's type; a name that is no
// question's gives 0.
size_t DocumentCompiler::LongestAnswer(const std::string& name) const {
  const auto it = numbers_.find(name);
  if (it == numbers_.end()) return 0;
  const CompiledQuestion& q = out_.kind.questions[static_cast<size_t>(it->second - 1)];
  switch (q.type) {
    case qtype::kText: {
      // For a text question compareValue holds its "max", put there by QuestionTypes. Without one
      // atoi gives 0 and the interview's general limit applies.
      const int most = std::atoi(q.compareValue.c_str());
      return static_cast<size_t>(most > 0 ? most : kMaxAnswerLimit);
    }
    case qtype::kNumber:
    case qtype::kNumberEqual:
    case qtype::kNumberGreater:
    case qtype::kNumberLess:
      return kLongestNumber;
    case qtype::kDate:
      return kLongestDate;
    case qtype::kYesNo:
      // A yes or no answer is counted as one character.
      return 1;
    default:
      return 0;  // notices and statements keep no answer
  }
}

// Adds up the widths of plain characters and fields. For "Dear [name]," with a max of 20 it gives
// 5 + 20 + 1 = 26 and puts "[name] up to 20" in `fields`. The text is source text, so the markup
// is skipped or counted here.
size_t DocumentCompiler::LongestWidth(std::string_view line, std::string& fields, int* bars) const {
  size_t width = 0;
  // Which ordinal a marker will print is not worked out here, so each counts as the longest word.
  size_t longestOrdinal = 0;
  for (const std::string_view word : kOrdinalWords)
    longestOrdinal = std::max(longestOrdinal, word.size());
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '[') {
      const size_t end = line.find(']', i + 1);
      // An unclosed bracket is ordinary text, and so is the rest of the line after it.
      if (end == std::string_view::npos) return width + line.size() - i;
      const std::string name(line.substr(i + 1, end - i - 1));
      if (name == "PAGE") {
        width += kLongestPageNumber;
      } else if (name.rfind("BREAK", 0) != 0) {
        // A field starting with BREAK has been passed by here and adds no width.
        const size_t most = LongestAnswer(name);
        width += most;
        // Fields of at most one character are left out of the list: limiting them could not
        // shorten the line.
        if (most > 1) {
          fields += (fields.empty() ? "" : ", ") + std::string("[") + name + "] up to " +
                    std::to_string(most);
        }
      }
      i = end;
    } else if (bars == nullptr) {
      // Without markup every character outside a field prints as itself, so the signs handled
      // below count one each here.
      ++width;
    } else if (c == kPlainEscape) {
      ++width;  // "\\"; a soft line end has split the line before
      // Skips the escaped character, which has been counted together with its escape.
      ++i;
    } else if (c == '^') {
      width += longestOrdinal + 1;
    } else if (c == '{' || c == '}') {
      // Lines layout prints no braces.
    } else if (c == '|' && *bars > 0) {
      // The counter belongs to the caller and runs on from line to line of a segment; once it is
      // 0, a bar counts as a printed character.
      --*bars;
    } else if (c == '~' && i + 1 < line.size()) {
      // The tilde is taken with the character after it, two in all; one at the end of the line
      // counts as a single character below.
      width += 2;
      ++i;
    } else {
      ++width;
    }
  }
  return width;
}

// "can take 120 characters with the longest answers its fields allow ([a] up
// to 42)", or the width of a line without long fields.
std::string LongText(size_t width, const std::string& fields) {
  // Without long fields the width is fixed, so the message says "takes" rather than "can take".
  if (fields.empty()) return "takes " + std::to_string(width) + " characters";
  return "can take " + std::to_string(width) +
         " characters with the longest answers its fields allow (" + fields + ")";
}

// What the author can do about it.
std::string MaxHint(const std::string& fields) {
  // Empty when no field widens the line, since a limit on answers would not help then.
  return fields.empty() ? "" : "; a \"max\" on a text question limits its answers";
}

// Measures the longest form of each source line and of the footer, and warns where it exceeds the
// page. It reads the source for positions but the compiled types and limits for the fields, so it
// runs after those are set.
void DocumentCompiler::LongLines() {
  const LayoutSettings preview = PreviewLayout();
  const bool flowed = out_.kind.layoutMode == 1;
  // The narrower of the two limits decides.
  const size_t linesWidth = static_cast<size_t>(std::min(preview.pageWidth, kPreviewLineWidth));
  // Flowed text is filled into lines by the layout, so the length of its source lines says
  // nothing.
  if (!flowed) {
    for (const SegmentSource& segment : src_.segments) {
      const std::string& text = segment.text.value;
      // The first two bars of a segment print nothing in lines layout.
      int bars = 2;
      size_t start = 0;
      while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // A soft line end ends the printed line as well.
        for (size_t k = start; k + 1 < end; ++k) {
          // Looks for the first soft line end, which may come before the real end of the source
          // line; the rest is measured in the next round.
          if (text[k] == kPlainEscape && text[k + 1] == 's') {
            end = k;
            break;
          }
          // Skips the escaped character: in an escaped escape followed by s, the s is plain text
          // and ends no line.
          if (text[k] == kPlainEscape) ++k;
        }
        std::string fields;
        const size_t width =
            LongestWidth(std::string_view(text).substr(start, end - start), fields, &bars);
        if (width > linesWidth) {
          d_.Warning(segment.text.At(start), "this line " + LongText(width, fields) +
                                                 ": the document wraps it at " +
                                                 std::to_string(linesWidth) +
                                                 " columns under its indent" + MaxHint(fields));
        }
        // Passes the two characters of the soft line end, and a real line end right after it,
        // which would otherwise be measured as an empty line of its own.
        if (end < text.size() && text[end] == kPlainEscape) {
          end += 2;
          if (end < text.size() && text[end] == '\n') ++end;
          start = end;
        } else {
          start = end + 1;
        }
      }
    }
  }
  const std::string& footer = src_.footer.value;
  // A missing footer, or one starting with "`", prints no line that could be too long.
  if (!src_.footer.given || (!footer.empty() && footer[0] == '`')) return;
  // In flowed layout the footer has the space between the margins, in lines layout the same width
  // as the lines above.
  const size_t width =
      flowed ? static_cast<size_t>(preview.rightMargin - preview.leftMargin) : linesWidth;
  std::string fields;
  // "Page  " is 6 characters with the blanks on both sides of the number, and the number takes 2:
  // a footer of 60 characters is measured as 68.
  const size_t longest = std::string_view("Page  ").size() + kLongestPageNumber +
                         LongestWidth(footer, fields, nullptr);
  if (longest > width) {
    d_.Warning(src_.footer.pos, "the footer line \"Page n " + footer + "\" " +
                                    LongText(longest, fields) +
                                    ": the document goes on below it past " +
                                    std::to_string(width) + " columns" + MaxHint(fields));
  }
}

std::string ReferenceWarning(const std::string& name, const std::string& path) {
  return "[" + name + "] may show an answer that was not given: \"" + name +
         "\" is not asked on the path " + path;
}

// Searches the ways through the interview for questions and segments that can never come up, and
// for references that may show an answer never given. A path found proves its warning and is
// quoted in it; that no path was found counts only while no search has been cut short.
void DocumentCompiler::CheckPaths() {
  const CompiledKind& kind = out_.kind;
  PathExplorer explorer(kind);
  bool gaveUp = false;
  const auto find = [&](const PathQuery& query) {
    bool cut = false;
    std::optional<std::string> path = explorer.Find(query, cut);
    // Once set, this stays set: after one search has been cut, nothing more is called impossible.
    gaveUp = gaveUp || cut;
    return path;
  };
  const auto nameOf = [&](int q) { return kind.questions[static_cast<size_t>(q - 1)].name; };
  std::vector<bool> askable(kind.questions.size() + 1, false);
  for (size_t i = 0; i < kind.questions.size(); ++i) {
    const int q = static_cast<int>(i) + 1;
    PathQuery query;
    query.askedQuestion = q;
    // Any path on which question q is asked will do here; its text does not matter.
    askable[static_cast<size_t>(q)] = find(query).has_value();
    const QuestionSource& source = src_.questions[i];
    if (!askable[static_cast<size_t>(q)]) {
      // A search that gave up proves nothing, so the warning is held back; the references are
      // skipped either way, as no path to q is known.
      if (!gaveUp)
        d_.Warning(source.when.given ? source.when.pos : source.pos,
                   "\"" + nameOf(q) + "\" can never be asked");
      continue;
    }
    for (const AnswerReference& ref : questionRefs_[i]) {
      // Narrows the query to paths that ask q but not the question referred to; the list is
      // replaced for each reference.
      query.notAsked = {ref.question};
      // Needs no search: q can be reached, and its answer cannot exist while it is being shown.
      if (ref.question == q) {
        d_.Warning(source.text.At(ref.offset), "the question text of \"" + nameOf(q) +
                                                   "\" shows its own answer, which is "
                                                   "not given yet when it is asked");
        continue;
      }
      // A later question has no answer on any path to q, so reaching q is enough. An earlier one
      // must be missing from the path: with 5 referring to 2, a path that asks 5 without 2 is
      // looked for.
      std::optional<std::string> path =
          ref.question > q ? find(PathQuery{q, false, {}, {}}) : find(query);
      if (path) {
        d_.Warning(source.text.At(ref.offset),
                   ref.question > q ? "[" + nameOf(ref.question) + "] is asked after \"" +
                                          nameOf(q) + "\": its answer is not given yet when \"" +
                                          nameOf(q) + "\" is shown, as on the path " + *path
                                    : ReferenceWarning(nameOf(ref.question), *path));
      }
    }
  }
  for (size_t s = 0; s < kind.segments.size(); ++s) {
    const Condition& when = kind.segments[s].when;
    bool prints = false;
    // The terms of a condition are alternatives, so one that can hold is enough for the segment to
    // print.
    for (const ConditionTerm& term : when) {
      if (find(PathQuery{0, true, term, {}})) {
        prints = true;
        break;
      }
    }
    const SegmentSource& source = src_.segments[s];
    if (!prints) {
      if (!gaveUp)
        d_.Warning(source.when.given ? source.when.pos : source.pos,
                   "segment " + std::to_string(s + 1) + " can never print");
      continue;
    }
    std::set<int> reported;
    for (const AnswerReference& ref : segmentRefs_[s]) {
      // Each question is reported once for a segment, at its first reference, however often it
      // appears.
      if (!reported.insert(ref.question).second) continue;
      for (const ConditionTerm& term : when) {
        // One term that holds while the question was not asked is proof enough; the break keeps
        // other terms from repeating the warning.
        if (std::optional<std::string> path = find(PathQuery{0, true, term, {ref.question}})) {
          d_.Warning(source.text.At(ref.offset), ReferenceWarning(nameOf(ref.question), *path));
          break;
        }
      }
    }
  }
  std::set<int> reported;
  for (const AnswerReference& ref : footerRefs_) {
    if (!reported.insert(ref.question).second) continue;
    // The footer has no condition, so its term is empty and any path that misses the question
    // counts.
    if (std::optional<std::string> path = find(PathQuery{0, true, {}, {ref.question}})) {
      d_.Warning(src_.footer.At(ref.offset), ReferenceWarning(nameOf(ref.question), *path));
    }
  }
  // Told once at the end, so that missing warnings are not read as proof that all is well.
  if (gaveUp) {
    d_.Warning(src_.pos, "the path check gave up: the conditions allow too many paths");
  }
}

// Answers that nothing uses, and references to answers that are always empty.
void DocumentCompiler::AnswerUse() {
  // First marks each answer that a condition tests or a text shows, then warns about those left
  // unmarked. The marking must be finished for all questions, segments and the footer before the
  // last loop starts.
  const std::vector<CompiledQuestion>& questions = out_.kind.questions;
  // Without questions the references hold the number 1 for a question that does not exist, and
  // indexing by it would run past the list.
  if (NoQuestions() || numbers_.size() != questions.size()) return;
  std::vector<bool> used(questions.size() + 1, false);
  // A test in a condition counts as a use, even if the answer itself is never printed.
  const auto tested = [&](const Condition& c) {
    for (const ConditionTerm& term : c) {
      for (const Requirement& r : term) used[static_cast<size_t>(r.question)] = true;
    }
  };
  for (const CompiledQuestion& q : questions) tested(q.when);
  for (const CompiledSegment& s : out_.kind.segments) tested(s.when);
  const auto empty = [&](int q) {
    const int type = questions[static_cast<size_t>(q - 1)].type;
    return type == qtype::kNotice || type == qtype::kStatement || type == qtype::kClosingSave ||
           type == qtype::kClosingLeave;
  };
  // Marks the references of one text as used and warns at each that shows a type without an
  // answer.
  const auto shown = [&](const SourceText& t, const std::vector<AnswerReference>& refs) {
    for (const AnswerReference& ref : refs) {
      used[static_cast<size_t>(ref.question)] = true;
      if (!empty(ref.question)) continue;
      const std::string& name = questions[static_cast<size_t>(ref.question - 1)].name;
      d_.Warning(t.At(ref.offset), "[" + name + "] is always empty: \"" + name +
                                       "\" is a notice or statement, which takes no answer");
    }
  };
  for (size_t i = 0; i < questions.size(); ++i) shown(src_.questions[i].text, questionRefs_[i]);
  for (size_t s = 0; s < src_.segments.size() && s < segmentRefs_.size(); ++s) {
    shown(src_.segments[s].text, segmentRefs_[s]);
  }
  shown(src_.footer, footerRefs_);
  for (size_t i = 0; i < questions.size(); ++i) {
    const QuestionSource& source = src_.questions[i];
    // A text of blanks and line ends alone counts as empty, too.
    if (!source.text.given || source.text.value.find_first_not_of(" \n") == std::string::npos) {
      d_.Warning(source.text.given ? source.text.pos : source.pos,
                 "the question text of \"" + questions[i].name + "\" is empty");
    }
    const int q = static_cast<int>(i) + 1;
    // Types that take no answer are left out: nothing of theirs could be used.
    if (!used[static_cast<size_t>(q)] && !empty(q)) {
      d_.Warning(source.name.pos, "the answer to \"" + questions[i].name +
                                      "\" is used nowhere: no condition tests it and no text "
                                      "shows it");
    }
  }
}

void DocumentCompiler::SmallNumber(const SourceText& t, int& value, const char* what) {
  if (!t.given) return;
  int v = 0;
  const auto [end, ec] = std::from_chars(t.value.data(), t.value.data() + t.value.size(), v);
  // The whole value must be read: "12a" stops early and "+5" is not accepted by from_chars.
  // Numbers beyond int fail through ec, those between the two ranges by the comparisons.
  if (ec != std::errc() || end != t.value.data() + t.value.size() || v < -32768 || v > 32767) {
    Error(t, 0, std::string(what) + " must be a whole number from -32768 to 32767");
  } else {
    value = v;
  }
}

// Checks and fills the parts of the document's menu entry. Values in error are stored all the
// same, which does no harm because Compile then gives no result.
void DocumentCompiler::MenuEntry() {
  CompiledKind& kind = out_.kind;
  std::vector<std::string> title =
      TextLines(src_.title, "the title", 1, kDocumentTitleWidth, false);
  if (!src_.title.given) {
    Error(src_.pos, "missing key \"title\": a document needs a title");
  } else if (title.empty()) {
    Error(src_.title.pos, "a document needs a title");
  } else {
    out_.title = title[0];
  }
  // Padded to its full number of lines, so that what follows it in the menu entry keeps its place.
  out_.description =
      TextLines(src_.description, "the description", kDescriptionLines, kDescriptionWidth, true);
  std::string base = DosUpper(src_.base.value);
  // One full stop at the end is allowed: "will" and "will." both become WILL, and the stop is
  // added again below.
  if (!base.empty() && base.back() == '.') base.pop_back();
  if (!src_.base.given) {
    Error(src_.pos, "missing key \"base\": a document needs the base name of its data files");
  } else if (base.empty() || base.find('.') != std::string::npos || !IsDosName83(base)) {
    Error(src_.base.pos, "the base name must be a DOS name of 1 to 8 characters");
  }
  // Kept with its full stop, so that an extension can be joined on directly, as CompileLibrary
  // does for the names file.
  kind.base = base + ".";
  const std::string files = DosUpper(src_.files.value);
  const size_t dot = files.find('.');
  const std::string extension = dot == std::string::npos ? "" : files.substr(dot + 1);
  if (!src_.files.given) {
    Error(src_.pos,
          "missing key \"files\": a document needs the file specification of its documents");
  } else if (const size_t blank = files.find(' '); blank != std::string::npos) {
    // The blank is looked for first, so that its exact place is reported instead of the general
    // message about the form.
    Error(src_.files, blank, "a file specification holds no blank");
  } else if (dot == std::string::npos || dot == 0 || files.size() - dot != 4 ||
             files.find_first_of("*?", dot) != std::string::npos ||
             !IsDosName83(std::string("X") + files.substr(dot))) {
    // "*.WIL" has 5 characters with the stop at 1, and 5 - 1 = 4 is the stop plus three
    // characters. The X above stands in for the name, so that the extension alone is tested as a
    // DOS name.
    Error(src_.files.pos,
          "the file specification must be a name, a full stop and a three-character extension");
  } else if (files.substr(0, dot) != "*") {
    // The picker lists what the pattern matches; a new document takes
    // any name with the extension.
    Error(src_.files, 0,
          "the file specification is \"*\" and the extension: \"" + files.substr(0, dot) +
              "\" would hide from the document list the documents it does not match");
  } else if (files.back() == 'T' || files.back() == '$' || files.back() == '#') {
    Error(src_.files, files.size() - 1,
          "an extension ending in T, $ or # would be taken by the prepared text file, the "
          "state file or the removed answers' file, whose names replace the last character "
          "with those letters");
  } else if (IsSystemExtension(extension)) {
    // Such documents would mix with the system's files; dot + 1 places the error at the extension
    // itself.
    Error(src_.files, dot + 1,
          "the extension ." + extension + " is that of the system's own files");
  }
  out_.files = files;
}

void DocumentCompiler::LayoutAndHeader() {
  CompiledKind& kind = out_.kind;
  if (src_.layout.given && src_.layout.value != "flowed" && src_.layout.value != "lines") {
    Error(src_.layout, 0, "layout is flowed or lines");
  }
  // Only "lines" gives 0, so flowed is the default when nothing is given. Later steps take the
  // mode from here and not from the source.
  kind.layoutMode = src_.layout.value == "lines" ? 0 : 1;
  SmallNumber(src_.pacing, kind.pacing, "pacing");
  // SmallNumber lets negative numbers through, so the sign needs a check of its own.
  if (kind.pacing < 0) Error(src_.pacing, 0, "pacing cannot be negative");
  // No header at all is allowed and leaves the preset values; a given one must be complete.
  if (!src_.header.empty() && src_.header.size() != 3) {
    Error(src_.headerPos, "header holds three values, not " + std::to_string(src_.header.size()) +
                              ": a missing one would be taken as 0");
  }
  // Bounded by 3 as well as by the size, because a header with too many values is reported but
  // still gets here.
  for (size_t i = 0; i < src_.header.size() && i < 3; ++i) {
    SmallNumber(src_.header[i], kind.header[i], "a header value");
  }
}

// Sets each question's type code and the value that goes with it, all before the first condition
// is parsed. compareValue serves two uses: the number a test compares with, or the limit of a text
// answer.
void DocumentCompiler::QuestionTypes() {
  CompiledKind& kind = out_.kind;
  // Types first: conditions test the outcomes of earlier questions.
  for (size_t i = 0; i < src_.questions.size(); ++i) {
    const QuestionSource& q = src_.questions[i];
    int& type = kind.questions[i].type;
    // -1 marks a type name that was not found.
    type = -1;
    for (const TypeName& t : kTypes) {
      if (q.type.value == t.name) type = t.code;
    }
    if (type < 0) {
      Error(q.type.given ? q.type.pos : q.pos,
            std::string(q.type.given ? "" : "missing key \"type\": ") +
                "the type is notice, yesno, text, number, date, statement, closing-save or "
                "closing-leave");
      // After the error the question goes on as yesno, so that later steps have a valid type to
      // work with.
      type = qtype::kYesNo;
    }
    if (q.test.given) {
      int test = -1;
      for (const TypeName& t : kTests) {
        if (q.test.value == t.name) test = t.code;
      }
      if (type != qtype::kNumber) {
        Error(q.test, 0, "only a number question has a test");
      } else if (test < 0) {
        Error(q.test, 0, "the test is equal, greater or less");
      } else {
        // The test turns the plain number type into one of the three comparing types: "number"
        // with "less" becomes kNumberLess.
        type = test;
      }
    }
    if (q.value.given && !q.test.given) Error(q.value, 0, "a value belongs to a number test");
    if (q.test.given && !q.value.given) Error(q.test, 0, "a number test needs its value");
    if (q.value.given && !IsNumber(q.value.value))
      Error(q.value, 0,
            "the value must be a number of digits with an optional sign and decimal point, "
            "as the interview reads it");
    // Must be stored before QuestionOutcomes is called below, which is given the whole question.
    if (q.value.given) kind.questions[i].compareValue = q.value.value;
    // A test that no accepted number passes (or fails) fixes the outcome.
    if (q.value.given && q.test.given && IsNumber(q.value.value)) {
      // With "greater" and a value of 2000000000, no accepted number passes, so the outcome yes is
      // missing from the bits and a warning follows.
      const int outcomes = QuestionOutcomes(kind.questions[i]);
      for (const int outcome : {kOutcomeYes, kOutcomeNo}) {
        if ((outcomes & (1 << outcome)) != 0) continue;
        d_.Warning(q.value.pos, "\"" + q.name.value + "\" can never have the outcome " +
                                    (outcome == kOutcomeYes ? "yes" : "no") +
                                    ": the interview accepts numbers from -999999999 to "
                                    "999999999 only");
      }
    }
    if (q.max.given) {
      int most = 0;
      const std::string& v = q.max.value;
      const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), most);
      // `type` may have become a comparing type above; only the plain text type takes a limit.
      if (type != qtype::kText) {
        Error(q.max, 0, "only a text question takes \"max\"");
      } else if (ec != std::errc() || end != v.data() + v.size() || most < 1 ||
                 most > kMaxAnswerLimit) {
        Error(
            q.max, 0,
            "\"max\" is a whole number of characters from 1 to " + std::to_string(kMaxAnswerLimit));
      } else {
        // Written from the parsed number, so "007" is stored as "7". This cannot displace a
        // comparison value in a valid document, as that belongs to number questions.
        kind.questions[i].compareValue = std::to_string(most);
      }
    }
  }
}

// Runs the steps in the order they depend on each other: names before references, types before
// conditions, and the checks of the whole document last.
std::optional<CompiledDocument> DocumentCompiler::Compile(bool checkPaths) {
  // The list may already hold the findings of other documents, so only entries from here on decide
  // whether this one failed.
  const size_t before = d_.List().size();
  CompiledKind& kind = out_.kind;
  MenuEntry();
  LayoutAndHeader();
  // Questions.
  if (!src_.questionsGiven) {
    Error(src_.pos, "missing key \"questions\": a document has 1 to 110 questions");
  } else if (src_.questions.empty() || src_.questions.size() > static_cast<size_t>(kMaxQuestions)) {
    // Too many questions are reported at the first one over the limit; with none at all there is
    // only the position of the list.
    Error(src_.questions.empty() ? src_.questionsPos : src_.questions[kMaxQuestions].pos,
          "a document has 1 to 110 questions, not " + std::to_string(src_.questions.size()));
  }
  Names();
  // Sized to the source even above the limit, so that every question given can still be checked.
  kind.questions.resize(src_.questions.size());
  questionRefs_.resize(src_.questions.size());
  QuestionTypes();
  for (size_t i = 0; i < src_.questions.size(); ++i) Question(i, src_.questions[i]);
  if (src_.segments.size() > static_cast<size_t>(kMaxSegments)) {
    Error(src_.segments[kMaxSegments].pos, "a document has at most 110 segments");
  }
  kind.segments.resize(src_.segments.size());
  segmentRefs_.resize(src_.segments.size());
  Segments();
  Footer();
  bool failed = false;
  // A warning does not count as a failure.
  for (size_t i = before; i < d_.List().size(); ++i) failed = failed || !d_.List()[i].warning;
  // Leaves before the checks below, which index by question numbers and trust that fields and
  // names are sound.
  if (failed) return std::nullopt;
  LongLines();
  // What the whole kind does with its answers and paths, once it compiles.
  if (checkPaths) {
    AnswerUse();
    CheckPaths();
  }
  return out_;
}

}  // namespace

// The compiler lives for this call alone; the result is returned as a value and refers to nothing
// in it.
std::optional<CompiledDocument> CompileDocument(const DocumentSource& source,
                                                Diagnostics& diagnostics, bool checkPaths) {
  return DocumentCompiler(source, diagnostics).Compile(checkPaths);
}

namespace {

// Category titles and descriptions share the document compiler's text checks.
std::vector<std::string> CategoryLines(const SourceText& t, const char* what, size_t lines,
                                       size_t width, Diagnostics& d) {
  // Unlike TextLines, this always returns exactly `lines` entries, also after an error, so that
  // callers may index the result at once.
  std::vector<std::string> out;
  std::string text = t.value;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  size_t start = 0;
  while (!text.empty() && start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string line;
    const std::string_view raw = std::string_view(text).substr(start, end - start);
    for (size_t i = 0; i < raw.size(); ++i) {
      char32_t cp = 0;
      const size_t at = i;
      // Failed decoding, a control character and a character without a code all end as -1 or below
      // 32, and get the same message.
      const int code = DecodeUtf8(raw, i, cp) && cp >= 32 && cp != 127 ? UnicodeToCp437(cp) : -1;
      if (code < 32) {
        // Only line ends at the end were removed, so start + at is still the offset in the source
        // value.
        d.Error(t.At(start + at),
                std::string(what) + ": a character with no place in the screen's character set");
        // Still as many lines as the menu entry has.
        out.resize(lines);
        return out;
      }
      line += static_cast<char>(code);
    }
    if (line.size() > width) {
      d.Error(t.At(start), std::string(what) + ": a line of " + std::to_string(line.size()) +
                               " characters; at most " + std::to_string(width) + " fit");
    }
    out.push_back(line);
    start = end + 1;
  }
  if (out.size() > lines) {
    d.Error(t.pos, std::string(what) + " has " + Plural(out.size(), "line") + "; at most " +
                       std::to_string(lines) + " fit");
  }
  // Fills up a short text with empty lines and cuts a long one, which has been reported above.
  out.resize(lines);
  return out;
}

}  // namespace

// Returns the contents of the files by name, or nullopt if the list holds any error, including one
// that was there before the call. Checking goes on past faulty documents so that a single run
// covers the library.
std::optional<std::map<std::string, std::string>> CompileLibrary(const std::string& libraryPath,
                                                                 const SourceFileReader& read,
                                                                 Diagnostics& diagnostics) {
  const LibrarySource library = ReadLibrarySource(libraryPath, read, diagnostics);
  std::map<std::string, std::string> files;
  // Said only when reading found no error, because a library that could not be read has no
  // categories either.
  if (library.categories.empty() && !diagnostics.HasErrors()) {
    diagnostics.Error(
        library.categoriesPos.line > 0 ? library.categoriesPos : SourcePos{libraryPath, 0, 0},
        "a library has 1 to 4 categories");
  }
  std::vector<std::vector<std::string>> categories;
  // These three maps span all categories: the data files share one set of names, so a clash across
  // menus matters as much as one within a menu.
  std::map<std::string, SourcePos> bases;
  std::map<std::string, SourcePos> extensions;
  std::map<std::string, std::pair<std::string, SourcePos>> companions;  // by ".XY"
  // Told only when nothing else is wrong: a library being written has empty menus.
  std::vector<Diagnostic> empty;
  for (size_t c = 0; c < library.categories.size(); ++c) {
    const CategorySource& category = library.categories[c];
    // Index 4 is the fifth entry and is still allowed; index 5 is reported, and the rest are not
    // looked at.
    if (c > static_cast<size_t>(kMaxCategories)) {
      diagnostics.Error(category.pos,
                        "a library has at most 4 categories and a fifth entry that leaves Verdano");
      break;
    }
    // The main program leaves from every entry past the fourth.
    const bool leaves = c == static_cast<size_t>(kMaxCategories);
    if (leaves && category.documentsGiven) {
      diagnostics.Error(category.documentsPos,
                        "the fifth entry leaves Verdano: it has a title and a description and "
                        "no documents");
    }
    std::vector<std::string> entry =
        CategoryLines(category.title, "the category title", 1, kCategoryTitleWidth, diagnostics);
    // entry[0] exists even without a title, as CategoryLines pads to one line.
    if (!category.title.given || entry[0].empty()) {
      diagnostics.Error(category.title.given ? category.title.pos : category.pos,
                        category.title.given ? "a category needs a title"
                                             : "missing key \"title\": a category needs a title");
    }
    const std::vector<std::string> description = CategoryLines(
        category.description, "the description", kDescriptionLines, kDescriptionWidth, diagnostics);
    entry.insert(entry.end(), description.begin(), description.end());
    // An empty line closes each entry.
    entry.emplace_back();
    categories.push_back(entry);
    // The entry that leaves has its place in the category menu but gets no documents and no menu
    // built from them.
    if (leaves) continue;
    if (category.documents.size() > static_cast<size_t>(kMaxDocumentEntries)) {
      diagnostics.Error(category.documents[kMaxDocumentEntries].listed,
                        "a document menu holds at most 16 entries");
    }
    // Separators cannot be chosen, so a menu of separators alone counts as empty.
    const bool anyDocument = std::any_of(category.documents.begin(), category.documents.end(),
                                         [](const DocumentSource& d) { return !d.separator; });
    if (!anyDocument) {
      empty.push_back({category.documentsGiven ? category.documentsPos : category.pos,
                       "the category \"" + category.title.value + "\" has " +
                           (category.documents.empty() ? "no documents" : "only separators") +
                           ": its menu would offer nothing to choose",
                       true});
    }
    std::vector<std::vector<std::string>> entries;
    for (const DocumentSource& source : category.documents) {
      if (source.separator) {
        // A separator takes up as many lines as a document's entry, with "-" in the place of the
        // title.
        std::vector<std::string> separator(kDocumentEntryLines);
        separator[0] = "-";
        entries.push_back(separator);
        continue;
      }
      std::optional<CompiledDocument> doc = CompileDocument(source, diagnostics);
      // The document's errors are in the list already; going on lets the others be checked as
      // well.
      if (!doc) continue;
      const auto [it, fresh] = bases.emplace(doc->kind.base, source.base.pos);
      if (!fresh) {
        // The emplace kept the first holder. If both positions lie in one file, the same document
        // was listed twice; otherwise two documents chose the same base name.
        if (it->second.file == source.base.pos.file) {
          diagnostics.Error(source.listed, source.pos.file + " is listed a second time");
        } else {
          diagnostics.Error(source.base.pos, "the base name " + doc->kind.base +
                                                 " is already that of " + it->second.file +
                                                 " (line " + std::to_string(it->second.line) + ")");
        }
        continue;
      }
      // The picker of one kind would list the other's documents as its own.
      const std::string extension = doc->files.substr(doc->files.find('.'));
      const auto [other, unshared] = extensions.emplace(extension, source.files.pos);
      if (!unshared) {
        diagnostics.Error(source.files.pos, "the extension " + extension + " is already that of " +
                                                other->second.file);
        continue;
      }
      // A document's state and prepared text files replace the extension's last
      // letter: SMITH.WIX would take the state file of SMITH.WIL.
      const auto [twin, apart] =
          companions.emplace(extension.substr(0, 3), std::pair(extension, source.files.pos));
      if (!apart) {
        diagnostics.Error(source.files.pos,
                          "the extension " + extension + " begins as " + twin->second.first +
                              " of " + twin->second.second.file +
                              " does: their documents' state and prepared text files would "
                              "have the same names");
        continue;
      }
      // The order of a menu entry's lines: title, description, base name, file specification and
      // an empty line to close it. The padded description keeps base and specification on the same
      // lines of every entry.
      std::vector<std::string> lines = {doc->title};
      lines.insert(lines.end(), doc->description.begin(), doc->description.end());
      lines.push_back(doc->kind.base);
      lines.push_back(doc->files);
      lines.emplace_back();
      entries.push_back(lines);
      // Base names have been found unique by now, so documents do not overwrite each other's
      // files.
      for (auto& [name, data] : KindDataFiles(doc->kind)) files[name] = std::move(data);
      KindNames names;
      names.MakeCurrent(KindQuestionNames(doc->kind));
      files[doc->kind.base + kNamesSuffix] = FormatKindNames(names);
    }
    // Menu 0 is the list of categories, so the documents of the category with index c go to menu c
    // + 1.
    files[MenuFileName(c + 1)] = MenuFileText(entries);
  }
  if (!diagnostics.HasErrors()) {
    // Added after the last error check that matters for them; as warnings they do not turn the
    // result into a failure.
    for (Diagnostic& e : empty) diagnostics.Warning(std::move(e.pos), std::move(e.message));
  }
  files[MenuFileName(0)] = MenuFileText(categories);
  // With two categories, menus 3 and 4 are still added, as empty files; try_emplace leaves the
  // menus built above untouched.
  for (int n = 1; n <= kMaxCategories; ++n) files.try_emplace(MenuFileName(n));
  if (diagnostics.HasErrors()) return std::nullopt;
  return files;
}

}  // namespace vd
