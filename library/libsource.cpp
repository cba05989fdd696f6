/*
 * Reads the YAML sources of a library, its documents and answer scripts into plain structures in
 * which values keep their place in the file. A SourceFile holds the lines of one source, has
 * yaml-cpp parse the text and hands the fields of a mapping to a callback, which fills the
 * structure. For a scalar, ScalarPlaces reads the source a second time to find the place of each
 * byte of the value, and SourceText::At later turns an offset into a line and column. Mistakes are
 * collected in a shared Diagnostics and reading goes on where it can, so a returned structure may
 * be incomplete and the caller must look at the diagnostics too.
 */
#include "library/libsource.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string_view>
#include <tuple>

#include "platform/cp437.h"

namespace vd {

// A line of 0 stands for the file as a whole and leaves the position out: "a.yml: cannot be read",
// but "a.yml:3:5: warning: ..." for a warning with a place.
std::string FormatDiagnostic(const Diagnostic& d) {
  std::string text = d.pos.file;
  if (d.pos.line > 0) text += ":" + std::to_string(d.pos.line) + ":" + std::to_string(d.pos.column);
  text += d.warning ? ": warning: " : ": ";
  return text + d.message;
}

// A list that holds nothing but warnings does not count as failed.
bool Diagnostics::HasErrors() const {
  for (const Diagnostic& d : list_) {
    if (!d.warning) return true;
  }
  return false;
}

// In reading order: the files as they were first reported, each by line and column.
std::string Diagnostics::Text() const {
  std::vector<std::string> files;
  for (const Diagnostic& d : list_) {
    if (std::find(files.begin(), files.end(), d.pos.file) == files.end())
      files.push_back(d.pos.file);
  }
  std::vector<const Diagnostic*> sorted;
  for (const Diagnostic& d : list_) sorted.push_back(&d);
  const auto key = [&](const Diagnostic* d) {
    return std::make_tuple(std::find(files.begin(), files.end(), d->pos.file) - files.begin(),
                           d->pos.line, d->pos.column);
  };
  // The sort must be stable: messages for the same place stay in the order in which they were
  // reported.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](const Diagnostic* a, const Diagnostic* b) { return key(a) < key(b); });
  std::string text;
  for (const Diagnostic* d : sorted) text += FormatDiagnostic(*d) + "\n";
  return text;
}

namespace {

// Columns count characters, not the bytes of their UTF-8 form.
int Columns(std::string_view utf8) {
  int n = 0;
  for (const char c : utf8) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a two-byte "é"
    // is one column.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  }
  return n;
}

}  // namespace

SourcePos SourceText::At(size_t offset) const {
  if (!places.empty()) {
    // Map adds one place after the last byte, so an offset at or beyond the end of the value gets
    // the place just behind it.
    const auto& [line, column] = places[std::min(offset, places.size() - 1)];
    return {pos.file, line, column};
  }
  // Without places the position is worked out from the value alone, by counting the line ends
  // before the offset. This is an estimate: folded lines and escapes in the source are not seen
  // here.
  const std::string_view before = std::string_view(value).substr(0, std::min(offset, value.size()));
  int lines = 0;
  size_t lineStart = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] == '\n') {
      ++lines;
      lineStart = i + 1;
    }
  }
  SourcePos at = pos;
  const int column = Columns(before.substr(lineStart));
  if (style == '|' || style == '>') {
    at.line = pos.line + 1 + lines;
    at.column = indent + column + 1;
  } else if (lines == 0) {
    // On the first line a quoted value starts one column after its opening quote.
    at.column = pos.column + column + (style != 0 ? 1 : 0);
  } else {
    at.line = pos.line + lines;
    at.column = column + 1;
  }
  return at;
}

namespace {

// Where each byte of a scalar's value stands in the source. Each style is
// read again as the parser reads it (folding, escapes, indentation), and the
// places are kept only when the reading gives the parser's value.
class ScalarPlaces {
 public:
  // Line and byte count from 0, as in the parser's marks. The lines are held by reference and must
  // outlive this object.
  ScalarPlaces(const std::vector<std::string>& lines, size_t line, size_t byte)
      : lines_(lines), line_(line), byte_(byte) {}

