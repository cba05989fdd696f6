/*
 * Turns written segment, question and footer text into the numbered form, where a question's name
 * in brackets becomes its number, and turns that form back into source. Compiling walks the source
 * by index; a helper that takes several characters leaves the index on the last one, since the
 * loop steps past it. Problems go to the caller's list with source offsets and the walk mostly
 * carries on, so one run can report several; success means the list did not grow. Segments need a
 * walk with state, because what a mark does depends on what stands just before it.
 */
#include "library/markup.h"

#include <cctype>
#include <cstdio>

#include "common/segcode.h"
#include "document/docdata.h"

namespace vd {
namespace {

// Only the start is compared, so PAGES or BREAKFAST count too: in a segment such a field is
// refused and not looked up as a question name.
bool IsFieldKeyword(std::string_view field) {
  return field.substr(0, 4) == "PAGE" || field.substr(0, 5) == "BREAK";
}

// "BREAK", one separator, a whole number of lines.
bool IsBreakField(std::string_view field) {
  // Seven characters is the shortest valid form, as in BREAK 3, and the size test keeps field[5]
  // inside the view. BREAK alone, BREAK -1 and BREAK 2x fail.
  if (field.size() < 7 || field.substr(0, 5) != "BREAK" || field[5] != ' ') return false;
  for (const char c : field.substr(6)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string Quoted(char c) {
  return std::string("\"") + c + "\"";
}

// Shared by both forms: a field's name at `at` (the "["), the number written.
bool NameField(std::string_view name, size_t at, const AnswerNameLookup& lookup,
               CompiledMarkup& out, std::vector<MarkupProblem>& problems) {
  // An unknown name adds a problem and leaves `out` as it was. With Buyer as question 3, [Buyer]
  // is written as [3].
  const std::optional<int> q = lookup(name);
  if (!q) {
    problems.push_back({at, "no question is named \"" + std::string(name) + "\""});
    return false;
  }
  out.text += "[" + std::to_string(*q) + "]";
  out.references.push_back({*q, at});
  return true;
}

}  // namespace

// `i` must lie inside the text, as the first byte is read untested. On failure `i` has not moved,
// but `cp` may already be overwritten.
bool DecodeUtf8(std::string_view text, size_t& i, char32_t& cp) {
  const unsigned char b = static_cast<unsigned char>(text[i]);
  int extra = b < 0x80             ? 0
              : (b & 0xE0) == 0xC0 ? 1
              : (b & 0xF0) == 0xE0 ? 2
              : (b & 0xF8) == 0xF0 ? 3
                                   : -1;
  // The last byte needed must lie inside the text: a three-byte sequence at index 5 of 7 bytes
  // would need index 7 and fails.
  if (extra < 0 || i + static_cast<size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0))
    return false;
  // The mask keeps the lead byte's 5, 4 or 3 value bits for one, two or three further bytes. E2 80
  // 99 starts as 2, becomes 0x80, then 0x2019.
  cp = extra == 0 ? b : b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const unsigned char c = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
    if ((c & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (c & 0x3F);
  }
  i += static_cast<size_t>(extra);
  return true;
}

std::string CodePointName(char32_t cp) {
  char hex[16];
  // Pads to four digits, so 0xE9 gives U+00E9; even eight digits fit the buffer.
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
  return hex;
}

bool CompileReferences(std::string_view text, bool lineBreaksAsBlanks,
                       const AnswerNameLookup& lookup, CompiledMarkup& out,
                       std::vector<MarkupProblem>& problems) {
  const size_t before = problems.size();
  out = {};
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      if (!lineBreaksAsBlanks) {
        problems.push_back({i, "must be one line"});
        return false;
      }
      out.text += ' ';
    } else if (c == '[') {
      // Stopping at a second "[" as well puts the problem at the bracket that was left open. A
      // line end inside brackets is refused even where line breaks become blanks.
      const size_t end = text.find_first_of("]\n[", i + 1);
      if (end == std::string_view::npos || text[end] != ']') {
        problems.push_back({i, "\"[\" without its \"]\" on the same line"});
        return false;
      }
      // The result can be ignored: an unknown name has added its problem, and going on finds
      // further ones in the same text.
      NameField(text.substr(i + 1, end - i - 1), i, lookup, out, problems);
      i = end;
    } else {
      out.text += c;
    }
  }
  while (!out.text.empty() && out.text.back() == ' ') out.text.pop_back();
  // Counting from `before` leaves out problems that earlier calls put in the same list.
  return problems.size() == before;
}

namespace {

// The walk of CompileSegmentMarkup, a character at a time, with what the
// flowed layout's pieces and the lines layout's warnings must remember.
class SegmentMarkupWalk {
 public:
  SegmentMarkupWalk(std::string_view text, bool flowed, const AnswerNameLookup& lookup,
                    CompiledMarkup& out, std::vector<MarkupProblem>& problems)
      : text_(text), flowed_(flowed), lookup_(lookup), out_(out), problems_(problems) {}

