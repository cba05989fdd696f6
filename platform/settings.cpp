/*
 * Turns the text of VERDANO.INI into a PlatformSettings value, starting from the defaults and
 * letting each entry overwrite its own part. LoadPlatformSettings reads the file and passes its
 * text to ParsePlatformSettings, which cuts it into lines and gives them one at a time to a
 * Parser. Parser::Line recognises the entry and hands its value to the handler for that kind,
 * which writes into the parser's settings or records an error. The first failing line ends the
 * parse and the half-filled settings are dropped, so a caller gets either complete settings or an
 * error text.
 */
#include "platform/settings.h"

#include <map>
#include <vector>

#include "platform/dos_errors.h"

namespace vd {
namespace {

constexpr size_t kMaxPasswordKey = 8;

// The result is a view into the caller's text and must not outlive it.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Splits a command at blanks; double quotes group words with blanks in them.
std::optional<std::vector<std::string>> SplitCommand(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (char c : text) {
    // A quote switches grouping and is not kept. Setting inWord here lets "" stand for an empty
    // word, and a"b c"d becomes the one word ab cd.
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  // An open quote gives nullopt, which callers can tell from an empty list, the result for text
  // without words.
  if (quoted) return std::nullopt;
  if (inWord) words.push_back(word);
  return words;
}

// State of one parse. A handler returns false only by way of Fail, so `error` is filled whenever
// Line returns false.
struct Parser {
  PlatformSettings settings;
  std::map<std::string, int> seen;  // entry name -> line
  std::string error;

  // Returns false in every case, so that a handler can report and leave in one return statement.
  bool Fail(int line, const std::string& what) {
    error = "VERDANO.INI line " + std::to_string(line) + ": " + what;
    return false;
  }

  // Line has already limited the letter to A to Z. Drive C may be pointed elsewhere but not
  // removed.
  bool Drive(int line, char letter, std::string_view value) {
    if (value.empty()) {
      if (letter == 'C') return Fail(line, "drive C: cannot be removed");
      settings.drives.Remove(letter);
      return true;
    }
    if (value.front() != '/')
      return Fail(line, std::string("drive ") + letter + ": needs an absolute host directory");
    // Trailing slashes go, so "/mnt/a//" is stored as "/mnt/a"; the size test keeps the root
    // directory "/" itself.
    std::string dir(value);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    settings.drives.Set(letter, dir);
    return true;
  }

  // Called only for names to which PortNumber gives a nonzero number, so `port` needs no check
  // here.
  bool Device(int line, const std::string& name, std::string_view value) {
    const int port = PortNumber(name);
    if (value.empty()) {
      settings.devices.Set(port, DeviceTarget{});
      return true;
    }
    // The bar itself is cut off before splitting: "| lp -d office" gives the words lp, -d and
    // office.
    if (value.front() == '|') {
      const auto words = SplitCommand(value.substr(1));
      if (!words) return Fail(line, name + " spooler command has an unterminated quote");
      if (words->empty()) return Fail(line, name + " spooler command is missing after '|'");
      settings.devices.Set(port, DeviceTarget::Spooler(*words));
      return true;
    }
    if (value.front() != '/')
      return Fail(line, name + " needs a device path starting with '/' or '|' and a command");
    settings.devices.Set(port, DeviceTarget::Path(std::string(value)));
    return true;
  }

  bool Encoding(int line, const std::string& name, int output, std::string_view value) {
    // Compared in upper case, so "utf-8" is accepted as well.
    const std::string upper = DosUpper(value);
    if (upper == "CP437") {
      settings.devices.SetEncoding(output, TextEncoding::kCp437);
    } else if (upper == "UTF-8" || upper == "UTF8") {
      settings.devices.SetEncoding(output, TextEncoding::kUtf8);
    } else {
      return Fail(line, name + " must be CP437 or UTF-8");
    }
    return true;
  }

  // Checked as a font when a PDF is written: a missing font must not stop a start.
  bool PdfFont(int line, std::string_view value) {
    if (!value.empty() && value.front() != '/')
      return Fail(line, "PDF.Font needs an absolute path of a TrueType font file");
    settings.pdfFont = std::string(value);
    return true;
  }

  bool Key(int line, std::string_view value) {
    if (value.empty()) return Fail(line, "PasswordKey must not be empty");
    if (value.size() > kMaxPasswordKey)
      return Fail(line, "PasswordKey must be at most 8 characters");
    for (char c : value) {
      const auto u = static_cast<unsigned char>(c);
      // Bytes above 126 are refused, so in an accepted key the byte count tested above is also the
      // character count.
      if (u < 32 || u > 126) return Fail(line, "PasswordKey must be printable characters");
    }
    settings.passwordKey = std::string(value);
    return true;
  }

  // Handles one line without its line end. Blank lines and comments leave before the control
  // character check, so a comment may hold such characters.
  bool Line(int line, std::string_view text) {
    text = Trim(text);
    if (text.empty() || text.front() == ';') return true;
    // The cast matters where char is signed: bytes from 128 up, as in a UTF-8 path, would compare
    // as negative and be refused.
    for (char c : text)
      if (static_cast<unsigned char>(c) < 32 && c != '\t')
        return Fail(line, "control character in the line");
    // Only the first '=' separates; later ones belong to the value, as in "LPT1 = | lp -o a=b".
    const size_t eq = text.find('=');
    if (eq == text.npos) return Fail(line, "missing '=' in \"" + std::string(text) + "\"");
    const std::string name = DosUpper(Trim(text.substr(0, eq)));
    const std::string_view value = Trim(text.substr(eq + 1));
    if (name.empty()) return Fail(line, "missing name before '='");

    // Two characters ending in a colon count as a drive even when the first is no letter, so "1:"
    // is reported as a bad drive letter and not as an unknown entry.
    const bool isDrive = name.size() == 2 && name[1] == ':';
    if (isDrive && (name[0] < 'A' || name[0] > 'Z'))
      return Fail(line, "bad drive letter \"" + name + "\"");
    const bool isDevice = PortNumber(name) != 0;
    constexpr std::string_view kEncodingSuffix = ".ENCODING";
    // For "LPT1.ENCODING" the part before the suffix, "LPT1", is looked up; 0 means that the entry
    // is not an encoding.
    const int encodingOutput =
        name.ends_with(kEncodingSuffix)
            ? OutputNumber(std::string_view(name).substr(0, name.size() - kEncodingSuffix.size()))
            : 0;
    if (!isDrive && !isDevice && encodingOutput == 0 && name != "PASSWORDKEY" && name != "PDF.FONT")
      return Fail(line, "unknown entry \"" + name + "\"");
    // The name is in upper case by now, so "lpt1" and "LPT1" are duplicates. emplace leaves an
    // existing entry alone, which is why it->second is still the first line number.
    auto [it, fresh] = seen.emplace(name, line);
    if (!fresh)
      return Fail(line,
                  name + " is given twice (first on line " + std::to_string(it->second) + ")");
    if (isDrive) return Drive(line, name[0], value);
    if (isDevice) return Device(line, name, value);
    if (encodingOutput != 0) return Encoding(line, name, encodingOutput, value);
    if (name == "PDF.FONT") return PdfFont(line, value);
    // Only PASSWORDKEY can reach this point, since unknown names were refused above.
    return Key(line, value);
  }
};

}  // namespace

PlatformSettings PlatformSettings::Defaults(const std::string& startDirectory) {
  return PlatformSettings{
      DriveMap::Default(startDirectory), DeviceMap::Default(), kDefaultPasswordKey, {}};
}

SettingsResult ParsePlatformSettings(std::string_view text, const std::string& startDirectory) {
  Parser parser{PlatformSettings::Defaults(startDirectory), {}, {}};
  int line = 0;
  while (!text.empty() || line == 0) {
    ++line;
    // CR LF, a lone CR or a lone LF ends a line alike.
    const size_t end = text.find_first_of("\r\n");
    std::string_view current = text.substr(0, end);
    // A file ending with an end-of-file mark (26) is still whole.
    if (end == text.npos && current == "\x1A") current = {};
    if (!parser.Line(line, current)) return {std::nullopt, parser.error};
    if (end == text.npos) break;
    // CR LF is removed as one line end; taken as two, it would add a blank line and put the line
    // numbers in messages out of step.
    text.remove_prefix(end + (text.substr(end, 2) == "\r\n" ? 2 : 1));
  }
  return {std::move(parser.settings), {}};
}

SettingsResult LoadPlatformSettings(const std::string& startDirectory) {
  // The file is looked up through the default drive map, because its own drive entries are not
  // known until it has been parsed.
  Dos dos(DriveMap::Default(startDirectory));
  const std::optional<std::string> text = dos.ReadWholeFile("C:\\VERDANO.INI");
  if (!text) {
    // Only a file that is not found means defaults. Any other failure is reported, so that
    // existing settings are not silently ignored.
    if (dos.LastDosError() == errnum::kFileNotFound)
      return {PlatformSettings::Defaults(startDirectory), {}};
    return {std::nullopt,
            "VERDANO.INI cannot be read (error " + std::to_string(dos.LastDosError()) + ")"};
  }
  return ParsePlatformSettings(*text, startDirectory);
}

}  // namespace vd