  // Gives one line and column for each byte of the value plus one for the place after it, or an
  // empty list when the second reading does not arrive at the parser's value. At then falls back
  // to its estimate.
  std::vector<std::pair<int, int>> Map(char style, const std::string& value) {
    want_ = value.size();
    bool read = false;
    if (style == '"' || style == '\'') {
      read = Quoted(style);
    } else if (style == '|' || style == '>') {
      // The indentation an indicator sets counts from the parent's, which the
      // reading does not know: every indentation is tried.
      for (size_t indent = 0; indent <= kMaxIndent && !read; ++indent) {
        // A failed try leaves its output behind, which would spoil the next one.
        Reset();
        // Only the first want_ bytes are compared, because Block ends its text with a line end
        // that the value lacks when the indicator strips it, as "|-" does. An indentation tried
        // too small leaves blanks in front of the text and does not match.
        read = Block(style, indent) && out_.compare(0, want_, value) == 0;
      }
    } else {
      read = Plain();
    }
    if (!read || out_.size() < want_ || out_.compare(0, want_, value) != 0) return {};
    // Drops what was read beyond the value, such as that last line end, to keep places and value
    // in step.
    places_.resize(want_);
    if (want_ == 0) {
      // An empty value has no byte to point at, so its one place is the byte after the start,
      // which for a quoted value is the closing quote.
      places_.emplace_back(static_cast<int>(line_) + 1, Column(line_, byte_ + 1));
    } else {
      places_.emplace_back(places_.back().first, places_.back().second + 1);
    }
    return places_;
  }

 private:
  static constexpr size_t kMaxIndent = 40;

  void Reset() {
    out_.clear();
    places_.clear();
  }
  std::string_view Line(size_t l) const {
    std::string_view s = lines_[l];
    // Lines are split at LF alone, so a source with CR LF line ends leaves a CR here that is not
    // part of the text.
    if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
    return s;
  }
  // Columns count characters: a byte inside a character has its column.
  int Column(size_t l, size_t b) {
    const std::string_view s = Line(l);
    // The characters before each byte of the line, counted once a line: a
    // long value asks for every byte's column.
    if (l != startsLine_) {
      startsLine_ = l;
      starts_.assign(1, 0);
      for (const char c : s)
        starts_.push_back(starts_.back() + ((static_cast<unsigned char>(c) & 0xC0) != 0x80));
    }
    // starts_[b] is the number of characters that begin before byte b. For "é" it holds 0, 1, 1:
    // byte 0 gives column 1, and byte 1 gives 2, which the next line takes back to 1. The end of
    // the line gives column 2.
    int n = 1 + starts_[std::min(b, s.size())];
    if (b < s.size() && (static_cast<unsigned char>(s[b]) & 0xC0) == 0x80) --n;
    return n;
  }
  // Output and places grow together, one place for one byte. Anything that shortens one must
  // shorten the other, as Fold does.
  void Put(char c, size_t l, size_t b) {
    out_ += c;
    places_.emplace_back(static_cast<int>(l) + 1, Column(l, b));
  }
  // One escape can give several bytes. They all get the place of its backslash.
  void PutUtf8(uint32_t cp, size_t l, size_t b) {
    std::string bytes;
    AppendUtf8(bytes, cp);
    for (const char c : bytes) Put(c, l, b);
  }
  static bool Blank(char c) { return c == ' ' || c == '\t'; }
  size_t SkipBlanks(size_t l, size_t b) const {
    const std::string_view s = Line(l);
    while (b < s.size() && Blank(s[b])) ++b;
    return b;
  }

  // A line break inside a flow scalar: the blanks before it go, the next line's
  // leading blanks go, and the break becomes a blank unless empty lines follow,
  // each of which is a line end. False at the end of the source.
  bool Fold(size_t& l, size_t& b, size_t keep) {
    // `keep` is the length up to the last byte that is not a plain blank, so this cuts the blanks
    // before the break but leaves escaped ones.
    out_.resize(keep);
    places_.resize(keep);
    // Remembered before `l` moves on: the blank that replaces the break belongs to the end of the
    // line that was left.
    const size_t breakLine = l, breakByte = Line(l).size();
    size_t empty = 0;
    for (;;) {
      if (++l >= lines_.size()) return false;
      b = SkipBlanks(l, 0);
      if (b < Line(l).size()) break;
      Put('\n', l, b);
      ++empty;
    }
    // "a" and "b" on neighbouring lines give "a b". With one empty line between them the result is
    // "a", a line end, "b", as the break itself then adds nothing.
    if (empty == 0) Put(' ', breakLine, breakByte);
    return true;
  }