  void Run() {
    for (size_t i = 0; i < text_.size(); ++i) Step(i);
    // Whether a piece stays open is known only after the last character; it is reported at its
    // opening mark.
    if (centreOpen_) {
      Problem(*centreOpen_, "a centred piece left open: its text would never print");
    }
    if (halfOpen_) Problem(*halfOpen_, "a half-line piece left open: its text would never print");
  }

 private:
  void Problem(size_t at, std::string message) { problems_.push_back({at, std::move(message)}); }

  // One character (or the run from it that one piece of markup takes, `i`
  // left at its last).
  void Step(size_t& i) {
    const char c = text_[i];
    // Read before the flag is cleared, as it holds for one step. In |a|| the third bar is already
    // reported as lost; taking it as text keeps it from opening a piece that would be reported
    // again as left open.
    const bool barIsText = halfJustClosed_ && c == '|';
    halfJustClosed_ = false;
    if (pieceJustClosed_ && c != ' ' && c != '\n') {
      Problem(i, Quoted(c) +
                     " directly after a centred or half-line piece would never print: "
                     "write a blank or a line end first");
    }
    pieceJustClosed_ = false;
    if (Unprintable(i)) return;
    if (!flowed_) WarnLinesLayout(i, c);
    if (c == '\n') {
      out_.text += "\r\n";
      afterWord_ = false;
    } else if (c == ' ') {
      out_.text += ' ';
      afterWord_ = false;
    } else if (c == kPlainEscape) {
      Escape(i);
    } else if (c == '~') {
      Tilde(i);
    } else if (c == '[') {
      Field(i);
    } else if (c == '^') {
      // A caret written as a character ("10 m^2") would print as "10 mFIRST:2".
      if (i > 0 && std::isalnum(static_cast<unsigned char>(text_[i - 1]))) {
        Problem(i,
                "\"^\" directly after a word prints the next ordinal word and a colon joined "
                "to it: a segment has no caret; write a blank before \"^\" for an ordinal");
      }
      out_.text += '^';
      // An offset into the source; positions in the compiled text differ once a line end or a
      // field has been rewritten.
      out_.ordinals.push_back(i);
      afterWord_ = true;
    } else if (flowed_ && (c == '{' || c == '}' || (c == '|' && !barIsText))) {
      Piece(i, c);
    } else {
      // In lines layout braces and bars end up here and are copied like other text.
      out_.text += c;
      afterWord_ = true;
    }
  }

  // A character no segment may hold, reported (a UTF-8 sequence as one).
  bool Unprintable(size_t& i) {
    const char c = text_[i];
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 128) {
      const size_t at = i;
      char32_t cp = 0;
      if (DecodeUtf8(text_, i, cp)) {
        Problem(at, "the character " + CodePointName(cp) +
                        " cannot be in a segment: segments hold plain ASCII only; the document "
                        "program reads 7 bits");
      } else {
        Problem(at, "not valid UTF-8");
        // A failed decode leaves `i` on the first bad byte; skipping the continuation bytes keeps
        // them from being reported one by one.
        while (i + 1 < text_.size() && (static_cast<unsigned char>(text_[i + 1]) & 0xC0) == 0x80) {
          ++i;
        }
      }
      return true;
    }
    // Tabs and carriage returns are refused too, so source lines must end in a bare line feed.
    if (u < 32 && c != '\n') {
      Problem(i, "a control character cannot be in a segment");
      return true;
    }
    return false;
  }

