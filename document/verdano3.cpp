/*
 * Takes one document from loading to the way out of the program. Prepare loads the data and lays
 * the text out into a file; Run then repeats the mode menu until a step returns a ProgramExit,
 * while an empty optional means back to the menu. Preview shows the prepared file, whereas
 * printing runs the same engine again with a new set of hooks. Failures from the engine arrive in
 * Report, which keeps a fatal one in fatal_ for the calling step to return. Files are closed
 * before the prepared text is deleted, on the way to the main program as well as before the word
 * processor starts.
 */
#include "document/verdano3.h"

#include <set>

#include "common/answerset.h"
#include "common/comvars.h"
#include "common/menufile.h"
#include "common/startscreen.h"
#include "common/textfile.h"
#include "document/docdata.h"
#include "document/layout.h"
#include "document/printrun.h"
#include "toolkit/fastfile.h"
#include "toolkit/strrest.h"

namespace vd {
namespace {

constexpr int kMessageRow = 12;
// Writing the document out over its own answers or the prepared text would lose them.
constexpr std::string_view kOwnFileRefused =
    "Unable to open output file. The document's own files cannot be overwritten.";
constexpr std::string_view kInstallationFileRefused =
    "Unable to open output file. Verdano's own files cannot be overwritten.";
constexpr std::string_view kReturnPrompt = "Press a key to return to Verdano...";
constexpr std::string_view kPathNotDefined =
    "Path not defined. Select Edit print options to define path/filename.";

}  // namespace

DocumentFlow::DocumentFlow(DocumentProgram& program, ProgramStarter& starter,
                           OutputDevices& devices)
    : program_(program),
      starter_(starter),
      devices_(devices),
      files_(program.platform.dos),
      engine_(files_, {}),
      pieces_(program),
      prompts_(program),
      menu_(program),
      settingsDialog_(program),
      printDialog_(program),
      diskDialog_(program),
      printWindow_(program),
      preparation_(program),
      viewer_(program.platform.screen, program.platform.input, program.platform.dos,
              program.windows) {}

// Each stage starts from a new set holding only the report hook, so no hook of the stage before
// survives into the next.
EngineHooks DocumentFlow::CommonHooks() {
  EngineHooks hooks;
  hooks.report = [this](const Failure& failure) { Report(failure); };
  return hooks;
}

// Shows up to two boxes: what failed and why, then the file concerned when the failure names one.
// After a fatal error it stays silent, so the first exit is the one kept.
void DocumentFlow::Report(const Failure& failure) {
  if (fatal_) return;
  std::string why = failure.reason;
  // A reason given by the engine wins over the error number. The error handler is asked only when
  // there is no reason, and a number of 0 adds no explanation.
  if (why.empty() && failure.error != 0) {
    if (std::optional<ProgramExit> end = program_.HandleError(failure.error)) {
      // HandleError has already shown the fatal box, so nothing more is displayed; the exit waits
      // here until the running step returns.
      fatal_ = std::move(end);
      return;
    }
    why = program_.errorText;
  }
  const bool options = failure.kind == FailureKind::kOptionsFile;
  program_.MessageBox(failure.text + why, options ? 10 : kMessageRow, options ? 14 : 0);
  if (failure.file.empty()) return;
  const std::string detail = failure.reason.empty() ? FileFaultText(failure.file, failure.error)
                                                    : failure.file + ": " + failure.reason;
  program_.MessageBox(detail, kMessageRow, 0);
}

bool DocumentFlow::LoadingCancelled() {
  Input& input = program_.platform.input;
  const int code = input.ReadKey();
  if (code == key::kEsc) return true;
  // Any other key is dropped together with what was typed behind it, so that it does not act later
  // on the menu.
  if (code != 0) input.FlushKeyboard();
  return false;
}

// Gives nullopt when the text is ready for the menu. Every other outcome, a cancel or a failure at
// any stage, goes through Leave, which also cleans up after a half-finished preparation.
std::optional<ProgramExit> DocumentFlow::Prepare() {
  Screen& screen = program_.platform.screen;
  const ColorScheme& colors = program_.colors;
  DrawBackdrop(screen, colors[slot::kBackdrop]);
  pieces_.ShowTitleBanner(Show::kShow, colors[slot::kTitleBanner]);
  pieces_.ShowPreparingWindow(Show::kShow, colors[document_slot::kWaitWindow]);
  ShowStatusLine(screen, " Esc=Cancel and Return to Menu");

  engine_.hooks = CommonHooks();
  preparation_.Attach(engine_.hooks);
  // Must follow Attach, which sets this hook to null.
  engine_.hooks.loadingCancelled = [this] { return LoadingCancelled(); };
  if (LoadingCancelled()) return Leave();
  const DocumentNames names{program_.vars.documentFile, program_.platform.passwordKey};
  if (LoadDocumentData(engine_, names) != RunResult::kDone) return Leave();
  if (engine_.output) {
    // Wrapped before GenerateDocument runs, so that the index Preview hands to the viewer is built
    // while the text is being written.
    engine_.output = std::make_unique<IndexingSink>(std::move(engine_.output), previewIndex_);
  }
  if (LoadingCancelled() || ScanHeader(engine_) != RunResult::kDone) return Leave();
  // From here Esc is noticed by the interrupt hook that Attach installed; the loading check would
  // also take other keys out of the keyboard.
  engine_.hooks.loadingCancelled = nullptr;
  if (GenerateDocument(engine_, PreviewLayout()) != RunResult::kDone) return Leave();
  // Lets go of the output before Preview opens the same file by its name.
  engine_.output.reset();
  return std::nullopt;
}

// The only way out of the loop is an exit: from a confirmed Esc at the menu, or from a step that
// ends the program.
ProgramExit DocumentFlow::Run() {
  const ColorScheme& colors = program_.colors;
  const CommonVars& vars = program_.vars;
  pieces_.ShowPreparingWindow(Show::kHide);
  for (;;) {
    pieces_.ShowTitleBanner(Show::kHide);
    pieces_.ShowTitleBanner(Show::kShow, colors[slot::kTitleBanner]);
    int mode = 0;
    if (menu_.Run(Show::kShow, mode, vars.documentTitle, vars.documentFile,
                  colors[document_slot::kMenuWindow], colors[document_slot::kMenuButton]) == -1) {
      // Only the answer 1 leaves; any other shows the menu again.
      if (prompts_.ExitConfirm(colors[slot::kMessageBox], colors[slot::kAlertButton]) == 1) {
        return Leave();
      }
      continue;
    }
    std::optional<ProgramExit> exit;
    switch (mode) {
      case kModePreview:
        Preview();
        break;
      case kModeWrite:
        exit = Write();
        break;
      case kModePrintOptions:
        exit = EditPrintOptions();
        break;
      case kModeWordProcessor:
        exit = WordProcessor();
        break;
      default:
        CloseMenu();
        break;
    }
    if (exit) return *exit;
  }
}

// The menu's window outlasts the choice made in it, so a step that returns to the loop closes it
// through here. The mode, texts and colours passed are mere fillers for the hide call.
void DocumentFlow::CloseMenu() {
  int mode = 0;
  menu_.Run(Show::kHide, mode, {}, {}, 0, 0);
}

void DocumentFlow::Preview() {
  Screen& screen = program_.platform.screen;
  ShowStatusLine(screen, " Esc=Exit Preview  \x18\x19 PgUp PgDn Home End=Scroll keys");
  // The viewer takes its window's corner from the cursor.
  screen.Locate(1, 3);
  const std::string& name = engine_.createdOutputFile;
  viewer_.UseLineIndex(&previewIndex_);
  viewer_.ViewFile(name, 73, 19, program_.colors[document_slot::kMenuWindow], false,
                   ViewAction::kOpen);
  viewer_.ViewFile(name, 73, 19, program_.colors[document_slot::kMenuWindow], false,
                   ViewAction::kClose);
  // Waits for the mouse button to be let go, so that a press meant for the viewer is not taken as
  // a choice in the menu.
  prompts_.WaitButtonsUp();
  CloseMenu();
}

// Shared frame of both options dialogs: `chosen` runs only when the dialog ends with `result`, and
// its exit, if any, is passed on. The settings are those of program_.config itself, not a copy, so
// what a step changes in them lasts into the next dialog.
std::optional<ProgramExit> DocumentFlow::RunOptionsDialog(
    StayingDialog& dialog, int result,
    const std::function<std::optional<ProgramExit>(PrintSettings&)>& chosen) {
  const ColorScheme& colors = program_.colors;
  PrintSettings& print = program_.config.print;
  prompts_.WaitButtonsUp();
  std::optional<ProgramExit> exit;
  if (dialog.Run(Show::kShow, print, colors[document_slot::kDialogWindow],
                 colors[document_slot::kDialogButton], colors[slot::kMessageBox]) == result) {
    exit = chosen(print);
  }
  // Hidden only after `chosen` has finished, so the dialog stays on the screen behind the windows
  // that step opens, and is closed even when the program is about to end.
  dialog.Run(Show::kHide, print, 0, 0, 0);
  if (exit) return exit;
  prompts_.WaitButtonsUp();
  CloseMenu();
  return std::nullopt;
}

std::optional<ProgramExit> DocumentFlow::Write() {
  return RunOptionsDialog(printDialog_, kDialogPrint,
                          [this](PrintSettings& print) { return PrintDocument(print); });
}

// A refused setting, a cancelled dialog, a cancelled run and a printer that is not ready all give
// nullopt and so lead back to the menu. Only a fatal error or a failed read or write ends the
// program.
std::optional<ProgramExit> DocumentFlow::PrintDocument(PrintSettings& print) {
  Platform& platform = program_.platform;
  const ColorScheme& colors = program_.colors;
  // Settings outside the dialogs' ranges, from VERDANO.CFG, print nothing.
  if (const std::optional<PrintSettingsFault> fault = ValidatePrintSettings(print)) {
    program_.MessageBox(fault->message, kMessageRow, 0);
    return std::nullopt;
  }
  ShowStatusLine(platform.screen, " Esc=Cancel and Return to Menu");
  if (print.outputPort == kDiskOutput) {
    const std::string& document = program_.vars.documentFile;
    // Proposes the document's name with its last four characters replaced: "LETTER.DOC" gives
    // "LETTER.TXT". The min keeps the length from wrapping below zero, so a name of two characters
    // gives just ".TXT". Set anew on each run, together with the format.
    print.diskFileName =
        document.substr(0, document.size() - std::min<size_t>(document.size(), 4)) + ".TXT";
    print.diskFormat = 1;
    diskDialog_.SetRefusedNames([this](std::string_view name) {
      return IsDocumentOwnFile(name) || IsInstallationFile(name);
    });
    if (diskDialog_.Run(print, colors[document_slot::kPrintWindow],
                        colors[document_slot::kPrintButton],
                        colors[slot::kMessageBox]) != kDialogPrint) {
      return std::nullopt;
    }
    // The final name is tested again here, whatever the dialog let through, because PrintRun
    // creates the file and would replace what is in it.
    if (IsDocumentOwnFile(print.diskFileName)) {
      program_.MessageBox(kOwnFileRefused, kMessageRow, 0);
      return std::nullopt;
    }
    if (IsInstallationFile(print.diskFileName)) {
      program_.MessageBox(kInstallationFileRefused, kMessageRow, 0);
      return std::nullopt;
    }
  }
  printWindow_.Open();
  engine_.hooks = CommonHooks();
  // Has to come after the assignment above, which replaces the whole set of hooks.
  printWindow_.Attach(engine_.hooks, engine_);
  const PrintRunResult result =
      PrintRun(engine_, print,
               {devices_, platform.clock, platform.devices.Encoding(kDiskOutput), platform.pdfFont},
               printWindow_.RunHooks());
  // Closed before the result is looked at, so that every outcome leaves the screen without the
  // print window and with its cancel flags cleared.
  printWindow_.Close();
  if (fatal_) return fatal_;
  if (result == PrintRunResult::kFailed) return Leave();
  return std::nullopt;
}

std::optional<ProgramExit> DocumentFlow::EditPrintOptions() {
  // SaveDefaults runs only when the dialog ends with its save button; its exit, if it has one,
  // ends the program.
  return RunOptionsDialog(settingsDialog_, kDialogSaveDefaults,
                          [this](PrintSettings&) { return SaveDefaults(program_); });
}

std::optional<ProgramExit> DocumentFlow::WordProcessor() {
  Platform& platform = program_.platform;
  Screen& screen = platform.screen;
  prompts_.WaitButtonsUp();
  // The command is started directly, so that no character of it is taken as
  // anything but the program's name and its arguments.
  const std::optional<std::vector<std::string>> argv =
      WordProcessorArguments(platform.dos, program_.config.print.wordProcessorCommand);
  // Tested before anything is closed or deleted, since the menu can only be shown again while the
  // prepared text still exists.
  if (!argv) {
    program_.MessageBox(kPathNotDefined, kMessageRow, 0);
    CloseMenu();
    return std::nullopt;
  }
  // From here on there is no way back to the menu: the prepared text goes, and the step ends in a
  // new start of the document program or a fatal exit.
  CloseFiles();
  DeletePreparedText();
  pieces_.ShowPreparingWindow(Show::kHide);
  screen.Cls(kPlainAttribute);
  screen.Flush();
  // The command runs on the terminal's own screen, cleared first, and what it
  // wrote stays readable above the prompt until a key is pressed.
  const CommandResult ran = starter_.RunProgram(*argv, kReturnPrompt);
  if (ran.error != 0) {
    if (std::optional<ProgramExit> end = program_.HandleError(ran.error)) return end;
    program_.MessageBox("Unable to start the word processor. " + program_.errorText, kMessageRow,
                        0);
    screen.Cls(kPlainAttribute);
    // When the command could not be started, the prompt is shown here on a cleared screen instead
    // of by RunProgram.
    screen.PrintAt(kReturnPrompt, 2, 1, kPlainAttribute);
    screen.Locate(3, 1);
    // Codes from kLeftClick upwards are mouse clicks and are passed over; the first key ends the
    // wait. The position is needed only for the call.
    for (int row = 0, col = 0; platform.input.WaitKeyOrClick(row, col) >= key::kLeftClick;) {
    }
  }
  // A fresh start reads the hand-over and the configuration again and prepares
  // the text again.
  return ProgramExit::Start(kDocumentProgramName);
}

bool DocumentFlow::IsDocumentOwnFile(std::string_view name) {
  Dos& dos = program_.platform.dos;
  // By the files the names reach: a link to one of them is written through.
  const std::optional<std::string> target = dos.HostTarget(name);
  // Without this return, a name that resolves to nothing would equal an own file that resolves to
  // nothing, as two empty optionals compare equal.
  if (!target) return false;
  const std::string& document = program_.vars.documentFile;
  for (const std::string& own :
       {document, QuestionStateFileName(document), PreparedTextFileName(document)}) {
    if (dos.HostTarget(own) == target) return true;
  }
  return false;
}

namespace {

// The extension in upper case without its dot, looked for only behind the last separator:
// "A.B\FILE" gives an empty string, "C:letter.doc" gives "DOC".
std::string Extension(std::string_view path) {
  const size_t slash = path.find_last_of("/\\:");
  const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = last.rfind('.');
  return dot == std::string_view::npos ? std::string() : DosUpper(last.substr(dot + 1));
}

}  // namespace

bool DocumentFlow::IsInstallationFile(std::string_view name) {
  Dos& dos = program_.platform.dos;
  const std::optional<std::string> target = dos.HostTarget(name);
  if (!target) return false;
  // Collects the extensions of document files: that of the current hand-over first, then those of
  // the entries in every category's menu file. Menus and entries are both counted from 1.
  std::set<std::string> documentExtensions = {Extension(program_.vars.fileSpec)};
  for (int n = 1; n <= kMaxCategories; ++n) {
    std::vector<std::string> lines;
    ReadTextLines(dos, MenuFileName(n), lines);
    const MenuFile menu = ParseMenuFile(std::move(lines), kDocumentEntryLines, kMaxDocumentEntries);
    for (int e = 1; e <= menu.entries; ++e) {
      documentExtensions.insert(Extension(TrimBlanks(menu.Line(e, kEntryFileSpecLine))));
    }
  }
  // By name as typed and by the file a link reaches: the system's own
  // extensions, the data files' suffixes, state files ("$" last), and every
  // kind's document files.
  for (const std::string& ext : {Extension(name), Extension(*target)}) {
    if (ext == "CFG" || ext == "INI" || ext == "MNU" || (!ext.empty() && ext.back() == '$')) {
      return true;
    }
    for (const std::string_view suffix : kKindFileSuffixes) {
      if (ext == suffix) return true;
    }
    // The set may hold an empty string, from a file specification without a dot. The first test
    // keeps that from refusing every name that has no extension.
    if (!ext.empty() && documentExtensions.count(ext) != 0) return true;
  }
  return false;
}

// The engine drops its output and segment text first, so that it holds on to neither when CloseAll
// closes whatever else is open.
void DocumentFlow::CloseFiles() {
  engine_.output.reset();
  engine_.segmentText.Open(nullptr);
  program_.platform.dos.CloseAll();
}

void DocumentFlow::DeletePreparedText() {
  // An empty name means there is no prepared text. It is cleared after the deletion, so a second
  // call does nothing.
  if (engine_.createdOutputFile.empty()) return;
  program_.platform.dos.DeleteFile(engine_.createdOutputFile);
  engine_.createdOutputFile.clear();
}

// Can be called at any stage, even before a file was created. A fatal exit stored by Report takes
// precedence over the return to the main program.
ProgramExit DocumentFlow::Leave() {
  CloseFiles();
  DeletePreparedText();
  if (fatal_) return *fatal_;
  pieces_.ShowPreparingWindow(Show::kHide);
  return program_.ReturnToMainProgram();
}

ProgramExit RunDocumentProgram(DocumentProgram& program, ProgramStarter& starter) {
  // Declared before the flow, which keeps a reference to it, and therefore destroyed after it.
  HostDevices devices(program.platform.devices, program.platform.clock);
  DocumentFlow flow(program, starter, devices);
  if (std::optional<ProgramExit> exit = flow.Prepare()) return *exit;
  return flow.Run();
}

}  // namespace vd