  bool Quoted(char quote) {
    size_t l = line_, b = byte_ + 1;
    size_t keep = 0;  // the value up to its last byte that folding keeps
    // Up to the closing quote; a value much longer than the parser's is not it.
    while (out_.size() <= want_ + 4) {
      const std::string_view s = Line(l);
      if (b >= s.size()) {
        if (!Fold(l, b, keep)) return false;
        continue;
      }
      const char c = s[b];
      if (c == quote) {
        // In single quotes a doubled quote stands for one quote character and does not end the
        // value.
        if (quote == '\'' && b + 1 < s.size() && s[b + 1] == '\'') {
          Put('\'', l, b);
          b += 2;
          keep = out_.size();
          continue;
        }
        // The closing quote must come exactly where the parser's value ends. Otherwise the two
        // readings differ and the places are of no use.
        return out_.size() == want_;
      }
      if (quote == '"' && c == '\\') {
        if (b + 1 >= s.size()) {
          // An escaped line break joins the lines without a blank.
          if (++l >= lines_.size()) return false;
          b = SkipBlanks(l, 0);
          // Blanks in front of the backslash belong to the value, so a later fold must not cut
          // them.
          keep = out_.size();
          continue;
        }
        if (!Escape(l, b)) return false;
        // An escaped character is kept even if it is a blank: "\t" before a line break survives
        // the folding, a bare tab does not.
        keep = out_.size();
        continue;
      }
      Put(c, l, b++);
      if (!Blank(c)) keep = out_.size();
    }
    return false;
  }

  // `b` stands on the backslash and is moved behind the escape on success. The caller has checked
  // that a character follows on the same line.
  bool Escape(size_t l, size_t& b) {
    const std::string_view s = Line(l);
    const size_t at = b;
    const char e = s[b + 1];
    static constexpr std::pair<char, uint32_t> kSimple[] = {
        {'0', 0},  {'a', 7},   {'b', 8},    {'t', 9},    {'\t', 9},     {'n', 10},
        {'v', 11}, {'f', 12},  {'r', 13},   {'e', 27},   {' ', 32},     {'"', 34},
        {'/', 47}, {'\\', 92}, {'N', 0x85}, {'_', 0xA0}, {'L', 0x2028}, {'P', 0x2029}};
    for (const auto& [code, cp] : kSimple) {
      if (e == code) {
        PutUtf8(cp, l, at);
        b += 2;
        return true;
      }
    }
    // The letter sets the number of hexadecimal digits, and any other letter is no escape. Eight
    // digits still fit the 32 bits of `cp`.
    const size_t digits = e == 'x' ? 2 : e == 'u' ? 4 : e == 'U' ? 8 : 0;
    if (digits == 0 || b + 2 + digits > s.size()) return false;
    uint32_t cp = 0;
    for (size_t i = 0; i < digits; ++i) {
      const char h = s[b + 2 + i];
      const int v = h >= '0' && h <= '9'   ? h - '0'
                    : h >= 'a' && h <= 'f' ? h - 'a' + 10
                    : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                           : -1;
      if (v < 0) return false;
      // For \x41 this gives 4, then 4 * 16 + 1 = 65, the letter A.
      cp = cp * 16 + static_cast<uint32_t>(v);
    }
    PutUtf8(cp, l, at);
    b += 2 + digits;
    return true;
  }

  // A plain scalar ends where its value does: the parser has found the end.
  bool Plain() {
    size_t l = line_, b = byte_;
    size_t keep = 0;
    // The length of the parser's value ends the loop, so a comment or a colon behind the value is
    // not read as part of it.
    while (out_.size() < want_) {
      const std::string_view s = Line(l);
      if (b >= s.size()) {
        if (!Fold(l, b, keep)) return false;
        continue;
      }
      const char c = s[b];
      Put(c, l, b++);
      if (!Blank(c)) keep = out_.size();
    }
    return true;
  }

