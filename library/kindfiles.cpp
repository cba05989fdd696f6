/*
 * Turns a compiled kind of document into the contents of its nine data files and reads such files
 * back. KindDataFiles builds them all in memory, in a map by file name. ReadKindDataFiles fetches
 * the nine through a callback, then parses them in an order set by the question count, which fixes
 * how many condition words follow. The helpers come in pairs that must agree on the layout:
 * HelpFiles with HelpTexts, ConditionRows with ReadRows. A change to one side of a pair needs the
 * same change to the other. The type predicates decide which questions carry a value into file 3.
 */
#include "library/kindfiles.h"

#include <cmath>
#include <cstring>

#include "common/answerset.h"
#include "common/comvars.h"
#include "common/segcode.h"
#include "common/valuefile.h"
#include "toolkit/fastfile.h"

namespace vd {

// The result is a bit mask, so a caller can test one outcome with 1 << kOutcomeYes. A closing that
// leaves gives no outcome at all. A code not listed falls to the default and counts as able to
// give both.
int TypeOutcomes(int typeCode) {
  constexpr int kYes = 1 << kOutcomeYes;
  constexpr int kBoth = kYes | (1 << kOutcomeNo);
  switch (typeCode) {
    case qtype::kClosingLeave:
      return 0;
    case qtype::kNotice:
    case qtype::kText:
    case 4:
    case 6:
    case 8:
    case 9:
    case qtype::kStatement:
    case qtype::kClosingSave:
    case qtype::kDate:
    case qtype::kNumber:
      return kYes;
    default:  // yes/no, the tested numbers, and any other code
      return kBoth;
  }
}

bool TypeHasAnswerLimit(int typeCode) {
  return KindOfType(typeCode) == QuestionKind::kText;
}

bool TypeHasCompareValue(int typeCode) {
  return typeCode == qtype::kNumberEqual || typeCode == qtype::kNumberGreater ||
         typeCode == qtype::kNumberLess;
}

namespace {

// Joins with CR LF between the lines and none after the last. No lines and one empty line both
// give an empty string, which is why HelpTexts reads an empty text back as no lines.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += (i > 0 ? "\r\n" : "") + lines[i];
  return text;
}

// Writes the four bytes of the float's bit pattern, lowest first, by shifting, so the file does
// not depend on the byte order of the machine. A float holds whole numbers exactly up to 16777216,
// which bounds the positions an index can give exactly.
void AppendFloat(std::string& out, float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

// Reverses AppendFloat. Four bytes must exist from `at` on: nothing is checked here, so HelpTexts
// first makes sure of the whole record.
float FloatAt(std::string_view data, size_t at) {
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i)
    bits |= static_cast<uint32_t>(static_cast<uint8_t>(data[at + static_cast<size_t>(i)]))
            << (8 * i);
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Help or hint texts one after another, each ended by CR LF; record n gives
// the 1-based start of text n and its length without the final line end.
void HelpFiles(const std::vector<std::vector<std::string>>& texts, std::string& text,
               std::string& index) {
  for (const std::vector<std::string>& lines : texts) {
    const std::string body = Lines(lines);
    // With the texts "ab", "c" and then "d", the first body is 5 bytes ("ab", CR LF, "c") and its
    // record says start 1, length 5. The text then grows by 7, so the second record says start 8,
    // length 1.
    AppendFloat(index, static_cast<float>(text.size() + 1));
    // Four zero bytes fill each number up to 8, making a record of 16 bytes. HelpTexts depends on
    // this when it steps by 16 and reads the length at offset 8.
    index.append(4, '\0');
    AppendFloat(index, static_cast<float>(body.size()));
    index.append(4, '\0');
    text += body + "\r\n";
  }
}

std::string WordLine(const uint16_t* words, int count) {
  std::string line;
  for (int w = 0; w < count; ++w) {
    if (w > 0) line += ',';
    // Words are written as signed 16-bit numbers: 65535 becomes -1 and 32768 becomes -32768.
    // ReadRows casts back to unsigned and so gets the same bits.
    line += std::to_string(static_cast<int16_t>(words[w]));
  }
  return line + "\r\n";
}

std::string ConditionRows(const Condition& when, int questions, int words) {
  const std::vector<uint16_t> all = ConditionWords(when, questions, words);
  std::string text;
  // The words lie row after row in one array, so row r starts at r * words.
  for (int r = 0; r < kConditionRows; ++r) text += WordLine(all.data() + r * words, words);
  return text;
}

}  // namespace

std::map<std::string, std::string> KindDataFiles(const CompiledKind& kind) {
  const int n = static_cast<int>(kind.questions.size());
  const int m = StateWordCount(n);
  std::map<std::string, std::string> files;
  // These references stay good while further files are added, because inserting into a std::map
  // does not move its elements. A container that moves them would break this function.
  std::string& texts = files[KindFileName(kind.base, kind_file::kQuestionTexts)];
  std::string& conditions = files[KindFileName(kind.base, kind_file::kConditions)];
  std::string& types = files[KindFileName(kind.base, kind_file::kTypes)];
  // The question count comes fourth, after the three header numbers, and the condition rows follow
  // in the same file. The reading takes them in this order with a single reader.
  for (const int value : {kind.header[0], kind.header[1], kind.header[2], n}) {
    conditions += std::to_string(value) + "\r\n";
  }
  std::vector<std::vector<std::string>> help;
  std::vector<std::vector<std::string>> hints;
  for (const CompiledQuestion& q : kind.questions) {
    texts += q.text + "\r\n";
    conditions += ConditionRows(q.when, n, m);
    // A compare value is written just for types that use the field, as a test value or as an
    // answer limit. For other types "0" goes out, whatever the question holds.
    types += QuotedField(std::to_string(q.type)) + "," +
             QuotedField(TypeHasCompareValue(q.type) || TypeHasAnswerLimit(q.type) ? q.compareValue
                                                                                   : "0") +
             "\r\n";
    help.push_back(q.help);
    hints.push_back(q.hint);
  }
  // The footer is the first block, ahead of the segments, so segment s (from 0) is block s + 1
  // when read back. The whole text is put together before it is encoded.
  std::string plain = "~~" + kind.footer + "~~\r\n";
  for (const CompiledSegment& s : kind.segments) plain += "~~" + s.text + "~~\r\n";
  files[KindFileName(kind.base, kind_file::kSegmentTexts)] = EncodeSegmentText(plain);
  std::string& table = files[KindFileName(kind.base, kind_file::kSegmentTable)];
  // Six options on one line: layout mode 1 sets the value 4 in the first, and the pacing is the
  // third. The segment count has its own line, followed by the condition rows of the segments in
  // the same order as their texts.
  table = std::to_string(kind.layoutMode == 1 ? 4 : 0) + ",0," + std::to_string(kind.pacing) +
          ",0,0,0\r\n" + std::to_string(kind.segments.size()) + "\r\n";
  for (const CompiledSegment& s : kind.segments) table += ConditionRows(s.when, n, m);
  HelpFiles(help, files[KindFileName(kind.base, kind_file::kHelp)],
            files[KindFileName(kind.base, kind_file::kHelpIndex)]);
  HelpFiles(hints, files[KindFileName(kind.base, kind_file::kHints)],
            files[KindFileName(kind.base, kind_file::kHintIndex)]);
  return files;
}

std::vector<NamedQuestion> KindQuestionNames(const CompiledKind& kind) {
  std::vector<NamedQuestion> names;
  for (const CompiledQuestion& q : kind.questions) names.push_back({q.name, q.type});
  return names;
}

namespace {

// Texts as the interview reads them: bytes start .. start + length, CR ending
// a line, LF skipped; the run's final CR ends the last line.
bool HelpTexts(std::string_view text, std::string_view index, int count,
               std::vector<std::vector<std::string>>& out, std::string& problem) {
  for (int q = 0; q < count; ++q) {
    // Question q (from 0) has the 16 bytes from q * 16: the start at offset 0 and the length at
    // offset 8.
    const size_t at = static_cast<size_t>(q) * 16;
    if (at + 16 > index.size()) {
      problem = "the help or hint index has no record for question " + std::to_string(q + 1);
      return false;
    }
    // Rounded only once known to be in range: a hostile record may hold any double.
    const double startValue = FloatAt(index, at);
    const double lengthValue = FloatAt(index, at + 8);
    const auto limit = static_cast<double>(text.size()) + 1;
    // A value that is not a number fails these comparisons too, so it counts as out of range.
    const bool inRange =
        startValue >= 0 && startValue <= limit && lengthValue >= -1 && lengthValue <= limit;
    // Outside the range, 0 and -1 stand in for the values, and the next test rejects them.
    const long start = inRange ? std::lround(startValue) : 0;
    const long length = inRange ? std::lround(lengthValue) : -1;
    // The start counts from 1, so start + length is the place of the CR after the text, and that
    // byte must exist as well. Start 1 with length 5 needs at least 6 bytes.
    if (start < 1 || length < 0 || static_cast<size_t>(start + length) > text.size()) {
      problem = "the help or hint record of question " + std::to_string(q + 1) + " is out of range";
      return false;
    }
    std::vector<std::string> lines(1);
    for (const char c :
         text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length) + 1)) {
      if (c == '\r') {
        lines.emplace_back();
      } else if (c != '\n') {
        lines.back() += c;
      }
    }
    // The CR read along with the text has opened one more line, which is not part of it: "ab", CR
    // LF, "c", CR gives three entries, of which two stay.
    lines.pop_back();
    // A record of length 0 leaves a single empty line. That is how a question without help or hint
    // is written, so it becomes an empty list.
    if (lines.size() == 1 && lines[0].empty()) lines.clear();
    out.push_back(std::move(lines));
  }
  return true;
}

