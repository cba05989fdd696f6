#include "document/startup.h"

#include "common/answerset.h"
#include "common/errors.h"
#include "common/startscreen.h"
#include "document/display.h"
#include "document/verdano3_errors.h"

namespace vd {
namespace {

constexpr int kMessageRow = 12;

bool IsContentFault(int error) {
  return error == errnum::kTypeMismatch || error == errnum::kOverflow ||
         error == errnum::kInputPastEnd || error == errnum::kOutOfStringSpace;
}

}  // namespace

DocumentProgram::DocumentProgram(Platform& platformIn)
    : platform(platformIn), windows(platformIn.screen) {}

std::optional<ProgramExit> DocumentProgram::HandleError(int code, std::string_view deviceName) {
  if (DocumentErrorTextFor(code, deviceName, errorText)) return std::nullopt;
  return ProgramExit::End(DocumentFatalBox(*this, code), 1);
}

void DocumentProgram::MessageBox(std::string_view text, int row, int column) {
  vd::MessageBox(*this, text, row, column);
}

std::optional<ProgramExit> DocumentProgram::Startup() {
  // What is wrong with the file and where follows in a box of its own.
  bool replaced = false;
  const auto fail = [&](int error, std::string_view words, std::string_view fileName,
                        int line = 0) -> ProgramExit {
    // A file whose content cannot be read (empty, cut short, no numbers where
    // numbers belong, far too large) is named with its line, then the main
    // program takes over; only a fault of the machine ends the session.
    if (IsContentFault(error)) {
      errorText = DocumentErrorText(error).value_or("");
    } else if (std::optional<ProgramExit> fatal = HandleError(error)) {
      return *fatal;
    }
    MessageBox(std::string(words) + errorText, kMessageRow, 0);
    MessageBox(replaced ? std::string(fileName) + ": " + std::string(kHandOverReplacedText)
                        : FileFaultText(fileName, error, line),
               kMessageRow, 0);
    return ReturnToMainProgram();
  };
  errorText.clear();
  int error = 0;
  int line = 0;
  switch (ReadCommonVars(platform.dos, kDocumentCommonVarsFields, vars, error, &line, &replaced)) {
    case LoadFailure::kOpen:
      return fail(error, "Unable to open COMVAR support file.", kCommonVarsFileName);
    case LoadFailure::kRead:
      return fail(error, "Unable to read COMVAR data file. ", kCommonVarsFileName, line);
    case LoadFailure::kNone:
      break;
  }
  switch (ReadConfigFile(platform.dos, kAllConfigFields, config, error, &line)) {
    case LoadFailure::kOpen:
      return fail(error, "Unable to access configuration file. ", kConfigFileName);
    case LoadFailure::kRead:
      return fail(error, "Unable to read configuration file. ", kConfigFileName, line);
    case LoadFailure::kNone:
      break;
  }
  colors = DocumentColorScheme(config.displayType);
  SetUpMouse(platform.input);
  // The document's lock, taken by the main program on this road. One that
  // cannot be made (a read-only folder) stops nothing: the steps that need the
  // folder say what is wrong with it.
  DocumentLockOwner holder;
  if (platform.dos.LockDocument(vars.documentFile, holder) == LockResult::kHeld) {
    MessageBox(DocumentInUseText(vars.documentFile, holder), kMessageRow, 0);
    return ReturnToMainProgram();
  }
  return std::nullopt;
}

ProgramExit DocumentProgram::ReturnToMainProgram() {
  Screen& screen = platform.screen;
  platform.dos.CloseAll();
  ScreenPieces(*this).ShowReturningWindow(colors[document_slot::kWaitWindow]);
  screen.Locate(24, 1);
  screen.Flush();
  return ProgramExit::Start(kMainProgramName);
}

}  // namespace vd
