/*
 * Writes one compiled kind into a single YAML emitter, in a fixed order: title and description,
 * page settings, questions, then segments. The text of titles, descriptions, questions, help and
 * hints is converted from CP437 first and then goes through Text, which picks the YAML style.
 * Conditions, the footer, question texts and segments refer to questions by number, and one shared
 * lambda turns those numbers into names.
 */
#include "library/dump.h"

#include <cstdlib>

#include <yaml-cpp/yaml.h>

#include "library/markup.h"
#include "platform/cp437.h"

namespace vd {
namespace {

// Sets `test` to null on each call and fills it only for the three number comparisons, so a
// non-null `test` tells DumpKind to write the test and value keys. A code without a case of its
// own comes out as yesno.
const char* TypeName(int code, const char*& test) {
  test = nullptr;
  switch (code) {
    case qtype::kNotice:
      return "notice";
    case qtype::kText:
    case 4:
    case 6:
    case 8:
    case 9:
      return "text";
    case qtype::kNumberEqual:
      test = "equal";
      return "number";
    case qtype::kNumberGreater:
      test = "greater";
      return "number";
    case qtype::kNumberLess:
      test = "less";
      return "number";
    case qtype::kNumber:
      return "number";
    case qtype::kStatement:
      return "statement";
    case qtype::kClosingSave:
      return "closing-save";
    case qtype::kDate:
      return "date";
    case qtype::kClosingLeave:
      return "closing-leave";
    default:
      return "yesno";
  }
}

// CP437 lines as one UTF-8 text.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  // The break goes between lines, not after the last: "a", "", "b" give "a\n\nb", and an empty
  // list gives an empty text.
  for (size_t i = 0; i < lines.size(); ++i) text += (i > 0 ? "\n" : "") + Cp437ToUtf8(lines[i]);
  return text;
}

// A literal block keeps line breaks as written; texts it cannot carry exactly
// (a leading blank, trailing line breaks, control characters) go quoted.
void Text(YAML::Emitter& out, const std::string& utf8) {
  // One final line break is not counted: "a\n" has body 1 and may go literal, while "a\n\n" has
  // body 2, still ends in a break there and goes quoted.
  const size_t body = utf8.size() - (!utf8.empty() && utf8.back() == '\n' ? 1 : 0);
  const bool multiLine = utf8.find('\n') < body;
  if (!multiLine && utf8.find('\n') == std::string::npos) {
    out << utf8;
    return;
  }
  // body > 0 must come first: for "\n" alone body is 0, and body - 1 would wrap around.
  bool literal = body > 0 && utf8[0] != ' ' && utf8[body - 1] != '\n' && utf8[body - 1] != ' ';
  for (const char c : utf8) {
    // Without the cast, bytes of multi-byte UTF-8 characters would be negative where char is
    // signed and count as control characters.
    if (static_cast<unsigned char>(c) < 32 && c != '\n') literal = false;
  }
  if (literal) {
    // A blank at the start of a later line also rules the literal block out, so "a\n b" goes
    // quoted.
    for (size_t at = utf8.find('\n'); at != std::string::npos; at = utf8.find('\n', at + 1)) {
      if (at + 1 < utf8.size() && utf8[at + 1] == ' ') literal = false;
    }
  }
  if (literal) {
    out << YAML::Literal << utf8;
  } else {
    out << YAML::DoubleQuoted << utf8;
  }
}

}  // namespace

std::string DumpKind(const CompiledKind& kind, const KindMenuEntry* entry) {
  // Question numbers count from 1: with three questions, 3 gives the last one's name and 4 falls
  // back to the text "4".
  const auto name = [&](int q) {
    if (q >= 1 && q <= static_cast<int>(kind.questions.size())) {
      return kind.questions[static_cast<size_t>(q - 1)].name;
    }
    return std::to_string(q);
  };
  std::string base = kind.base;
  if (!base.empty() && base.back() == '.') base.pop_back();
  YAML::Emitter out;
  out << YAML::BeginMap;
  out << YAML::Key << "title" << YAML::Value;
  Text(out, Cp437ToUtf8(entry != nullptr ? entry->title : base));
  if (entry != nullptr) {
    // A copy, because trailing empty lines are trimmed here; empty lines between others stay.
    std::vector<std::string> lines = entry->description;
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    out << YAML::Key << "description" << YAML::Value;
    Text(out, Joined(lines));
  }
  out << YAML::Key << "base" << YAML::Value << base;
  out << YAML::Key << "files" << YAML::Value << YAML::DoubleQuoted
      << (entry != nullptr ? entry->files : "*.DOC");
  out << YAML::Key << "layout" << YAML::Value << (kind.layoutMode == 1 ? "flowed" : "lines");
  out << YAML::Key << "pacing" << YAML::Value << kind.pacing;
  out << YAML::Key << "header" << YAML::Value << YAML::Flow << YAML::BeginSeq << kind.header[0]
      << kind.header[1] << kind.header[2] << YAML::EndSeq;
  out << YAML::Key << "footer" << YAML::Value << YAML::DoubleQuoted
      << ReferencesSource(kind.footer, name);
  out << YAML::Key << "questions" << YAML::Value << YAML::BeginSeq;
  for (const CompiledQuestion& q : kind.questions) {
    const char* test = nullptr;
    const char* type = TypeName(q.type, test);
    out << YAML::BeginMap << YAML::Key << "name" << YAML::Value << q.name;
    out << YAML::Key << "type" << YAML::Value << type;
    if (test != nullptr) {
      out << YAML::Key << "test" << YAML::Value << test;
      out << YAML::Key << "value" << YAML::Value << q.compareValue;
    }
    // The same field holds the comparison value or the answer limit, depending on the type. Empty
    // or non-numeric text reads as 0, which writes no max.
    if (TypeHasAnswerLimit(q.type) && std::atoi(q.compareValue.c_str()) > 0) {
      out << YAML::Key << "max" << YAML::Value << std::atoi(q.compareValue.c_str());
    }
    out << YAML::Key << "text" << YAML::Value;
    Text(out, Cp437ToUtf8(ReferencesSource(q.text, name)));
    if (!q.help.empty()) {
      out << YAML::Key << "help" << YAML::Value;
      Text(out, Joined(q.help));
    }
    if (!q.hint.empty()) {
      out << YAML::Key << "hint" << YAML::Value;
      Text(out, Joined(q.hint));
    }
    // A condition without rows differs from the always condition, so it is written, as "never".
    if (q.when != AlwaysCondition()) {
      out << YAML::Key << "when" << YAML::Value << FormatCondition(q.when, name);
    }
    out << YAML::EndMap;
  }
  out << YAML::EndSeq;
  out << YAML::Key << "segments" << YAML::Value << YAML::BeginSeq;
  for (const CompiledSegment& s : kind.segments) {
    out << YAML::BeginMap;
    if (s.when != AlwaysCondition()) {
      out << YAML::Key << "when" << YAML::Value << FormatCondition(s.when, name);
    }
    // The build drops one final line break of a segment's source.
    out << YAML::Key << "text" << YAML::Value;
    // With this break added, even a one-line segment skips Text's plain branch and goes out
    // literal or quoted.
    Text(out, SegmentMarkupSource(s.text, name) + "\n");
    out << YAML::EndMap;
  }
  out << YAML::EndSeq << YAML::EndMap;
  return std::string(out.c_str()) + "\n";
}

}  // namespace vd