  // Lines layout drops braces and the first two bars of a segment unprinted.
  void WarnLinesLayout(size_t i, char c) {
    if ((c == '{' || c == '}') && !bracesWarned_) {
      bracesWarned_ = true;
      out_.warnings.push_back(
          {i, "in lines layout \"{\" and \"}\" centre nothing and do not print"});
    } else if (c == '|' && !barsWarned_) {
      barsWarned_ = true;
      out_.warnings.push_back({i,
                               "in lines layout the first two \"|\" of a segment make no "
                               "half-line piece and do not print"});
    }
  }

  void Escape(size_t& i) {
    const char next = i + 1 < text_.size() ? text_[i + 1] : '\0';
    if (next == 's') {
      // Flowed text goes on after a soft end without a blank: words on both
      // sides become one.
      const size_t after = i + 2 < text_.size() && text_[i + 2] == '\n' ? i + 3 : i + 2;
      // The start and end of the text count as blanks and give no warning. In flowed layout
      // one\stwo warns about "e" and "t".
      const char left = i > 0 ? text_[i - 1] : ' ';
      const char following = after < text_.size() ? text_[after] : ' ';
      if (flowed_ && left != ' ' && left != '\n' && following != ' ' && following != '\n') {
        out_.warnings.push_back(
            {i, "\"\\s\" joins " + Quoted(left) + " and " + Quoted(following) +
                    " with no blank: in flowed layout the text goes on directly; put a blank "
                    "before \"\\s\", or write the paragraph as a \">\" block"});
      }
      // `afterWord_` stays as it is, because the word runs on across a soft end: a "{" right after
      // word\s is still reported.
      out_.text += static_cast<char>(kSoftLineEnd);
      // A soft end closing a source line stands for that line end: the line
      // feed alone is ignored by the document program.
      if (i + 2 < text_.size() && text_[i + 2] == '\n') {
        out_.text += '\n';
        // Taking the line feed here keeps the next step from adding a hard CR LF after the soft
        // end.
        ++i;
      }
      ++i;
    } else if (next == kPlainEscape) {
      out_.text += kPlainEscape;
      afterWord_ = true;
      ++i;
    } else {
      // The backslash is dropped, and the character after it goes through the walk as itself.
      Problem(i, "a backslash must be followed by s (soft line end) or another backslash");
    }
  }

  void Tilde(size_t& i) {
    const char next = i + 1 < text_.size() ? text_[i + 1] : '\0';
    if (next == '~') {
      Problem(i, "\"~~\" would end the segment's block");
      ++i;
    } else if (next == '\0') {
      Problem(i, "a \"~\" at the end of a segment joins the block marker");
    } else if (std::string_view("{}|[]^").find(next) != std::string_view::npos) {
      // The character after the tilde is not consumed, so the next step treats it as markup with
      // its own checks.
      Problem(i, "\"~\" does not escape " + Quoted(next) + ": the markup still takes effect");
    }
    out_.text += '~';
    afterWord_ = true;
  }

  void Field(size_t& i) {
    const size_t end = text_.find_first_of("]\n", i + 1);
    if (end == std::string_view::npos || text_[end] != ']') {
      // `i` stays on the bracket, so the rest of the line is still checked as ordinary text.
      Problem(i, "a field left open: \"[\" without its \"]\" on the same line");
      return;
    }
    const std::string_view field = text_.substr(i + 1, end - i - 1);
    // Tested before the lookup, so a stray mark is reported at its own offset and not as part of
    // an unknown name.
    if (const size_t caret = field.find('^'); caret != std::string_view::npos) {
      Problem(i + 1 + caret, "\"^\" inside a field spoils the field's number");
    } else if (const size_t open = field.find('['); open != std::string_view::npos) {
      Problem(i + 1 + open, "a field cannot hold \"[\"");
    } else if (field == "PAGE" || IsBreakField(field)) {
      out_.text += "[" + std::string(field) + "]";
    } else if (IsFieldKeyword(field)) {
      Problem(i, "write a page number as [PAGE] and a page break as [BREAK n]");
    } else {
      NameField(field, i, lookup_, out_, problems_);
    }
    i = end;
    afterWord_ = true;
  }

