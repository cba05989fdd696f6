/*
 * Runs the library tool's commands, from a list of arguments to an exit status. RunLibraryToolIn
 * is the outer layer: it loads the platform settings, handles migrate itself, prepares build's
 * folders and then calls RunLibraryTool, which checks the arguments and passes them to the helper
 * for the command. Files are reached through a DocumentFileAccess, here a ToolFileAccess that has
 * to know which names are host paths before the command runs. Messages gather in `err`, while
 * results go to `out`. After a successful build the outer layer goes on to the saved documents.
 */
#include "library/libtool.h"

#include <optional>

#include <set>

#include "common/config.h"
#include "common/errors.h"
#include "common/kindnames.h"
#include "common/menufile.h"
#include "common/segcode.h"
#include "common/version.h"
#include "document/docdata.h"
#include "document/layout.h"
#include "document/printrun.h"
#include "library/compiler.h"
#include "library/dump.h"
#include "library/migrate.h"
#include "library/pathscripts.h"
#include "library/preview.h"
#include "library/scripttest.h"
#include "platform/dos.h"
#include "platform/hostfile.h"
#include "platform/pdf.h"
#include "platform/settings.h"
#include "toolkit/fastfile.h"

namespace vd {

// Goes to `out` when asked for with --help and to `err` through Usage when a command line cannot
// be taken. Backslashes are doubled for C++: `\\s` prints as `\s`, and four in a row print as the
// two that stand for one backslash in plain segment text.
const char kLibraryToolUsage[] =
    "usage: verdano-lib build [--strict] LIBRARY.yaml OUTDIR [--documents FOLDER]...\n"
    "       verdano-lib check [--strict] LIBRARY.yaml\n"
    "       verdano-lib dump DATADIR BASE\n"
    "       verdano-lib encode PLAIN OUT\n"
    "       verdano-lib decode IN\n"
    "       verdano-lib render [--print --cfg FILE [--disk-format 1|2] [--pdf OUT]] DOCUMENT\n"
    "       verdano-lib test [--update] [--no-path-check] [--strict] SOURCE ANSWERS.yaml "
    "EXPECTED...\n"
    "       verdano-lib paths SOURCE OUTDIR\n"
    "       verdano-lib migrate [FOLDER|DOCUMENT]...\n"
    "Plain segment text writes a soft line end as \\s and a backslash as \\\\.\n"
    "verdano-lib COMMAND --help describes one command; --strict makes build, check\n"
    "and test fail on warnings too; --version shows the release.\n";

namespace {

// kFailed is for a command that was understood but did not succeed, kUsage for a command line that
// could not be taken. RunLibraryToolIn compares with kDone to decide whether a build goes on to
// the saved documents.
constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

int Usage(std::string& err) {
  err += kLibraryToolUsage;
  return kUsage;
}

// The whole input file, or nullopt with the message added to err.
std::optional<std::string> ReadInput(DocumentFileAccess& files, const std::string& name,
                                     std::string& err) {
  int error = 0;
  std::optional<std::string> data = files.ReadFile(name, error);
  if (!data) err += "Unable to read " + name + ". " + ToolErrorText(error) + "\n";
  return data;
}

// Works in two steps: PlainToSegmentText parses the plain text and EncodeSegmentText codes the
// result. The output is created after the parse has succeeded, so a faulty input ends with its
// line number and leaves `outName` alone.
int Encode(DocumentFileAccess& files, const std::string& plainName, const std::string& outName,
           std::string& err) {
  const std::optional<std::string> plain = ReadInput(files, plainName, err);
  if (!plain) return kFailed;
  std::string text;
  int line = 0;
  std::string fault;
  if (!PlainToSegmentText(*plain, text, line, &fault)) {
    err += plainName + ", line " + std::to_string(line) + ": " + fault + "\n";
    return kFailed;
  }
  int error = 0;
  std::unique_ptr<OutputSink> out = files.CreateFile(outName, error);
  if (!out) {
    err += "Unable to open output file. " + ToolErrorText(error) + "\n";
    return kFailed;
  }
  // Close has to be checked as well as Write: HostFileSink merely gathers bytes in Write and puts
  // them on disk in Close, so a full disk shows up there.
  if (!out->Write(EncodeSegmentText(text)) || !out->Close()) {
    err += "Error writing data. " + ToolErrorText(out->Error()) + "\n";
    return kFailed;
  }
  return kDone;
}

// The message of a failed write to the tool's output.
int OutputFailed(const OutputSink& out, std::string& err) {
  err += "Error writing data. " + ToolErrorText(out.Error()) + "\n";
  return kFailed;
}

// Text decoded before a premature end is still written, and the complaint about the input follows
// it, so the readable part is not lost. A failed write returns first and hides that complaint.
int Decode(DocumentFileAccess& files, const std::string& name, OutputSink& out, std::string& err) {
  const std::optional<std::string> data = ReadInput(files, name, err);
  if (!data) return kFailed;
  std::string text;
  const bool whole = DecodeSegmentText(*data, text);
  if (!out.Write(SegmentTextToPlain(text)) || !out.Close()) return OutputFailed(out, err);
  if (!whole) {
    err += name + ": the file ends inside a literal byte\n";
    return kFailed;
  }
  return kDone;
}

// What the render command line asked for. RunLibraryTool lets it through when `print` and `cfg`
// are given together or not at all, and refuses a disk format or `pdf` without `print`; Render
// relies on that and does not check again.
struct RenderOptions {
  std::string document;
  bool print = false;
  std::string cfg;
  int diskFormat = 1;
  // Tells an explicit `--disk-format 1` from the default 1, so that the option without --print is
  // refused whichever value it has.
  bool diskFormatGiven = false;
  std::string pdf;  // the PDF file to write, empty for the text on `out`
};

// The output goes to `out` as it is made; after a failure `out` keeps what was made.
int Render(DocumentFileAccess& files, const RenderOptions& options, std::string_view key,
           const std::string& pdfFont, OutputSink& out, std::string& err) {
  // The preview layout stands unless --print replaces it below.
  LayoutSettings settings = PreviewLayout();
  std::unique_ptr<OutputSink> pdf;
  if (options.print) {
    int error = 0;
    const std::optional<std::string> cfg = files.ReadFile(options.cfg, error);
    if (!cfg) {
      err +=
          "Unable to access configuration file " + options.cfg + ". " + ToolErrorText(error) + "\n";
      return kFailed;
    }
    ProgramConfig config;
    if (!ParseConfig(*cfg, kAllConfigFields, config, error)) {
      err +=
          "Unable to read configuration file " + options.cfg + ". " + ToolErrorText(error) + "\n";
      return kFailed;
    }
    // As a print run to DISK writes it.
    config.print.outputPort = kDiskOutput;
    config.print.diskFormat = options.diskFormat;
    // Settings out of range (a top margin of 32767) would make runaway output.
    if (const std::optional<PrintSettingsFault> fault = ValidatePrintSettings(config.print)) {
      err += fault->message + "\n";
      return kFailed;
    }
    // Taken after the port and disk format have been overridden and the settings checked, so the
    // layout follows the command line's disk format and not the one stored in the configuration
    // file.
    settings = PrintLayout(config.print);
    if (!options.pdf.empty()) {
      std::string problem;
      const std::optional<std::string> font = FindPdfFont(pdfFont, problem);
      if (!font) {
        err += "Unable to write a PDF file. " + problem + "\n";
        return kFailed;
      }
      // `pdf` stays null without --pdf, and the last statement then falls back on `out`. The page
      // size comes from the same configuration as the layout, so both describe one page.
      pdf = std::make_unique<PdfSink>(files, options.pdf, config.print.pageLength,
                                      config.print.pageWidth, *font);
    }
  }
  return RenderSavedDocument(files, options.document, key, settings, pdf ? *pdf : out, err)
             ? kDone
             : kFailed;
}

const char kBuildHelp[] =
    "usage: verdano-lib build [--strict] LIBRARY.yaml OUTDIR [--documents FOLDER]...\n"
    "Compiles a library: writes GROUP0.MNU to GROUP4.MNU and the nine data files of\n"
    "every kind (BASE.1 to BASE.5, BASE.HLP, BASE.HLX, BASE.HNT, BASE.HNX) into\n"
    "OUTDIR, creating it, with each kind's names file BASE.NAM. Nothing is written\n"
    "when an error is found; warnings of the path check are shown and do not stop\n"
    "the build (with --strict they do). Where a kind's questions changed, the saved documents of "
    "it in each\n"
    "FOLDER (and in OUTDIR when it holds VERDANO.CFG) are brought to the new\n"
    "questions as migrate does; a question name given another type stops the build.\n"
    "Into an office (OUTDIR holds VERDANO.CFG) the menus go into OUTDIR and the\n"
    "kinds' files where its DataPath and HelpPath point, through its VERDANO.INI\n"
    "(without them, on B: and A: for two floppy drives).\n";
const char kCheckHelp[] =
    "usage: verdano-lib check [--strict] LIBRARY.yaml\n"
    "Runs every check of build, the path check included, and writes nothing.\n"
    "--strict: a warning fails the check too (exit status 1).\n";
const char kDumpHelp[] =
    "usage: verdano-lib dump DATADIR BASE\n"
    "Shows the kind whose data files are DATADIR/BASE.1 and so on as a document\n"
    "source on standard output; a menu file GROUP1.MNU to GROUP4.MNU in DATADIR\n"
    "that lists the kind gives its title, description and file specification, and\n"
    "its names file DATADIR/BASE.NAM the questions' names (else q1, q2, ...).\n";
const char kEncodeHelp[] =
    "usage: verdano-lib encode PLAIN OUT\n"
    "Codes a plain segment text into a segment text file.\n";
const char kDecodeHelp[] =
    "usage: verdano-lib decode IN\n"
    "Shows a segment text file as plain text on standard output.\n";
const char kRenderHelp[] =
    "usage: verdano-lib render [--print --cfg FILE [--disk-format 1|2] [--pdf OUT]] DOCUMENT\n"
    "Shows a saved document as the document program prepares it; with --print as a\n"
    "print run to DISK writes it with the print settings of configuration FILE.\n"
    "--pdf writes those pages to the file OUT as a PDF instead, as a disk file name\n"
    "ending in .PDF does in the document program.\n";

// RunLibraryToolIn prints this itself, since it handles migrate before RunLibraryTool is called;
// CommandHelp knows it too, for callers that go straight to RunLibraryTool.
const char kMigrateHelp[] =
    "usage: verdano-lib migrate [FOLDER|DOCUMENT]...\n"
    "Brings the saved documents in each FOLDER (default: the current directory), or\n"
    "the DOCUMENT named, to the questions their kind asks now, moving answers by\n"
    "question name; the answers of removed questions are kept beside the document\n"
    "in a file whose name ends in #. Run it in the Verdano directory, whose\n"
    "VERDANO.INI maps the drives the documents name.\n";

const char kPathsHelp[] =
    "usage: verdano-lib paths SOURCE OUTDIR\n"
    "Writes into OUTDIR a small set of answer scripts BASE-n.answers.yaml, each a\n"
    "real path the interview accepts, that together ask every question that can be\n"
    "asked and print every segment that can print, with the document of each as\n"
    "BASE-n.expected.txt for verdano-lib test; names what no path can reach.\n"
    "Writes nothing when any of those files exists already.\n";

const char kTestHelp[] =
    "usage: verdano-lib test [--update] [--no-path-check] [--strict] SOURCE ANSWERS.yaml "
    "EXPECTED...\n"
    "Runs the interview of the document source SOURCE with the answers of\n"
    "ANSWERS.yaml, prepares the document as the preview shows it and compares it\n"
    "with the text file EXPECTED, showing the lines that differ. --update writes\n"
    "EXPECTED instead. The path check of the whole kind runs first and shows its\n"
    "findings; --no-path-check leaves it out when only this path matters.\n"
    "--strict: a warning fails the test too. More ANSWERS.yaml EXPECTED pairs\n"
    "test more paths; a passing run says which segments and questions no script\n"
    "printed or asked (verdano-lib paths writes scripts for every one).\n"
    "The answers file:\n"
    "  about: what the answers test      (optional)\n"
    "  reuse:                            (optional) start from another document:\n"
    "    source: will.yaml               its kind and its answers file, relative\n"
    "    answers: WILL-1.answers.yaml    to this file\n"
    "  answers:                          question name: the answer as typed\n"
    "    married: yes                    yes/no questions: yes or no\n"
    "    children: 2                     numbers and dates as typed\n"
    "    name: |                         text, one line of the editor a line\n"
    "      Mary Smith\n"
    "A question asked without an answer and an answer the interview refuses are\n"
    "errors (one with a reused answer takes it as it stands); answers to questions\n"
    "never asked are warnings.\n";

// An empty folder adds no slash, so the name stays relative instead of moving to the root: "" and
// "X" give "X", while "a" and "a/" both give "a/X".
std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// The reader holds a reference to `files` and must not be used after `files` is gone; Build hands
// it to CompileLibrary for one call. `reason` is set on failure and left untouched on success.
SourceFileReader SourceReader(DocumentFileAccess& files) {
  return [&files](const std::string& path, std::string& reason) {
    int error = 0;
    std::optional<std::string> data = files.ReadFile(path, error);
    if (!data) reason = ToolErrorText(error);
    return data;
  };
}

// Where build puts each file. An office (a folder with VERDANO.CFG) reads its
// menus from its own folder and the kinds' files from where DataPath and
// HelpPath point, through its VERDANO.INI; any other folder takes them all.
struct BuildPlaces {
  std::string menus, data, help;
  // Goes by the ending, in upper case: GROUP1.MNU belongs in `menus`, WILL.HLP in `help`, and
  // whatever matches neither, such as WILL.1 or WILL.NAM, in `data`. Build uses it both to find an
  // installed names file and to place the new one, so the two agree.
  const std::string& Of(const std::string& name) const {
    if (name.ends_with(".MNU")) return menus;
    for (const char* suffix : {".HLP", ".HLX", ".HNT", ".HNX"}) {
      if (name.ends_with(suffix)) return help;
    }
    return data;
  }
};

// Starts with three folders equal to `outDir` and replaces those for data and help as the office's
// configuration says. Returns nullopt with a message when the office's files cannot be placed;
// Build calls it before it writes any file, which is what the messages promise.
std::optional<BuildPlaces> PlacesIn(DocumentFileAccess& files, const std::string& outDir,
                                    std::string& err) {
  BuildPlaces places{outDir, outDir, outDir};
  int error = 0;
  const std::string cfgPath = JoinPath(outDir, std::string(kConfigFileName));
  const std::optional<std::string> cfg = files.ReadFile(cfgPath, error);
  if (!cfg) return places;
  ProgramConfig config;
  if (!ParseConfig(*cfg, kAllConfigFields, config, error)) {
    err += "Unable to read configuration file " + cfgPath + ". " + ToolErrorText(error) +
           " (nothing was written)\n";
    return std::nullopt;
  }
  // Loaded from `outDir`, not from where the tool was started: the drive letters in DataPath and
  // HelpPath have to mean what they mean in that office.
  SettingsResult settings = LoadPlatformSettings(outDir);
  if (!settings.settings) {
    err += settings.error + " (nothing was written)\n";
    return std::nullopt;
  }
  Dos dos(std::move(settings.settings->drives));
  // Pairs each configured path with the folder it decides, so that one body serves both. Comparing
  // `path` with the address of `dataPath` tells further down which of the two is in hand.
  for (auto [path, place] :
       {std::pair{&config.dataPath, &places.data}, {&config.helpPath, &places.help}}) {
    std::string folder = *path;
    // Without a path the programs name the files on the drive of the layout:
    // data on B: and help on A: for two floppy drives, else the office itself.
    if (folder.empty() && config.installType != 2) continue;
    // The next statement turns "C:\DATA\" into "C:\DATA". Its limit of 3 characters keeps a root
    // such as "B:\" whole, because "B:" alone means the current directory of that drive in DOS.
    if (folder.empty()) folder = path == &config.dataPath ? "B:\\" : "A:\\";
    while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    const std::optional<std::string> host = dos.HostPath(folder);
    // Two failures meet here: the path has no host counterpart, or its folder cannot be made.
    // `error` belongs to the second, so its text is added when `host` is set.
    if (!host || !MakeHostDirectory(*host, error)) {
      err += "The office's " + std::string(path == &config.dataPath ? "DataPath" : "HelpPath") +
             " " + *path + " in " + cfgPath + " cannot be reached" +
             (host ? ". " + ToolErrorText(error) : std::string()) + " (nothing was written)\n";
      return std::nullopt;
    }
    *place = *host;
  }
  return places;
}

// Serves both build and check; check passes null for `outDir` and stops after the compile. Build
// goes on to find the folders, merge the earlier question lists into the new names files and then
// write everything together, so that a failure before the write leaves the installed files as they
// were.
int Build(DocumentFileAccess& files, const std::string& library, const std::string* outDir,
          bool strict, std::string& err) {
  Diagnostics diagnostics;
  const std::optional<std::map<std::string, std::string>> built =
      CompileLibrary(library, SourceReader(files), diagnostics);
  err += diagnostics.Text();
  if (!built) return kFailed;
  // A successful compile can still leave diagnostics, and with --strict a single one is enough to
  // fail. Their text is in `err` already; this adds why the status is a failure.
  if (strict && !diagnostics.List().empty()) {
    err += "warnings fail with --strict" +
           std::string(outDir != nullptr ? ": nothing written" : "") + "\n";
    return kFailed;
  }
  if (outDir == nullptr) return kDone;
  const std::optional<BuildPlaces> places = PlacesIn(files, *outDir, err);
  if (!places) return kFailed;
  // A copy, because the loop below replaces the contents of names files with merged ones.
  std::map<std::string, std::string> output = *built;
  for (auto& [name, data] : output) {
    if (!name.ends_with(std::string(".") + kNamesSuffix)) continue;
    // The lists the kind was built with before stay in its names file, so that
    // documents saved with any of them can still be moved to the new one.
    int error = 0;
    const std::optional<std::string> old = files.ReadFile(JoinPath(places->Of(name), name), error);
    if (!old) {
      // A kind built before without names: its documents cannot be moved by name.
      const std::string conditions = name.substr(0, name.size() - 3) + "2";
      // "WILL.NAM" without its last 3 characters plus "2" is "WILL.2". When that file is there,
      // the kind was installed earlier without a names file and the user is warned; when it is
      // not, the kind is new to this folder and passes silently.
      if (files.ReadFile(JoinPath(places->Of(conditions), conditions), error)) {
        err += "warning: " + JoinPath(places->Of(conditions), conditions) +
               " was built without names: the saved documents of its kind are left as they "
               "are\n";
      }
      continue;
    }
    std::string problem;
    std::optional<KindNames> names = ParseKindNames(*old, problem);
    if (!names) {
      err += "warning: " + JoinPath(places->Of(name), name) + ": " + problem +
             "; the kind's earlier question lists are not kept\n";
      continue;
    }
    std::string fresh;
    // The new list is parsed back from its compiled text so that the earlier lists can be added to
    // it.
    std::optional<KindNames> current = ParseKindNames(data, fresh);
    // Documents keep their answers by name: a name that changes its type
    // would give an answer to a question that cannot hold it.
    std::string reused;
    // The earlier lists are taken over into `*current`, which is why it is formatted again after
    // the switch. Both refusals return in the middle of the loop; that is harmless to the kinds
    // merged before, since so far just `output` in memory has changed.
    switch (KeepInstalledLists(*names, *current, reused)) {
      case KeptLists::kTypeChanged:
        err += JoinPath(places->Of(name), name) + ": question \"" + reused +
               "\" is of another type than before; give it a new name (nothing was written)\n";
        return kFailed;
      case KeptLists::kFingerprintClash:
        err += JoinPath(places->Of(name), name) +
               ": the questions have the fingerprint of an earlier list of the kind, so its "
               "documents would be read as the new list's; rename or add a question (nothing was "
               "written)\n";
        return kFailed;
      case KeptLists::kKept:
        break;
    }
    data = FormatKindNames(*current);
  }
  // One commit: a kind's new question texts beside its old conditions, types
  // or names would put the answers typed into it under other questions.
  std::vector<HostFileWrite> writes;
  for (const auto& [name, data] : output)
    writes.push_back({JoinPath(places->Of(name), name), data});
  size_t failedAt = 0;
  int error = 0;
  // `failedAt` is an index into `writes` and gives the message its path.
  if (!WriteHostFilesAtomic(writes, failedAt, error)) {
    err += "Error writing " + writes[failedAt].path + ". " + ToolErrorText(error) + "\n";
    return kFailed;
  }
  return kDone;
}

// The menu entry that names `base`, from the menu files beside the data files.
std::optional<KindMenuEntry> FindMenuEntry(DocumentFileAccess& files, const std::string& dir,
                                           const std::string& base) {
  // Menus are tried in order from 1 and the first matching entry wins. One that cannot be read is
  // passed over, as the data files can be dumped without it.
  for (int n = 1; n <= kMaxCategories; ++n) {
    int error = 0;
    const std::optional<std::string> text = files.ReadFile(JoinPath(dir, MenuFileName(n)), error);
    if (!text) continue;
    const MenuFile menu =
        ParseMenuFile(SplitLines(*text), kDocumentEntryLines, kMaxDocumentEntries);
    for (int e = 1; e <= menu.entries; ++e) {
      // `base` arrives from Dump in upper case and with its dot, for example "WILL.", so DosUpper
      // is needed on the menu's side alone. The menu line has to carry the dot too: "will."
      // matches, "will" does not.
      if (DosUpper(menu.Line(e, kEntryBaseNameLine)) != base) continue;
      return KindMenuEntry{menu.Line(e, kEntryTitleLine), menu.Description(e),
                           menu.Line(e, kEntryFileSpecLine)};
    }
  }
  return std::nullopt;
}

// Reads the kind's data files, puts in the questions' names when a fitting names file exists, adds
// the menu entry when one is found and writes the whole as a document source. The absence of names
// or of a menu entry is no error.
int Dump(DocumentFileAccess& files, const std::string& dir, std::string base, OutputSink& out,
         std::string& err) {
  base = DosUpper(base);
  // "will" and "WILL." both end up as "WILL.", so a file name is made by appending a bare suffix.
  // Testing for an empty base first keeps back() from being called on an empty string.
  if (base.empty() || base.back() != '.') base += '.';
  std::string problem;
  // `problem` is shared: this reader puts the path and reason of a failed read there, and
  // ReadKindDataFiles gets the same string, so one message covers both.
  const DataFileReader read = [&](const std::string& name) {
    int error = 0;
    std::optional<std::string> data = files.ReadFile(JoinPath(dir, name), error);
    if (!data) problem = JoinPath(dir, name) + ": " + ToolErrorText(error);
    return data;
  };
  std::optional<CompiledKind> kind = ReadKindDataFiles(read, base, problem);
  if (!kind) {
    err += problem + "\n";
    return kFailed;
  }
  // The names the kind was built with: built again under q1, q2, ... its saved
  // documents would lose every answer to the removed names.
  int error = 0;
  if (const std::optional<std::string> text =
          files.ReadFile(JoinPath(dir, base + kNamesSuffix), error)) {
    std::string unused;
    const std::optional<KindNames> names = ParseKindNames(*text, unused);
    // A list fits when it has as many questions as the kind and the same type at each position.
    // With 3 questions in the kind and 4 in the list the names stay as they are, because pairing
    // by position could then put a name on the wrong question.
    const auto fits = [&](const QuestionList& list) {
      if (list.questions.size() != kind->questions.size()) return false;
      for (size_t q = 0; q < list.questions.size(); ++q) {
        if (list.questions[q].type != kind->questions[q].type) return false;
      }
      return true;
    };
    if (names && fits(names->Current())) {
      for (size_t q = 0; q < kind->questions.size(); ++q) {
        kind->questions[q].name = names->Current().questions[q].name;
      }
    }
  }
  const std::optional<KindMenuEntry> entry = FindMenuEntry(files, dir, base);
  return out.Write(DumpKind(*kind, entry ? &*entry : nullptr)) ? kDone : kFailed;
}

// Null for an unknown command lets RunLibraryTool go on to its usage message.
const char* CommandHelp(const std::string& command) {
  if (command == "build") return kBuildHelp;
  if (command == "check") return kCheckHelp;
  if (command == "dump") return kDumpHelp;
  if (command == "encode") return kEncodeHelp;
  if (command == "decode") return kDecodeHelp;
  if (command == "render") return kRenderHelp;
  if (command == "test") return kTestHelp;
  if (command == "paths") return kPathsHelp;
  if (command == "migrate") return kMigrateHelp;
  return nullptr;
}

}  // namespace

// `args` starts with the command, without the program's name. A dump, paths, encode or decode with
// the wrong number of arguments matches no branch and falls through to the test for "render",
// which answers with the usage text. What a name refers to is up to `files`, which the caller must
// have set up.
int RunLibraryTool(const std::vector<std::string>& args, DocumentFileAccess& files,
                   std::string_view passwordKey, OutputSink& out, std::string& err,
                   const std::string& pdfFont) {
  if (args.empty()) return Usage(err);
  const std::string& command = args[0];
  if (command == "--help" || command == "help") {
    return out.Write(kLibraryToolUsage) ? kDone : kFailed;
  }
  if (command == "--version" && args.size() == 1) {
    return out.Write("verdano-lib " + std::string(kVerdanoVersion) + "\n") ? kDone : kFailed;
  }
  if (args.size() == 2 && args[1] == "--help") {
    if (const char* help = CommandHelp(command)) {
      return out.Write(help) ? kDone : kFailed;
    }
  }
  if (command == "build" || command == "check") {
    bool strict = false;
    std::vector<std::string> names;
    // `--documents` has to be gone by now, as RunLibraryToolIn takes it out together with its
    // folder; here a word with a leading dash other than --strict is refused.
    for (size_t i = 1; i < args.size(); ++i) {
      if (args[i] == "--strict") {
        strict = true;
      } else if (!args[i].empty() && args[i][0] == '-') {
        return Usage(err);
      } else {
        names.push_back(args[i]);
      }
    }
    // build needs LIBRARY and OUTDIR, check needs LIBRARY alone, so a check with a second name is
    // refused instead of ignoring it.
    if (names.size() != (command == "build" ? 2u : 1u)) return Usage(err);
    return Build(files, names[0], command == "build" ? &names[1] : nullptr, strict, err);
  }
  if (command == "dump" && args.size() == 3) return Dump(files, args[1], args[2], out, err);
  if (command == "paths" && args.size() == 3) {
    std::string report;
    const int status = WritePathScripts(files, args[1], args[2], passwordKey, report, err);
    // The report is written whatever the status, because a failed run has something to tell too.
    // If that write fails, its failure replaces the status. The test command ends the same way.
    return out.Write(report) ? status : OutputFailed(out, err);
  }
  if (command == "encode" && args.size() == 3) return Encode(files, args[1], args[2], err);
  if (command == "decode" && args.size() == 2) return Decode(files, args[1], out, err);
  if (command == "test") {
    // Options anywhere among the three files.
    ScriptTestOptions options;
    std::vector<std::string> names;
    for (size_t i = 1; i < args.size(); ++i) {
      if (args[i] == "--update") {
        options.update = true;
      } else if (args[i] == "--no-path-check") {
        options.checkPaths = false;
      } else if (args[i] == "--strict") {
        options.strict = true;
      } else if (!args[i].empty() && args[i][0] == '-') {
        return Usage(err);
      } else {
        names.push_back(args[i]);
      }
    }
    // One SOURCE followed by pairs makes the count odd: 3 names hold one pair and 5 hold two,
    // while 4 would leave an ANSWERS.yaml without its EXPECTED.
    if (names.size() < 3 || names.size() % 2 != 1) return Usage(err);
    std::vector<std::pair<std::string, std::string>> scripts;
    for (size_t i = 1; i + 1 < names.size(); i += 2) scripts.emplace_back(names[i], names[i + 1]);
    std::string report;
    const int status = RunScriptTest(files, names[0], scripts, options, passwordKey, report, err);
    return out.Write(report) ? status : OutputFailed(out, err);
  }
  if (command != "render") return Usage(err);
  RenderOptions options;
  // An option that takes a value matches when something follows it, so a trailing `--cfg` reaches
  // the last branch and the usage text. A second --pdf or a second document ends there too,
  // whereas a repeated --cfg or --disk-format replaces the earlier value.
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--print") {
      options.print = true;
    } else if (a == "--cfg" && i + 1 < args.size()) {
      options.cfg = args[++i];
    } else if (a == "--disk-format" && i + 1 < args.size()) {
      const std::string& f = args[++i];
      if (f != "1" && f != "2") return Usage(err);
      options.diskFormat = f == "1" ? 1 : 2;
      options.diskFormatGiven = true;
    } else if (a == "--pdf" && i + 1 < args.size() && options.pdf.empty()) {
      options.pdf = args[++i];
      if (options.pdf.empty()) return Usage(err);
    } else if (!a.empty() && a[0] != '-' && options.document.empty()) {
      options.document = a;
    } else {
      return Usage(err);
    }
  }
  // `print` and a non-empty `cfg` must agree: `--cfg F DOC` compares false with true and is
  // refused, and so is `--print DOC`, which compares true with false.
  if (options.document.empty() || options.print != !options.cfg.empty() ||
      ((options.diskFormatGiven || !options.pdf.empty()) && !options.print)) {
    return Usage(err);
  }
  return Render(files, options, passwordKey, pdfFont, out, err);
}