// Fills `rows` anew on each call, so one vector can serve for all questions and segments. After
// false its contents are incomplete and must not be used.
bool ReadRows(ValueReader& reader, int words, std::vector<uint16_t>& rows) {
  rows.assign(static_cast<size_t>(kConditionRows * words), 0);
  for (uint16_t& w : rows) {
    const std::optional<int> v = reader.ReadInt();
    if (!v) return false;
    w = static_cast<uint16_t>(*v);
  }
  return true;
}

}  // namespace

std::optional<CompiledKind> ReadKindDataFiles(const DataFileReader& read, const std::string& base,
                                              std::string& problem) {
  std::map<std::string, std::string> files;
  // All nine files are fetched before anything is parsed, so one unreadable file ends the reading
  // early. They are kept by suffix alone, without the base name.
  for (const char* suffix : kDataFileSuffixes) {
    std::optional<std::string> data = read(base + suffix);
    if (!data) {
      // The reader may have said where and why.
      if (problem.empty()) problem = base + suffix + " cannot be read";
      return std::nullopt;
    }
    files[suffix] = std::move(*data);
  }
  CompiledKind kind;
  kind.base = base;
  // This reader goes on from the header into the condition rows of the questions, so the calls
  // must keep the order of the file.
  ValueReader header(files["2"]);
  std::optional<int> values[4];
  for (auto& v : values) v = header.ReadInt();
  if (!values[3] || *values[3] < 1 || *values[3] > kMaxQuestions) {
    problem = base + "2: the header does not give 1 to 110 questions";
    return std::nullopt;
  }
  for (int i = 0; i < 3; ++i) kind.header[i] = *values[i];
  const int n = *values[3];
  // The width of a condition row follows from the question count, so no row can be read before the
  // count has been checked.
  const int m = StateWordCount(n);
  const std::vector<std::string> texts = SplitLines(files["1"]);
  ValueReader types(files["3"]);
  std::vector<uint16_t> rows;
  for (int q = 1; q <= n; ++q) {
    CompiledQuestion question;
    question.name = "q" + std::to_string(q);
    // A missing text line is not an error: the question keeps an empty text.
    if (static_cast<size_t>(q) <= texts.size()) question.text = texts[static_cast<size_t>(q - 1)];
    if (!ReadRows(header, m, rows)) {
      problem = base + "2: the conditions of question " + std::to_string(q) + " are incomplete";
      return std::nullopt;
    }
    // The last argument is q - 1 here, the number of questions before this one. For a segment it
    // is n, as segments come after all the questions.
    question.when = ConditionFromWords(rows.data(), m, q - 1);
    const std::optional<std::string> type = types.ReadString();
    const std::optional<std::string> value = types.ReadString();
    if (!type || !value) {
      problem = base + "3: the type of question " + std::to_string(q) + " is missing";
      return std::nullopt;
    }
    // atoi gives 0 for a field that does not start with a number, and 0 is the code of a notice.
    question.type = std::atoi(type->c_str());
    question.compareValue = *value;
    kind.questions.push_back(std::move(question));
  }
  std::vector<std::vector<std::string>> help;
  std::vector<std::vector<std::string>> hints;
  if (!HelpTexts(files["HLP"], files["HLX"], n, help, problem) ||
      !HelpTexts(files["HNT"], files["HNX"], n, hints, problem)) {
    return std::nullopt;
  }
  for (int q = 0; q < n; ++q) {
    kind.questions[static_cast<size_t>(q)].help = help[static_cast<size_t>(q)];
    kind.questions[static_cast<size_t>(q)].hint = hints[static_cast<size_t>(q)];
  }

  ValueReader table(files["5"]);
  int options[6] = {};
  // An option that cannot be read counts as 0. The segment count after the options has no such
  // default and must be there.
  for (int& o : options) o = table.ReadInt().value_or(0);
  // Just the bit of value 4 decides the layout: 4 and 5 both give mode 1, while 3 gives mode 0.
  kind.layoutMode = (options[0] & 4) != 0 ? 1 : 0;
  kind.pacing = options[2];
  const std::optional<int> count = table.ReadInt();
  if (!count || *count < 0 || *count > kMaxQuestions) {
    problem = base + "5: the segment count is missing or out of range";
    return std::nullopt;
  }
  // The blocks of the segment text: the header block, then one per segment.
  std::string plain;
  DecodeSegmentText(files["4"], plain);
  std::vector<std::string> blocks;
  bool inside = false;
  // The high bit is ignored, so both 0x7E and 0xFE count as a tilde.
  const auto isTilde = [&](size_t i) { return (static_cast<uint8_t>(plain[i]) & 0x7F) == '~'; };
  // A pair of tildes opens or closes a block, and what stands between blocks, such as the line
  // ends, is dropped: "~~A~~", CR LF, "~~B~~" gives the blocks "A" and "B". A single tilde inside
  // a block is copied together with the character after it.
  for (size_t i = 0; i < plain.size(); ++i) {
    if (isTilde(i) && i + 1 < plain.size()) {
      if (isTilde(i + 1)) {
        inside = !inside;
        if (inside) blocks.emplace_back();
      } else if (inside) {
        blocks.back() += plain.substr(i, 2);
      }
      // Steps over the second character of the pair, so that in "~~~" the third tilde is not
      // paired with the second.
      ++i;
    } else if (inside) {
      blocks.back() += plain[i];
    }
  }
  // One more than the count, because the first block is the footer. Blocks beyond that number are
  // ignored.
  if (blocks.size() < static_cast<size_t>(*count) + 1) {
    problem = base + "4: fewer segment blocks than " + base + "5 counts";
    return std::nullopt;
  }
  // The footer is a single line: whatever follows its first line end is cut. Without a line end
  // the whole block is taken.
  kind.footer = blocks[0].substr(0, blocks[0].find_first_of("\r\n"));
  for (int s = 0; s < *count; ++s) {
    CompiledSegment segment;
    segment.text = blocks[static_cast<size_t>(s) + 1];
    if (!ReadRows(table, m, rows)) {
      problem = base + "5: the conditions of segment " + std::to_string(s + 1) + " are incomplete";
      return std::nullopt;
    }
    segment.when = ConditionFromWords(rows.data(), m, n);
    kind.segments.push_back(std::move(segment));
  }
  return kind;
}

// Nothing marks where one entry ends and the next begins, so a reader of the file has to know how
// many lines an entry has.
std::string MenuFileText(const std::vector<std::vector<std::string>>& entries) {
  std::string text;
  for (const std::vector<std::string>& entry : entries) {
    for (const std::string& line : entry) text += line + "\r\n";
  }
  return text;
}

}  // namespace vd