  // Flowed layout's centred ("{" "}") and half-line ("|" "|") pieces.
  void Piece(size_t i, char c) {
    if (c == '{') {
      if (afterWord_) {
        Problem(i, "\"{\" directly after a word: the word would join the centred piece");
      }
      centreOpen_ = i;
    } else if (c == '}') {
      if (!centreOpen_) Problem(i, "\"}\" without its \"{\"");
      // Must be read before the reset below. A "}" that closes nothing does not make the next
      // character count as lost.
      pieceJustClosed_ = centreOpen_.has_value();
      centreOpen_.reset();
      afterWord_ = true;
    } else if (!halfOpen_) {
      if (afterWord_) {
        Problem(i, "\"|\" directly after a word: the word would join the half-line piece");
      }
      halfOpen_ = i;
    } else {
      // Opening and closing bars look alike; `halfOpen_` alone tells that this one closes.
      halfOpen_.reset();
      halfJustClosed_ = true;
      pieceJustClosed_ = true;
      afterWord_ = true;
    }
    out_.text += c;
  }

  std::string_view text_;
  bool flowed_;
  // This and the two members below refer to the caller's objects, so a walk must not outlive them.
  const AnswerNameLookup& lookup_;
  CompiledMarkup& out_;
  std::vector<MarkupProblem>& problems_;
  // Flowed layout: a word runs until a blank or a line end; a piece collects the
  // word it is written against.
  bool afterWord_ = false;
  // Source offset of the opening mark, empty while no such piece is open.
  std::optional<size_t> centreOpen_;
  std::optional<size_t> halfOpen_;
  bool halfJustClosed_ = false;
  // Flowed layout takes the character after a closing "}" or "|" as the piece's
  // delimiter: a blank or a line end is laid out, anything else is lost.
  bool pieceJustClosed_ = false;
  bool bracesWarned_ = false;
  bool barsWarned_ = false;
};

}  // namespace

bool CompileSegmentMarkup(std::string_view text, bool flowed, const AnswerNameLookup& lookup,
                          CompiledMarkup& out, std::vector<MarkupProblem>& problems) {
  const size_t before = problems.size();
  out = {};
  SegmentMarkupWalk(text, flowed, lookup, out, problems).Run();
  // Warnings are kept in `out` and do not count. After false, `out` may hold incomplete text.
  return problems.size() == before;
}

namespace {

// Shared walk of the compiled forms: numbered fields become names.
std::string NamedFields(std::string_view compiled, bool segment,
                        const std::function<std::string(int question)>& name) {
  std::string source;
  for (size_t i = 0; i < compiled.size(); ++i) {
    const char c = compiled[i];
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '[') {
      // A bracket that is never closed falls through and is copied as a plain character.
      const size_t end = compiled.find(']', i + 1);
      if (end != std::string_view::npos) {
        const std::string_view field = compiled.substr(i + 1, end - i - 1);
        const bool keyword = segment && IsFieldKeyword(field);
        // Keyword fields skip the number test and keep their text. If `name` gives Buyer for 3,
        // [3] becomes [Buyer]; a field without a number stays as it stands.
        const std::optional<long> n = keyword ? std::nullopt : FieldNumber(field);
        source += "[" + (n ? name(static_cast<int>(*n)) : std::string(field)) + "]";
        i = end;
        continue;
      }
    }
    if (segment && u == kSoftLineEnd) {
      source += "\\s";
      if (i + 1 < compiled.size() && compiled[i + 1] == '\n') {
        source += '\n';
        ++i;
      }
    } else if (segment && c == '\r' && i + 1 < compiled.size() && compiled[i + 1] == '\n') {
      source += '\n';
      ++i;
    } else if (segment && c == kPlainEscape) {
      // Doubled because compiling again would read a single backslash as the start of an escape.
      source += "\\\\";
    } else {
      source += c;
    }
  }
  return source;
}

}  // namespace

std::string SegmentMarkupSource(std::string_view compiled,
                                const std::function<std::string(int question)>& name) {
  return NamedFields(compiled, true, name);
}

std::string ReferencesSource(std::string_view compiled,
                             const std::function<std::string(int question)>& name) {
  // With `segment` false only numbered fields change; line ends and backslashes are copied, as
  // CompileReferences knows no escapes.
  return NamedFields(compiled, false, name);
}

}  // namespace vd
