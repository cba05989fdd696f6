#include "library/libtool.h"

#include <optional>

#include "common/config.h"
#include "common/errors.h"
#include "common/segcode.h"
#include "document/docdata.h"
#include "document/layout.h"
#include "platform/dos.h"
#include "platform/settings.h"

namespace vd {

const char kLibraryToolUsage[] =
    "usage: verdano-lib encode PLAIN OUT\n"
    "       verdano-lib decode IN\n"
    "       verdano-lib render [--print --cfg FILE [--disk-format 1|2]] DOCUMENT\n"
    "Plain segment text writes a soft line end as \\s and a backslash as \\\\.\n";

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// The document program's text of an error number; a number outside its table
// (the program's fatal box shows the bare number) is given as the number.
std::string ErrorText(int error) {
  if (std::optional<std::string> text = DocumentErrorText(error)) return *text;
  return "error " + std::to_string(error);
}

std::string Message(const Failure& f) {
  return f.text + (f.reason.empty() ? ErrorText(f.error) : f.reason) + "\n";
}

int Usage(std::string& err) {
  err += kLibraryToolUsage;
  return kUsage;
}

// The whole input file, or nullopt with the message added to err.
std::optional<std::string> ReadInput(DocumentFileAccess& files, const std::string& name,
                                     std::string& err) {
  int error = 0;
  std::optional<std::string> data = files.ReadFile(name, error);
  if (!data) err += "Unable to read " + name + ". " + ErrorText(error) + "\n";
  return data;
}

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
    err += "Unable to open output file. " + ErrorText(error) + "\n";
    return kFailed;
  }
  if (!out->Write(EncodeSegmentText(text)) || !out->Close()) {
    err += "Error writing data. " + ErrorText(out->Error()) + "\n";
    return kFailed;
  }
  return kDone;
}

int Decode(DocumentFileAccess& files, const std::string& name, std::string& out, std::string& err) {
  const std::optional<std::string> data = ReadInput(files, name, err);
  if (!data) return kFailed;
  std::string text;
  const bool whole = DecodeSegmentText(*data, text);
  out += SegmentTextToPlain(text);
  if (!whole) {
    err += name + ": the file ends inside a literal byte\n";
    return kFailed;
  }
  return kDone;
}

struct RenderOptions {
  std::string document;
  bool print = false;
  std::string cfg;
  int diskFormat = 1;
  bool diskFormatGiven = false;
};

int Render(DocumentFileAccess& files, const RenderOptions& options, std::string_view key,
           std::string& out, std::string& err) {
  LayoutSettings settings = PreviewLayout();
  if (options.print) {
    int error = 0;
    const std::optional<std::string> cfg = files.ReadFile(options.cfg, error);
    if (!cfg) {
      err += "Unable to access configuration file. " + ErrorText(error) + "\n";
      return kFailed;
    }
    ProgramConfig config;
    if (!ParseConfig(*cfg, kAllConfigFields, config, error)) {
      err += "Unable to read configuration file. " + ErrorText(error) + "\n";
      return kFailed;
    }
    // As a print run to DISK writes it.
    config.print.outputPort = kDiskPort;
    config.print.diskFormat = options.diskFormat;
    settings = PrintLayout(config.print);
  }
  EngineHooks hooks;
  hooks.report = [&err](const Failure& f) { err += Message(f); };
  DocumentEngine engine(files, std::move(hooks));
  if (LoadDocumentInputs(engine, {options.document, std::string(key)}) != RunResult::kDone ||
      ScanHeader(engine) != RunResult::kDone) {
    return kFailed;
  }
  auto sink = std::make_unique<StringSink>();
  StringSink& text = *sink;
  engine.output = std::move(sink);
  // A failed output is not shown in part.
  if (GenerateDocument(engine, settings) != RunResult::kDone) return kFailed;
  out += text.Text();
  return kDone;
}

}  // namespace

int RunLibraryTool(const std::vector<std::string>& args, DocumentFileAccess& files,
                   std::string_view passwordKey, std::string& out, std::string& err) {
  if (args.empty()) return Usage(err);
  const std::string& command = args[0];
  if (command == "encode" && args.size() == 3) return Encode(files, args[1], args[2], err);
  if (command == "decode" && args.size() == 2) return Decode(files, args[1], out, err);
  if (command != "render") return Usage(err);
  RenderOptions options;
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
    } else if (!a.empty() && a[0] != '-' && options.document.empty()) {
      options.document = a;
    } else {
      return Usage(err);
    }
  }
  if (options.document.empty() || options.print != !options.cfg.empty() ||
      (options.diskFormatGiven && !options.print)) {
    return Usage(err);
  }
  return Render(files, options, passwordKey, out, err);
}

int RunLibraryToolIn(const std::string& startDirectory, const std::vector<std::string>& args,
                     std::string& out, std::string& err) {
  SettingsResult settings = LoadPlatformSettings(startDirectory);
  if (!settings.settings) {
    err += settings.error + "\n";
    return kFailed;
  }
  Dos dos(std::move(settings.settings->drives));
  DosFileAccess files(dos);
  return RunLibraryTool(args, files, settings.settings->passwordKey, out, err);
}

}  // namespace vd