  // The lines below the indicator at `indent`: literal keeps every line end;
  // folded turns the end between two lines of text into a blank, unless empty
  // lines stand between them or either line is indented further.
  bool Block(char style, size_t indent) {
    // kSpaced is a line of a folded block that starts with a blank after the indentation. The line
    // ends next to such a line are kept. In a literal block all lines of text are kText.
    enum Kind { kNone, kText, kSpaced };
    Kind previous = kNone;
    size_t breakLine = 0, breakByte = 0;
    // Empty lines are held back until more text comes, because whether the break before them
    // counts depends on the text on both sides.
    std::vector<std::pair<size_t, size_t>> empties;
    for (size_t l = line_ + 1; l < lines_.size() && out_.size() <= want_; ++l) {
      const std::string_view s = Line(l);
      const size_t first = SkipBlanks(l, 0);
      if (first >= s.size() && s.size() <= indent) {
        empties.emplace_back(l, s.size());
        continue;
      }
      // Text that stands further left than the indentation no longer belongs to the scalar.
      if (first < indent) break;
      if (first >= s.size()) {
        empties.emplace_back(l, s.size());
        continue;
      }
      const Kind kind = style == '>' && Blank(s[indent]) ? kSpaced : kText;
      // The break before this line is written now that both neighbours are known. In a folded
      // block with empty lines between two lines of text neither branch applies: "a", an empty
      // line and "b" give one line end, while a literal block gives two.
      if (previous != kNone) {
        if (style == '>' && previous == kText && kind == kText && empties.empty()) {
          Put(' ', breakLine, breakByte);
        } else if (style == '|' || previous == kSpaced || kind == kSpaced) {
          Put('\n', breakLine, breakByte);
        }
      }
      for (const auto& [el, eb] : empties) Put('\n', el, eb);
      empties.clear();
      for (size_t b = indent; b < s.size(); ++b) Put(s[b], l, b);
      previous = kind;
      breakLine = l;
      breakByte = s.size();
    }
    // The last line's end is written even if the indicator strips it: Map compares no further than
    // the length of the value.
    if (previous != kNone) Put('\n', breakLine, breakByte);
    return true;
  }