namespace {

// Names given on the command line are host paths; the names that data files
// hold are DOS names and resolve through the drive map.
class HostFileSink final : public OutputSink {
 public:
  explicit HostFileSink(std::string path) : path_(std::move(path)) {}
  // Gathers the bytes in memory and cannot report a disk problem; that comes from Close.
  bool Write(std::string_view bytes) override {
    data_ += bytes;
    return true;
  }
  // The gathered bytes go to disk here in one call, so a sink dropped without Close writes
  // nothing.
  bool Close() override { return WriteHostFileAtomic(path_, data_, error_); }
  int Error() const override { return error_; }

 private:
  std::string path_;
  std::string data_;
  int error_ = 0;
};

// Sends each file request by its name either to the host file functions or to DosFileAccess.
// AllHost or AddHostName has to be called before the requests they concern, since a name not yet
// added is taken for a DOS name.
class ToolFileAccess final : public DocumentFileAccess {
 public:
  explicit ToolFileAccess(Dos& dos) : dosFiles_(dos) {}
  void AllHost() { allHost_ = true; }
  void AddHostName(const std::string& name) { hostNames_.insert(name); }

  std::optional<std::string> ReadFile(std::string_view name, int& error) override {
    if (!IsHost(name)) return dosFiles_.ReadFile(name, error);
    return ReadHostFile(std::string(name), error);
  }
  // Host files are the tool's own inputs, small enough to be read whole.
  std::unique_ptr<InputSource> OpenFile(std::string_view name, int& error) override {
    if (!IsHost(name)) return dosFiles_.OpenFile(name, error);
    std::optional<std::string> data = ReadHostFile(std::string(name), error);
    if (!data) return nullptr;
    return std::make_unique<StringSource>(std::move(*data));
  }
  bool FinishAnswerSet(std::string_view documentFile, int& error) override {
    if (!IsHost(documentFile)) return dosFiles_.FinishAnswerSet(documentFile, error);
    return FinishHostFileSet(std::string(documentFile), error);
  }
  // Nothing is opened yet for a host name, so this succeeds even for a path that cannot be
  // written; the error appears at Close.
  std::unique_ptr<OutputSink> CreateFile(std::string_view name, int& error) override {
    if (!IsHost(name)) return dosFiles_.CreateFile(name, error);
    error = 0;
    return std::make_unique<HostFileSink>(std::string(name));
  }
  std::string CommandLineName(std::string_view name) override {
    if (!IsHost(name)) return dosFiles_.CommandLineName(name);
    return std::string(name);
  }
  bool WriteFileAtomic(std::string_view name, std::string_view data, int& error) override {
    if (!IsHost(name)) return dosFiles_.WriteFileAtomic(name, data, error);
    return WriteHostFileAtomic(std::string(name), data, error);
  }

