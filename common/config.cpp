/*
 * Turns the settings file into a ProgramConfig and back. One table of typed pointers gives the
 * order and form of the fields, and the parser and the formatter both loop over it, so a new field
 * needs a single entry there. Reading fills a copy that replaces the caller's settings only when
 * the values asked for were read without error. Writing first parses its own text again and saves
 * it only if that succeeds.
 */
#include "common/config.h"

#include <array>

#include "common/valuefile.h"

namespace vd {
namespace {

// kString and kQuoted are read in the same way and differ only in how they are written.
enum class FieldKind { kInt, kString, kQuoted };

// Just one of the two pointers is set, number for kInt and text for the other kinds. They point
// into the config given to Fields, so a FieldRef must not outlive it.
struct FieldRef {
  FieldKind kind;
  int* number;
  std::string* text;
};

// The 19 fields in file order.
std::array<FieldRef, 19> Fields(ProgramConfig& c) {
  PrintSettings& p = c.print;
  // The position in this list is the position in the file, so moving an entry changes the format.
  // diskFormat and diskFileName are left out because they belong to one run.
  return {{{FieldKind::kInt, &c.installType, nullptr},
           {FieldKind::kInt, &c.displayType, nullptr},
           {FieldKind::kString, nullptr, &c.dataPath},
           {FieldKind::kString, nullptr, &c.helpPath},
           {FieldKind::kInt, &p.leftMargin, nullptr},
           {FieldKind::kInt, &p.rightMargin, nullptr},
           {FieldKind::kInt, &p.topMargin, nullptr},
           {FieldKind::kInt, &p.bottomMargin, nullptr},
           {FieldKind::kInt, &p.pageWidth, nullptr},
           {FieldKind::kInt, &p.pageLength, nullptr},
           {FieldKind::kInt, &p.copies, nullptr},
           {FieldKind::kString, nullptr, &p.paperFeed},
           {FieldKind::kInt, &p.outputPort, nullptr},
           {FieldKind::kQuoted, nullptr, &p.controlCodes},
           {FieldKind::kInt, &p.baudIndex, nullptr},
           {FieldKind::kInt, &p.dataBitsCode, nullptr},
           {FieldKind::kInt, &p.stopBits, nullptr},
           {FieldKind::kInt, &p.parityIndex, nullptr},
           {FieldKind::kQuoted, nullptr, &p.wordProcessorCommand}}};
}

}  // namespace

bool ParseConfig(std::string_view data, int fieldCount, ProgramConfig& config, int& error,
                 int* line) {
  ValueReader reader(data, FieldLayout::kOnePerLine);
  // Begins as the caller's config: a read of 4 fields sets installType to helpPath and keeps the
  // print settings, and the per-run values come through a full read as well.
  ProgramConfig parsed = config;
  const auto fields = Fields(parsed);
  // A fieldCount above the table's size is cut to it, so 25 reads 19 values.
  for (int i = 0; i < fieldCount && i < static_cast<int>(fields.size()); ++i) {
    const FieldRef& field = fields[static_cast<size_t>(i)];
    if (field.kind == FieldKind::kInt) {
      const std::optional<int> value = reader.ReadInt();
      if (!value) break;
      *field.number = *value;
    } else {
      std::optional<std::string> value = reader.ReadString();
      if (!value) break;
      *field.text = std::move(*value);
    }
  }
  error = reader.Error();
  if (line != nullptr) *line = reader.ErrorLine();
  if (error != 0) return false;
  config = std::move(parsed);
  return true;
}

std::string FormatConfig(const ProgramConfig& config) {
  // Fields needs a config it may modify, hence the copy.
  ProgramConfig copy = config;
  std::string text;
  for (const FieldRef& field : Fields(copy)) {
    switch (field.kind) {
      case FieldKind::kInt:
        text += NumberField(*field.number);
        break;
      case FieldKind::kString:
        // Written as it is, unless that would not read back (a path with a comma,
        // say): then quoted, so that saving the print options loses nothing.
        text += ReadsBackUnquoted(*field.text) ? *field.text : QuotedField(*field.text);
        break;
      case FieldKind::kQuoted:
        text += QuotedField(*field.text);
        break;
    }
    text += kLineEnd;
  }
  return text;
}

LoadFailure ReadConfigFile(Dos& dos, int fieldCount, ProgramConfig& config, int& error, int* line) {
  std::string text;
  const LoadFailure failure = LoadWholeFile(dos, kConfigFileName, text, error);
  if (failure != LoadFailure::kNone) return failure;
  // A parse failure is reported as kRead, as a failed read of the file would be; error and line
  // tell what went wrong.
  if (!ParseConfig(text, fieldCount, config, error, line)) return LoadFailure::kRead;
  return LoadFailure::kNone;
}

bool WriteConfigFile(Dos& dos, const ProgramConfig& config, int& error) {
  error = 0;
  const std::string text = FormatConfig(config);
  // A file that would not load again (a number beyond 16 bits) would stop every
  // later start: the old file stays and the reader's error is reported instead.
  ProgramConfig check;
  // The parsed result is thrown away; only success counts. A pageWidth of 70000, for example, ends
  // here with the old file still in place.
  if (!ParseConfig(text, kAllConfigFields, check, error)) return false;
  return SaveWholeFile(dos, kConfigFileName, text, error);
}

}  // namespace vd