  // A reference to the lines of the SourceFile, not a copy.
  const std::vector<std::string>& lines_;
  size_t startsLine_ = SIZE_MAX;  // the line `starts_` counts
  std::vector<int> starts_;
  // The start of the scalar, counted from 0: its opening quote, its block indicator or the first
  // byte of a plain value.
  size_t line_, byte_;
  size_t want_ = 0;
  std::string out_;
  // One entry for each byte of out_, with line and column counted from 1.
  std::vector<std::pair<int, int>> places_;
};

// The reading of one source file: its lines for the positions, its diagnostics.
class SourceFile {
 public:
  // The piece after the last LF is kept even when it is empty, so there is at least one line and a
  // mark at the very end of the text can find its line.
  SourceFile(std::string file, const std::string& text, Diagnostics& d)
      : file_(std::move(file)), d_(d) {
    size_t start = 0;
    for (;;) {
      const size_t end = text.find('\n', start);
      lines_.push_back(text.substr(start, end == std::string::npos ? end : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }

  // `text` must be the text given to the constructor, as the marks of the nodes are looked up in
  // its lines. A syntax error becomes a diagnostic at the parser's place, and the caller gets
  // nullopt.
  std::optional<YAML::Node> Load(const std::string& text) {
    try {
      return YAML::Load(text);
    } catch (const YAML::Exception& e) {
      d_.Error(Pos(e.mark), e.msg);
      return std::nullopt;
    }
  }

  // The parser counts columns in bytes; a position counts characters.
  SourcePos Pos(const YAML::Mark& m) const {
    if (m.line < 0) return {file_, 0, 0};
    const size_t line = static_cast<size_t>(m.line);
    if (line >= lines_.size()) return {file_, m.line + 1, m.column + 1};
    return {file_, m.line + 1,
            Columns(std::string_view(lines_[line]).substr(0, static_cast<size_t>(m.column))) + 1};
  }

  void Error(const YAML::Node& n, std::string message) {
    d_.Error(Pos(n.Mark()), std::move(message));
  }

  // A scalar (or null, read as empty) with its position and style.
  bool Scalar(const YAML::Node& n, const std::string& key, SourceText& out) {
    out.pos = Pos(n.Mark());
    out.given = true;
    out.null = n.IsNull();
    // Null is accepted and leaves the value empty. Callers that must tell it from an empty string
    // look at `null`.
    if (out.null) return true;
    if (!n.IsScalar()) {
      Error(n, "\"" + key + "\" must be a single value");
      return false;
    }
    out.value = n.Scalar();
    const YAML::Mark m = n.Mark();
    if (m.line >= 0 && static_cast<size_t>(m.line) < lines_.size()) {
      const std::string& line = lines_[static_cast<size_t>(m.line)];
      // The node does not say which style it was written in, so the character at its mark decides.
      // Anything but a quote or a block indicator leaves the style as it was, for a plain scalar.
      const char c =
          static_cast<size_t>(m.column) < line.size() ? line[static_cast<size_t>(m.column)] : 0;
      if (c == '|' || c == '>' || c == '"' || c == '\'') out.style = c;
      if (c == '|' || c == '>') {
        // The first line below the indicator that is not just spaces gives the indentation. At
        // uses it when no places could be found.
        for (size_t l = static_cast<size_t>(m.line) + 1; l < lines_.size(); ++l) {
          const size_t first = lines_[l].find_first_not_of(' ');
          if (first == std::string::npos) continue;
          out.indent = static_cast<int>(first);
          break;
        }
      }
      // The style must be set before this, since it selects the way the source is read again.
      out.places = ScalarPlaces(lines_, static_cast<size_t>(m.line), static_cast<size_t>(m.column))
                       .Map(out.style, out.value);
    }
    return true;
  }

  // A scalar that is a mapping's value: an empty one stands where its key does.
  bool FieldScalar(const YAML::Node& n, const std::string& key, SourceText& out) {
    const bool ok = Scalar(n, key, out);
    if (out.null) out.pos = keyPos_;
    return ok;
  }

  // Calls `take` for every key of a mapping; unknown and repeated keys are
  // errors (the parser would keep both, and one would silently win or join).
  template <typename Take>
  bool Fields(const YAML::Node& n, const char* what, std::initializer_list<const char*> known,
              Take take) {
    if (!n.IsMap()) {
      Error(n, std::string(what) + " must be a mapping of keys and values");
      return false;
    }
    std::map<std::string, YAML::Mark> seen;
    for (auto it = n.begin(); it != n.end(); ++it) {
      // A key that is a list or a mapping becomes an empty name, which is not among the known ones
      // and so is reported as unknown.
      const std::string key = it->first.IsScalar() ? it->first.Scalar() : std::string();
      bool found = false;
      for (const char* k : known) found = found || key == k;
      if (!found) {
        std::string list;
        for (const char* k : known) list += std::string(list.empty() ? "" : ", ") + k;
        Error(it->first, "unknown key \"" + key + "\" in " + what + " (known: " + list + ")");
        continue;
      }
      // emplace leaves an existing entry alone, so `first` still has the mark of the first use for
      // the message.
      const auto [first, fresh] = seen.emplace(key, it->first.Mark());
      if (!fresh) {
        Error(it->first, "the key \"" + key + "\" is given twice in " + what + " (first on line " +
                             std::to_string(Pos(first->second).line) + ")");
        continue;
      }
      // Set before the call, because FieldScalar and KeyPos rely on it. A nested Fields overwrites
      // it, so a callback must take KeyPos before it reads any mapping inside the value.
      keyPos_ = Pos(it->first.Mark());
      take(key, it->second);
    }
    // True means that the node was a mapping. Unknown or repeated keys have been reported but do
    // not change the result.
    return true;
  }

  bool Sequence(const YAML::Node& n, const std::string& key) {
    // Null is not a sequence and is reported here. Where an empty list is allowed, the caller
    // tests for null first.
    if (n.IsSequence()) return true;
    Error(n, "\"" + key + "\" must be a list");
    return false;
  }

  const std::string& File() const { return file_; }
  // The key whose value `take` was given: an empty value has no place of its own.
  const SourcePos& KeyPos() const { return keyPos_; }

 private:
  std::string file_;
  std::vector<std::string> lines_;
  Diagnostics& d_;
  SourcePos keyPos_;
};

// A node that is not a mapping is reported and still gives a question, with its position and
// nothing else, so the later questions keep their numbers.
QuestionSource ReadQuestion(SourceFile& f, const YAML::Node& n) {
  QuestionSource q;
  q.pos = f.Pos(n.Mark());
  // The names here and the list of known keys below must match: a key known to Fields but missing
  // here would give a null pointer in the callback.
  std::map<std::string, SourceText*> slots = {
      {"name", &q.name}, {"type", &q.type}, {"test", &q.test}, {"value", &q.value}, {"max", &q.max},
      {"text", &q.text}, {"help", &q.help}, {"hint", &q.hint}, {"when", &q.when}};
  f.Fields(n, "a question",
           {"name", "type", "test", "value", "max", "text", "help", "hint", "when"},
           [&](const std::string& key, const YAML::Node& v) { f.FieldScalar(v, key, *slots[key]); });
  return q;
}

// As with a question, a node of the wrong shape gives an empty segment that keeps its place in the
// list.
SegmentSource ReadSegment(SourceFile& f, const YAML::Node& n) {
  SegmentSource s;
  s.pos = f.Pos(n.Mark());
  f.Fields(n, "a segment", {"text", "when"}, [&](const std::string& key, const YAML::Node& v) {
    f.FieldScalar(v, key, key == "text" ? s.text : s.when);
  });
  return s;
}

}  // namespace

// Gives nullopt just for a text that does not parse or is not a mapping. Mistakes inside the
// mapping go to the diagnostics, and the document comes back with what could be read.
std::optional<DocumentSource> ParseDocumentSource(const std::string& file, const std::string& text,
                                                  Diagnostics& diagnostics) {
  SourceFile f(file, text, diagnostics);
  const std::optional<YAML::Node> root = f.Load(text);
  if (!root) return std::nullopt;
  DocumentSource doc;
  doc.pos = f.Pos(root->Mark());
  // Holds the keys with a single value. The header, the questions and the segments are lists and
  // must be handled in the callback before this table is used.
  std::map<std::string, SourceText*> slots = {
      {"title", &doc.title},  {"description", &doc.description}, {"base", &doc.base},
      {"files", &doc.files},  {"layout", &doc.layout},           {"pacing", &doc.pacing},
      {"footer", &doc.footer}};
  const bool mapping = f.Fields(*root, "a document source",
                                {"title", "description", "base", "files", "layout", "pacing",
                                 "header", "footer", "questions", "segments"},
                                [&](const std::string& key, const YAML::Node& v) {
                                  if (key == "header") {
                                    doc.headerPos = f.Pos(v.Mark());
                                    if (!f.Sequence(v, key)) return;
                                    for (const YAML::Node& item : v) {
                                      SourceText t;
                                      // An item that is not a single value is reported and left
                                      // out, so the header may come back shorter than it was
                                      // written.
                                      if (f.Scalar(item, key, t)) doc.header.push_back(t);
                                    }
                                  } else if (key == "questions") {
                                    doc.questionsGiven = true;
                                    // Taken before the loop, since reading a question moves the
                                    // key position on to the question's own keys.
                                    doc.questionsPos = f.KeyPos();
                                    // "questions:" with nothing after it is an empty list, not a
                                    // mistake at this point. questionsGiven lets a caller tell it
                                    // from a missing key.
                                    if (!v.IsNull() && f.Sequence(v, key)) {
                                      for (const YAML::Node& item : v)
                                        doc.questions.push_back(ReadQuestion(f, item));
                                    }
                                  } else if (key == "segments") {
                                    if (!v.IsNull() && f.Sequence(v, key)) {
                                      for (const YAML::Node& item : v)
                                        doc.segments.push_back(ReadSegment(f, item));
                                    }
                                  } else {
                                    f.FieldScalar(v, key, *slots[key]);
                                  }
                                });
  if (!mapping) return std::nullopt;
  return doc;
}

// Fails in the same two cases as ParseDocumentSource. A script without answers is reported as an
// error but still returned, so a result does not mean that the script is complete.
std::optional<AnswerScriptSource> ParseAnswerScript(const std::string& file,
                                                    const std::string& text,
                                                    Diagnostics& diagnostics) {
  SourceFile f(file, text, diagnostics);
  const std::optional<YAML::Node> root = f.Load(text);
  if (!root) return std::nullopt;
  AnswerScriptSource script;
  script.file = file;
  bool answersGiven = false;
  const bool mapping =
      f.Fields(*root, "an answer script", {"about", "reuse", "answers"},
               [&](const std::string& key, const YAML::Node& v) {
                 if (key == "about") {
                   f.Scalar(v, key, script.about);
                   return;
                 }
                 if (key == "reuse") {
                   script.reuseGiven = true;
                   f.Fields(v, "\"reuse\"", {"source", "answers"},
                            [&](const std::string& part, const YAML::Node& value) {
                              f.Scalar(value, part,
                                       part == "source" ? script.reuseSource : script.reuseAnswers);
                            });
                   return;
                 }
                 // Fields lets no other key through, so what is left here is "answers".
                 answersGiven = true;
                 if (v.IsNull()) return;
                 if (!v.IsMap()) {
                   f.Error(v, "\"answers\" must be a mapping of question names and answers");
                   return;
                 }
                 // Walks the mapping directly instead of through Fields, as the names are free. A
                 // repeated name is not reported here, and both answers are kept.
                 for (auto it = v.begin(); it != v.end(); ++it) {
                   AnswerScriptSource::Answer answer;
                   // The order matters: the name has to be read first, because the second call
                   // uses it in its message. A pair with either part unreadable is skipped.
                   if (!f.Scalar(it->first, "a question name", answer.name) ||
                       !f.Scalar(it->second, answer.name.value, answer.value)) {
                     continue;
                   }
                   script.answers.push_back(std::move(answer));
                 }
               });
  if (!mapping) return std::nullopt;
  if (!answersGiven) diagnostics.Error({file, 0, 0}, "an answer script needs \"answers:\"");
  return script;
}

namespace {

// Keeps the slash, so a name can be put right behind it: "lib/main.yml" gives "lib/". A path
// without a slash gives an empty string, and names then stay as they are.
std::string Folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// Returns a library even after a failure, possibly empty or with documents left out. The
// diagnostics tell whether it can be used.
LibrarySource ReadLibrarySource(const std::string& libraryPath, const SourceFileReader& read,
                                Diagnostics& diagnostics) {
  LibrarySource library;
  std::string reason;
  const std::optional<std::string> text = read(libraryPath, reason);
  if (!text) {
    diagnostics.Error({libraryPath, 0, 0}, "cannot be read: " + reason);
    return library;
  }
  SourceFile f(libraryPath, *text, diagnostics);
  const std::optional<YAML::Node> root = f.Load(*text);
  if (!root) return library;
  f.Fields(*root, "a library file", {"categories"},
           [&](const std::string& key, const YAML::Node& cats) {
             library.categoriesPos = f.KeyPos();
             if (!f.Sequence(cats, key)) return;
             for (const YAML::Node& c : cats) {
               CategorySource category;
               category.pos = f.Pos(c.Mark());
               f.Fields(c, "a category", {"title", "description", "documents"},
                        [&](const std::string& k, const YAML::Node& v) {
                          if (k == "title") f.Scalar(v, k, category.title);
                          if (k == "description") f.Scalar(v, k, category.description);
                          if (k != "documents") return;
                          category.documentsGiven = true;
                          category.documentsPos = f.Pos(v.Mark());
                          if (!f.Sequence(v, k)) return;
                          for (const YAML::Node& d : v) {
                            SourceText name;
                            if (!f.Scalar(d, "documents", name)) continue;
                            if (name.value == "-") {
                              DocumentSource separator;
                              // A separator has no source file of its own, so both positions are
                              // that of its entry in the library file.
                              separator.pos = separator.listed = name.pos;
                              separator.separator = true;
                              category.documents.push_back(separator);
                              continue;
                            }
                            // A name that starts with a slash is used as it is. Others count from
                            // the folder of the library file, not from the current directory.
                            const std::string path = !name.value.empty() && name.value[0] == '/'
                                                         ? name.value
                                                         : Folder(libraryPath) + name.value;
                            std::string why;
                            const std::optional<std::string> source = read(path, why);
                            if (!source) {
                              // Reported at the entry in the library file, where the wrong name
                              // can be corrected.
                              diagnostics.Error(name.pos, path + " cannot be read: " + why);
                              continue;
                            }
                            // Works with a SourceFile of its own, so the key position and the
                            // lines of the library file are untouched by it.
                            std::optional<DocumentSource> doc =
                                ParseDocumentSource(path, *source, diagnostics);
                            if (!doc) continue;
                            // `pos` lies in the document's own file, `listed` in the library file,
                            // so later messages can point at either.
                            doc->listed = name.pos;
                            category.documents.push_back(std::move(*doc));
                          }
                        });
               // The category is added even if parts of it were reported, so the order and number
               // of categories follow the file.
               library.categories.push_back(std::move(category));
             }
           });
  return library;
}

}  // namespace vd