 private:
  // Names are compared by exact spelling: after AddHostName("a.doc") the name "./a.doc" still
  // counts as a DOS name.
  bool IsHost(std::string_view name) const {
    return allHost_ || hostNames_.count(std::string(name)) != 0;
  }
  DosFileAccess dosFiles_;
  bool allHost_ = false;
  std::set<std::string> hostNames_;
};

}  // namespace

// Prepares what RunLibraryTool takes for granted, runs it and, after a successful build, brings
// saved documents to the new questions. `startDirectory` is where the settings are looked up and
// what the folders of build and the paths of migrate are resolved against; a build's library path
// is passed on as typed.
int RunLibraryToolIn(const std::string& startDirectory, const std::vector<std::string>& argsIn,
                     OutputSink& out, std::string& err) {
  SettingsResult settings = LoadPlatformSettings(startDirectory);
  if (!settings.settings) {
    err += settings.error + "\n";
    return kFailed;
  }
  // Keeps "/x/lib" and turns "lib" into "/home/lib" when the start directory is "/home". With an
  // absolute start directory a second application changes nothing.
  const auto absolute = [&](const std::string& path) {
    return !path.empty() && path[0] == '/' ? path : JoinPath(startDirectory, path);
  };
  // migrate takes host paths and gets the drives and the key directly, so it returns before a Dos
  // or a ToolFileAccess is made.
  if (!argsIn.empty() && argsIn[0] == "migrate") {
    if (argsIn.size() == 2 && argsIn[1] == "--help")
      return out.Write(kMigrateHelp) ? kDone : kFailed;
    std::vector<std::string> paths;
    for (size_t i = 1; i < argsIn.size(); ++i) {
      if (argsIn[i].empty() || argsIn[i][0] == '-') return Usage(err);
      paths.push_back(absolute(argsIn[i]));
    }
    if (paths.empty()) paths.push_back(startDirectory);
    std::string report;
    const int status = MigrateHostPaths(settings.settings->drives, paths,
                                        settings.settings->passwordKey, report, err);
    return out.Write(report) ? status : OutputFailed(out, err);
  }
  // Build's folders of documents to bring to the new questions.
  std::vector<std::string> args = argsIn;
  std::vector<std::string> documentFolders;
  if (!args.empty() && args[0] == "build") {
    // The index is not advanced after an erase, because the next argument has moved into its
    // place. With `build L --documents F O`, `i` is 2 at the option, and after the erase args[2]
    // is O.
    for (size_t i = 1; i < args.size();) {
      if (args[i] != "--documents") {
        ++i;
        continue;
      }
      if (i + 1 >= args.size()) return Usage(err);
      documentFolders.push_back(absolute(args[i + 1]));
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                 args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    }
  }
  // Build's library and OUTDIR, wherever its options stand.
  std::vector<std::string> buildNames;
  // Positions in `args`, kept so that the absolute OUTDIR can be put back where it stood: `build
  // --strict L O` gives 2 and 3, and args[3] is replaced.
  std::vector<size_t> buildAt;
  if (!args.empty() && args[0] == "build") {
    for (size_t i = 1; i < args.size(); ++i) {
      if (!args[i].empty() && args[i][0] != '-') {
        buildNames.push_back(args[i]);
        buildAt.push_back(i);
      }
    }
  }
  // Another count is not reported here; RunLibraryTool counts the names itself and answers with
  // the usage text.
  const bool building = buildNames.size() == 2;
  // The files of a build are one commit, whose journal names every folder's
  // files by absolute path.
  if (building) buildNames[1] = args[buildAt[1]] = absolute(buildNames[1]);
  // Copied before `dos` takes the original by move, because the migration after the build needs
  // the drives again.
  const DriveMap drives = settings.settings->drives;
  Dos dos(std::move(settings.settings->drives));
  ToolFileAccess files(dos);
  // These commands treat every name as a host path. A render mixes the two kinds: the document
  // typed by the user is a host path, but the data files it names are DOS names, so there the
  // names from the command line are added one by one.
  const bool sources =
      !args.empty() && (args[0] == "build" || args[0] == "check" || args[0] == "dump" ||
                        args[0] == "test" || args[0] == "paths");
  if (sources) {
    files.AllHost();
  } else {
    // The files named on the command line, and a document's state file.
    for (const std::string& a : args) {
      files.AddHostName(a);
      if (!a.empty()) files.AddHostName(QuestionStateFileName(a));
    }
  }
  // Both commands write files into this folder, so it has to exist before they run.
  if (building || (args.size() == 3 && args[0] == "paths")) {
    const std::string& outDir = building ? buildNames[1] : args[2];
    int error = 0;
    if (!MakeHostDirectory(outDir, error)) {
      err += "Unable to create " + outDir + ". " + ToolErrorText(error) + "\n";
      return kFailed;
    }
  }
  const int status = RunLibraryTool(args, files, settings.settings->passwordKey, out, err,
                                    settings.settings->pdfFont);
  // Beyond this point the new files are installed, and a failure concerns the saved documents.
  if (status != kDone || !building) return status;
  // An office built into holds documents of its kinds. They are its own, so
  // its drives resolve the data files their state files name and its key
  // reads them, wherever the tool was started.
  DriveMap documentDrives = drives;
  std::string documentKey = settings.settings->passwordKey;
  const std::string office = absolute(buildNames[1]);
  if (HostPathExists(JoinPath(office, std::string(kConfigFileName)))) {
    // The office goes first in the list without being named in --documents. Its drives and key,
    // loaded next, then serve the other folders as well.
    documentFolders.insert(documentFolders.begin(), office);
    SettingsResult officeSettings = LoadPlatformSettings(office);
    if (!officeSettings.settings) {
      err += officeSettings.error + "\n" + kDocumentsLeftText;
      return kFailed;
    }
    documentDrives = std::move(officeSettings.settings->drives);
    documentKey = officeSettings.settings->passwordKey;
  }
  if (documentFolders.empty()) return kDone;
  std::string report;
  // The build is done, but a script must not take documents left on the old
  // questions for a finished upgrade.
  const bool left =
      MigrateHostPaths(documentDrives, documentFolders, documentKey, report, err) != 0;
  if (!out.Write(report)) return OutputFailed(out, err);
  if (!left) return kDone;
  err += kDocumentsLeftText;
  return kFailed;
}

}  // namespace vd
