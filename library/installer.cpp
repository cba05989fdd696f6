#include "library/installer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

#include "common/comvars.h"
#include "common/kindnames.h"
#include "common/menufile.h"
#include "common/version.h"
#include "library/migrate.h"
#include "library/preview.h"
#include "platform/dos.h"
#include "platform/hostfile.h"
#include "platform/settings.h"
#include "toolkit/fastfile.h"
#include "toolkit/strrest.h"

namespace vd {

const char kInstallerUsage[] =
    "usage: verdano-install [--mono] [--floppy] [--force] [--documents FOLDER]... DIR\n"
    "Sets up DIR for Verdano: VERDANO.CFG, VERDANO.INI, the menu files and the\n"
    "sample library. Run verdano in DIR afterwards.\n"
    "  --mono    the monochrome display (default: colour when the terminal shows it)\n"
    "  --floppy  the two-floppy layout: data files on B:, help and hint files on A:\n"
    "  --force   replace files that exist already (VERDANO.CFG keeps the print\n"
    "            options saved as defaults: it is never replaced without this;\n"
    "            VERDANO.INI keeps its PasswordKey, which the documents need)\n"
    "  --documents FOLDER  a folder of saved documents besides DIR: documents of a\n"
    "            kind whose questions changed are brought to the new questions\n"
    "  --version the release\n";

ProgramConfig InstalledConfig(bool floppy, int displayType) {
  ProgramConfig config;
  config.installType = floppy ? 2 : 1;
  config.displayType = displayType;
  if (!floppy) {
    config.dataPath = std::string("C:\\") + kLibraryFolder + "\\";
    config.helpPath = config.dataPath;
  }
  PrintSettings& p = config.print;
  p.leftMargin = 8;
  p.rightMargin = 72;
  p.topMargin = 3;
  p.bottomMargin = 3;
  p.pageWidth = 80;
  p.pageLength = 66;
  p.copies = 1;
  p.paperFeed = "C";
  p.outputPort = kDiskOutput;
  // 9600 baud, 8 data bits, 1 stop bit, no parity.
  p.baudIndex = 8;
  p.dataBitsCode = 2;
  p.stopBits = 1;
  p.parityIndex = 3;
  return config;
}

std::string InstalledSettingsText(bool floppy, const std::string& dir,
                                  std::string_view passwordKey) {
  std::string text =
      "; VERDANO.INI: the platform settings of this Verdano directory. One\r\n"
      "; NAME = VALUE a line; lines starting with \";\" are comments.\r\n"
      ";\r\n"
      "; Drives: a letter and a colon, then an absolute host directory. C: is this\r\n"
      "; directory; no other drive exists unless it is mapped here, and an empty\r\n"
      "; value removes one. Map only what the office's documents and data use.\r\n";
  if (floppy) {
    text += "; The two floppy drives: help and hint files on A:, data files on B:.\r\n";
    text += "A: = " + dir + "/" + kFloppyAFolder + "\r\n";
    text += "B: = " + dir + "/" + kFloppyBFolder + "\r\n";
  }
  text +=
      "; A folder the office shares, for instance:  D: = /srv/shared\r\n"
      ";\r\n"
      "; Output ports LPT1 to LPT3, COM1 and COM2: \"| command args\" feeds a print\r\n"
      "; spooler on its standard input (run without a shell), \"/path\" writes to a\r\n"
      "; device or a plain file, an empty value makes the port unavailable\r\n"
      "; (\"Printer not ready. Device unavailable\", as is a command that is missing).\r\n"
      ";   LPT1 = | lp              the default printer of CUPS (package cups-client)\r\n"
      ";   LPT1 = | lp -d office    the CUPS printer named office\r\n"
      ";   LPT2 = /dev/usb/lp0      a printer device (the user in the group lp)\r\n"
      ";   COM1 = /dev/ttyS0        a serial printer, at the print options' speed and\r\n"
      ";                            parity (the user in the group dialout)\r\n"
      ";   LPT3 = /home/me/out.prn  a plain file, created when missing\r\n"
      "; Check a printer from the shell first: \"lpstat -p -d\" lists the CUPS\r\n"
      "; printers and the default, \"echo test | lp\" prints a line through CUPS,\r\n"
      "; \"echo test > /dev/usb/lp0\" writes one to a device.\r\n"
      "LPT1 = | lp\r\n"
      "LPT2 =\r\n"
      "LPT3 =\r\n"
      "COM1 =\r\n"
      "COM2 =\r\n"
      ";\r\n"
      "; Text encoding of each output, CP437 or UTF-8: UTF-8 turns accented letters\r\n"
      "; and line-drawing characters into what editors and spoolers show; CP437\r\n"
      "; keeps the bytes as made, for printers that take them. The default follows\r\n"
      "; the output: UTF-8 for DISK and a spooler command, CP437 for a device, a\r\n"
      "; plain file or an unavailable port.\r\n"
      ";LPT1.Encoding = UTF-8\r\n"
      ";LPT2.Encoding = CP437\r\n"
      ";LPT3.Encoding = CP437\r\n"
      ";COM1.Encoding = CP437\r\n"
      ";COM2.Encoding = CP437\r\n"
      ";DISK.Encoding = UTF-8\r\n"
      ";\r\n"
      "; A disk file name ending in .PDF writes the document as a PDF, set in this\r\n"
      "; TrueType font; empty: DejaVu Sans Mono, which the package fonts-dejavu-core\r\n"
      "; puts at /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf.\r\n"
      ";PDF.Font =\r\n"
      ";\r\n"
      "; The key that scrambles document passwords, 1 to 8 printable characters.\r\n"
      "; Documents open only with the key they were saved with.\r\n"
      "PasswordKey = ";
  text += passwordKey;
  text += "\r\n";
  return text;
}

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;
// Existing files named before the rest are counted.
constexpr int kExistingShown = 5;

struct InstallFile {
  std::string path;  // relative to DIR
  std::string data;
};

// The menu files and the nine files of every kind they list, where the
// layout puts them; nullopt with the message when the library is incomplete.
std::optional<std::vector<InstallFile>> LibraryFiles(const std::string& libraryDir, bool floppy,
                                                     std::string& err) {
  std::vector<InstallFile> files;
  const auto read = [&](const std::string& name) {
    int error = 0;
    std::optional<std::string> data = ReadHostFile(libraryDir + "/" + name, error);
    if (!data) {
      err += "The library file " + libraryDir + "/" + name + " cannot be read. " +
             ToolErrorText(error) + "\n";
    }
    return data;
  };
  for (int n = 0; n <= kMaxCategories; ++n) {
    const std::string name = MenuFileName(n);
    std::optional<std::string> menu = read(name);
    if (!menu) return std::nullopt;
    if (n > 0) {
      const MenuFile parsed =
          ParseMenuFile(SplitLines(*menu), kDocumentEntryLines, kMaxDocumentEntries);
      for (int e = 1; e <= parsed.entries; ++e) {
        const std::string base = TrimBlanks(parsed.Line(e, kEntryBaseNameLine));
        if (base.empty()) continue;  // a separator
        for (size_t k = 0; k < kKindFileSuffixes.size(); ++k) {
          const std::string file = KindFileName(base, k);
          std::optional<std::string> data = read(file);
          if (!data) return std::nullopt;
          const std::string folder = !floppy               ? kLibraryFolder
                                     : k >= kKindDataFiles ? kFloppyAFolder
                                                           : kFloppyBFolder;
          files.push_back({folder + "/" + file, std::move(*data)});
        }
        // The names file, beside the data files; a kind built without one has none.
        int error = 0;
        if (std::optional<std::string> names =
                ReadHostFile(libraryDir + "/" + base + kNamesSuffix, error)) {
          files.push_back({(floppy ? kFloppyBFolder : kLibraryFolder) + ("/" + base) + kNamesSuffix,
                           std::move(*names)});
        } else if (error != errnum::kFileNotFound) {
          err += "The library file " + libraryDir + "/" + base + kNamesSuffix +
                 " cannot be read. " + ToolErrorText(error) + "\n";
          return std::nullopt;
        }
      }
    }
    files.push_back({name, std::move(*menu)});
  }
  return files;
}

// A word as a shell takes it whole: quoted when it holds anything but plain characters.
std::string ShellWord(const std::string& word) {
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("/._-+~,:@%", c) != nullptr;
  });
  if (plain) return word;
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string JoinHost(const std::string& dir, const std::string& name) {
  return !dir.empty() && dir.back() == '/' ? dir + name : dir + "/" + name;
}

