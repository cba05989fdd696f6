#include "menu/verdano.h"

#include <algorithm>

#include "common/answerset.h"
#include "common/errors.h"
#include "common/startscreen.h"
#include "platform/process.h"
#include "toolkit/messagebox.h"
#include "toolkit/strrest.h"

namespace vd {
namespace {

constexpr int kMessageRow = 12;
constexpr int kMessageBoxWidth = 77;

const char* const kNotInstalledTail[] = {
    "properly installed.  Please follow the instructions in the manual to",
    "install the program onto your hard disk and try again."};

}  // namespace

MainProgram::MainProgram(Platform& platformIn, std::string passwordKeyIn)
    : platform(platformIn), windows(platformIn.screen), passwordKey(std::move(passwordKeyIn)) {}

ProgramExit MainProgram::Run() {
  // A document's road ends here: a lock that the program before could not
  // release (it refused a hand-over that another workstation rewrote) goes.
  platform.dos.UnlockDocuments();
  if (std::optional<ProgramExit> refused = Startup()) return *refused;
  return MainMenuLoop();
}

void MainProgram::HandleError(int code) {
  errorText = MainErrorText(code);
}

ProgramExit MainProgram::EndProgram(std::vector<std::string> finalLines, int status) {
  platform.dos.CloseAll();
  platform.screen.Cls(kPlainAttribute);
  platform.screen.Flush();
  return ProgramExit::End(std::move(finalLines), status);
}

std::optional<ProgramExit> MainProgram::Startup() {
  Screen& screen = platform.screen;
  Dos& dos = platform.dos;
  platform.input.FlushKeyboard();

  const auto refuse = [&](std::string firstLine, std::vector<std::string> more = {}) {
    platform.input.Beep();
    std::vector<std::string> lines = {std::move(firstLine), kNotInstalledTail[0],
                                      kNotInstalledTail[1]};
    lines.insert(lines.end(), more.begin(), more.end());
    screen.Cls(kPlainAttribute);
    for (size_t i = 0; i < lines.size(); ++i) {
      screen.PrintAt(lines[i], static_cast<int>(i) + 1, 1, kPlainAttribute);
    }
    screen.Flush();
    return ProgramExit::End(std::move(lines), 1);
  };
  // Running from the distribution diskette is checked first: the diskette may
  // also hold a configuration file.
  if (dos.FileExists(kDistributionDiskMarker)) {
    return refuse("Error 75 - DISK1 ID file exists.  Verdano has not been");
  }
  if (!dos.FileExists(kConfigFileName)) {
    // What to type instead, with full paths when PATH would not find these programs.
    return refuse(
        "Error 53 - Configuration file not found.  Verdano has not been",
        {"To set up a directory for Verdano, type:  " + CommandToType("verdano-install") + " DIR",
         "then start it there with:  cd DIR && " + CommandToType("verdano")});
  }

  // What is wrong with the file and where follows in a box of its own, and
  // stays on the screen after the end as the message's second line.
  const auto stop = [&](std::string message, std::string detail = {}) {
    MessageBox(message, kMessageRow, 0);
    std::vector<std::string> lines = {std::move(message)};
    if (!detail.empty()) {
      MessageBox(detail, kMessageRow, 0);
      lines.push_back(std::move(detail));
    }
    return EndProgram(std::move(lines), 1);
  };
  errorText.clear();
  int error = 0;
  int line = 0;
  switch (ReadConfigFile(dos, kMainConfigFields, config, error, &line)) {
    case LoadFailure::kOpen:
      HandleError(error);
      return stop("Unable to access configuration file. " + errorText,
                  FileFaultText(kConfigFileName, error));
    case LoadFailure::kRead:
      HandleError(error);
      return stop("Unable to read configuration file. " + errorText,
                  FileFaultText(kConfigFileName, error, line));
    case LoadFailure::kNone:
      break;
  }
  if (config.installType == 0) {
    return stop("Program not installed.  Run INSTALL, then re-type VERDANO.");
  }

  colors = MainColorScheme(config.displayType);
  SetUpMouse(platform.input);
  screen.Cls(colors[slot::kBackdrop]);
  DrawBackdrop(screen, colors[slot::kBackdrop]);
  OpenTitleBanner(windows, screen, colors[slot::kTitleBanner], colors[slot::kTitleBanner]);
  screen.Flush();
  return std::nullopt;
}

void MainProgram::MessageBox(std::string_view text, int row, int column) {
  std::string_view line = text.substr(0, std::min<size_t>(text.size(), kMessageBoxWidth));
  if (column == 0) column = std::max(1, (78 - static_cast<int>(line.size())) / 2);
  // The frame must stay on the screen: a 77-character line centred would need 81 columns.
  line = line.substr(
      0, static_cast<size_t>(std::clamp(kScreenCols - 3 - column, 0, kMessageBoxWidth)));
  const int length = static_cast<int>(line.size());
  MessageBoxWindow box(platform.screen, platform.input, windows);
  box.Open(row, column, row + 2, column + length + 3, colors[slot::kMessageBox]);
  box.Print(line, row + 1, column + 2);
  box.WaitForKey();
  box.Close();
}

bool MainProgram::LockChosenDocument(const std::string& name, bool newName, int row, int column) {
  DocumentLockOwner holder;
  switch (platform.dos.LockDocument(name, holder)) {
    case LockResult::kTaken:
      return true;
    case LockResult::kHeld:
      platform.input.Beep();
      if (newName) MessageBox(MainErrorText(errnum::kFileAlreadyExists), row, column);
      MessageBox(DocumentInUseText(name, holder), row, 0);
      return false;
    case LockResult::kFailed:
      // A folder where no lock can be made (read-only) stops nothing here:
      // what needs the folder says what is wrong with it.
      return true;
  }
  return true;
}

CommonVars MainProgram::KindFileVars() const {
  CommonVars vars;
  PutDocumentFileNames(BuildDocumentFileNames(baseName, config.installType), config.dataPath,
                       config.helpPath, vars);
  return vars;
}

bool MainProgram::KindFilesPresent(bool forInterview) {
  const CommonVars vars = KindFileVars();
  // The next program would stop on a missing one with an internal error; the
  // help files the interview does without.
  const size_t first = forInterview ? kind_file::kQuestionTexts : kind_file::kSegmentTexts;
  const size_t last = forInterview ? kind_file::kTypes : kind_file::kSegmentTable;
  for (size_t k = first; k <= last; ++k) {
    const std::string& name = vars.dataFiles[k];
    if (platform.dos.FileExists(name)) continue;
    MessageBox("This kind of document cannot be used: " + name + " is missing.", kMessageRow, 0);
    const std::optional<std::string> host = platform.dos.HostPath(name);
    std::string where = host ? *host : name + ", whose folder is missing";
    // The end of a long path says most: the folder and the file.
    const size_t room = static_cast<size_t>(kMessageBoxWidth) - 16;
    if (where.size() > room) where = "..." + where.substr(where.size() - (room - 3));
    MessageBox("Looked for as " + where, kMessageRow, 0);
    return false;
  }
  return true;
}

std::optional<ProgramExit> MainProgram::HandOver() {
  Screen& screen = platform.screen;
  errorText.clear();
  CommonVars vars = KindFileVars();
  vars.documentTitle = TrimBlanks(documentTitle);
  vars.documentFile = documentFile;
  vars.fileSpec = TrimBlanks(fileSpec);
  vars.documentPassword = documentPassword;
  vars.displayType = config.displayType;
  vars.newInterviewFlag = newDocument ? 1 : 0;
  vars.installType = config.installType;

  int error = 0;
  if (!WriteCommonVars(platform.dos, vars, passwordKey, error)) {
    HandleError(error);
    platform.input.Beep();
    // The handler's words alone would not say which file the user has to fix.
    const std::string text = FileFaultText(kCommonVarsFileName, error).substr(0, kScreenCols);
    std::string line(static_cast<size_t>(kScreenCols - static_cast<int>(text.size())) / 2, ' ');
    line += text;
    line.resize(kScreenCols, ' ');
    screen.PrintAt(line, kScreenRows, 1, kStatusLineAttribute);
    screen.Flush();
    platform.input.WaitSeconds(2);
    platform.dos.UnlockDocument(documentFile);
    return std::nullopt;
  }
  platform.dos.CloseAll();
  DrawHandOverScreen(windows, screen, colors);
  return ProgramExit::Start(modeFlag == 1 ? kDocumentProgramName : kInterviewProgramName);
}

}  // namespace vd