// Where an installed file or folder goes: an entry of the same name in any
// case is the one the programs would find (Dos matches names so), so it is
// taken as existing and replaced in place rather than shadowed by a second.
std::string InstallHostPath(Dos& office, const std::string& dir, const std::string& path) {
  std::string dosName = path;
  std::replace(dosName.begin(), dosName.end(), '/', '\\');
  const std::optional<std::string> found = office.HostPath(dosName);
  return found ? *found : JoinHost(dir, path);
}

// The key of a VERDANO.INI that does not parse as a whole (a reinstallation is
// what mends its other lines): its PasswordKey lines alone, the others left
// empty so that a problem keeps its line number.
SettingsResult PasswordKeyLines(std::string_view text, const std::string& dir) {
  std::string kept;
  const auto keep = [&](std::string_view line) {
    const size_t eq = line.find('=');
    std::string name(line.substr(0, eq == std::string_view::npos ? 0 : eq));
    std::erase_if(name, [](char c) { return c == ' ' || c == '\t'; });
    if (DosUpper(name) == "PASSWORDKEY") kept += line;
    kept += '\n';
  };
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    keep(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) keep(text.substr(start));
  return ParsePlatformSettings(kept, dir);
}

}  // namespace

int RunInstaller(const std::vector<std::string>& args, const InstallerContext& context,
                 std::string& out, std::string& err) {
  bool mono = false, floppy = false, force = false, documentsNext = false;
  std::string dir;
  std::vector<std::string> documentFolders;
  for (const std::string& a : args) {
    if (a == "--help") {
      out += kInstallerUsage;
      return kDone;
    }
    if (a == "--version") {
      out += "verdano-install " + std::string(kVerdanoVersion) + "\n";
      return kDone;
    }
    if (a == "--mono") {
      mono = true;
    } else if (a == "--floppy") {
      floppy = true;
    } else if (a == "--force") {
      force = true;
    } else if (a == "--documents") {
      documentsNext = true;
    } else if (documentsNext && !a.empty() && a[0] != '-') {
      documentFolders.push_back(a[0] == '/' ? a : JoinHost(context.currentDirectory, a));
      documentsNext = false;
    } else if (!a.empty() && a[0] != '-' && dir.empty()) {
      dir = a;
    } else {
      err += kInstallerUsage;
      return kUsage;
    }
  }
  if (dir.empty() || documentsNext) {
    err += kInstallerUsage;
    return kUsage;
  }
  if (dir[0] != '/') dir = JoinHost(context.currentDirectory, dir);
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();

  // The floppy drives' folders are written into VERDANO.INI, a line each: a
  // name the file cannot give back (one with a line end) would add lines to
  // it or map another folder.
  if (floppy) {
    const SettingsResult mapped = ParsePlatformSettings(InstalledSettingsText(true, dir), dir);
    if (!mapped.settings || mapped.settings->drives.HostRoot('A') != dir + "/" + kFloppyAFolder ||
        mapped.settings->drives.HostRoot('B') != dir + "/" + kFloppyBFolder) {
      err += "The folder name " + dir +
             " cannot be written into VERDANO.INI (a line end in it would add lines to the "
             "file); nothing was written.\n";
      return kFailed;
    }
  }
  std::optional<std::vector<InstallFile>> files = LibraryFiles(context.libraryDir, floppy, err);
  if (!files) return kFailed;
  const int displayType = mono || !context.terminalShowsColour ? -1 : 1;
  // The key and drives the documents were saved with, before VERDANO.INI is
  // replaced: the office's own key stays, or none of its documents would open.
  DriveMap drives;
  drives.Set('C', dir);
  Dos office(drives);
  SettingsResult before = LoadPlatformSettings(dir);
  std::string key = kDefaultPasswordKey;
  if (before.settings) {
    key = before.settings->passwordKey;
  } else if (const std::string iniPath = InstallHostPath(office, dir, "VERDANO.INI");
             force && HostPathExists(iniPath)) {  // without --force it stays and is refused below
    int error = 0;
    const std::optional<std::string> ini = ReadHostFile(iniPath, error);
    const SettingsResult keyLines =
        ini ? PasswordKeyLines(*ini, dir) : SettingsResult{std::nullopt, before.error};
    if (!keyLines.settings) {
      err += keyLines.error +
             "; it holds the key the office's documents were saved with, so nothing was "
             "written: put that line right first\n";
      return kFailed;
    }
    key = keyLines.settings->passwordKey;
  }
  files->push_back({"VERDANO.INI", InstalledSettingsText(floppy, dir, key)});
  // Last: without it the main program refuses to start, so an installation cut
  // short is never taken for a finished one.
  files->push_back(
      {std::string(kConfigFileName), FormatConfig(InstalledConfig(floppy, displayType))});

  if (!force) {
    std::string existing;
    int count = 0;
    // The configuration first: it holds what a user saved.
    for (auto f = files->rbegin(); f != files->rend(); ++f) {
      const std::string path = InstallHostPath(office, dir, f->path);
      if (!HostPathExists(path)) continue;
      if (++count <= kExistingShown) existing += "  " + path + "\n";
    }
    if (count > kExistingShown) {
      existing += "  and " + std::to_string(count - kExistingShown) + " more\n";
    }
    if (count > 0) {
      err += "These files exist already; nothing was written (--force replaces them):\n" + existing;
      return kFailed;
    }
  }
  // The documents already here keep their answers by name: the names files
  // keep the lists installed before, and a name given another type is refused.
  bool namelessKind = false;
  for (InstallFile& f : *files) {
    if (!f.path.ends_with(std::string(".") + kNamesSuffix)) continue;
    const std::string path = InstallHostPath(office, dir, f.path);
    int error = 0;
    const std::optional<std::string> old = ReadHostFile(path, error);
    if (!old) {
      namelessKind |= HostPathExists(path.substr(0, path.size() - 3) + "2");
      continue;
    }
    std::string problem;
    std::optional<KindNames> installed = ParseKindNames(*old, problem);
    std::optional<KindNames> fresh = ParseKindNames(f.data, problem);
    if (!installed || !fresh) continue;
    std::string reused;
    switch (KeepInstalledLists(*installed, *fresh, reused)) {
      case KeptLists::kTypeChanged:
        err += "The library asks question \"" + reused + "\" of " + f.path +
               " with another type than the installed kind; nothing was written\n";
        return kFailed;
      case KeptLists::kFingerprintClash:
        err += "The library's questions of " + f.path +
               " have the fingerprint of another list of the installed kind, so its documents "
               "would be read as the wrong list's; nothing was written\n";
        return kFailed;
      case KeptLists::kKept:
        break;
    }
    f.data = FormatKindNames(*fresh);
  }
  std::vector<std::string> folders = {dir};
  if (floppy) {
    folders.push_back(InstallHostPath(office, dir, kFloppyAFolder));
    folders.push_back(InstallHostPath(office, dir, kFloppyBFolder));
  } else {
    folders.push_back(InstallHostPath(office, dir, kLibraryFolder));
  }
  for (const std::string& folder : folders) {
    int error = 0;
    if (!MakeHostDirectory(folder, error)) {
      err += "Unable to create " + folder + ". " + ToolErrorText(error) + "\n";
      return kFailed;
    }
  }
  // One commit: a kind's new question texts beside its old conditions, types
  // or names would put the answers typed into it under other questions.
  std::vector<HostFileWrite> writes;
  for (const InstallFile& f : *files)
    writes.push_back({InstallHostPath(office, dir, f.path), f.data});
  size_t failedAt = 0;
  int error = 0;
  if (!WriteHostFilesAtomic(writes, failedAt, error)) {
    err += "Unable to write " + writes[failedAt].path + ". " + ToolErrorText(error) + "\n";
    return kFailed;
  }
  if (key != kDefaultPasswordKey) {
    out += "VERDANO.INI keeps the PasswordKey its documents were saved with\n";
  }
  if (namelessKind) {
    out +=
        "warning: a kind installed before had no names file; its documents are left as "
        "they are\n";
  }
  SettingsResult after = before.settings ? std::move(before) : LoadPlatformSettings(dir);
  bool documentsLeft = false;
  if (after.settings) {
    documentFolders.insert(documentFolders.begin(), dir);
    documentsLeft = MigrateHostPaths(after.settings->drives, documentFolders,
                                     after.settings->passwordKey, out, err) != 0;
  }
  out += "Verdano is set up in " + dir + (floppy ? " for two floppy drives" : "") +
         ". Start it there with: cd " + ShellWord(dir) + " && " +
         ShellWord(context.verdanoCommand) + "\n";
  // The installation is done, but a script must not take documents left on
  // the old questions for a finished upgrade.
  if (!documentsLeft) return kDone;
  err += kDocumentsLeftText;
  return kFailed;
}

}  // namespace vd
