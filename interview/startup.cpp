/*
 * Takes the interview from its hand-over values to a screen ready for loading, and turns failures
 * into a box and a ProgramExit saying what runs next. Startup fills vars, documentPassword and
 * colors, which the failure methods and screens then read. A failure passes through HandleError,
 * which classifies it by code and step, puts the explaining line in errorText, shows the box and
 * lets EndFatally clean up. A failed save takes another road: OfferToSaveAgain asks first, and
 * EndWithoutSaving ends the run with the errorText left by that box.
 */
#include "interview/startup.h"

#include <algorithm>

#include "common/errors.h"
#include "common/startscreen.h"
#include "common/textfile.h"
#include "toolkit/buttonrow.h"
#include "toolkit/messagebox.h"
#include "toolkit/strrest.h"

namespace vd {
namespace {

// Text may fill columns 12 to 69 (12 + 58 = 70), just short of the right frame at column 70.
constexpr int kFatalTop = 8, kFatalLeft = 10, kFatalBottom = 16, kFatalRight = 70;
constexpr int kFatalTextColumn = 12, kFatalTextWidth = 58;
// The buttons stand between the divider on row 14 and the frame on row 16; column 40 is the middle
// of 10 and 70.
constexpr int kOkRow = 15, kBoxCentre = 40;
const char* const kUnrecoverable[] = {"An unrecoverable error has occurred.  Please reload the",
                                      "program files from the master diskette(s) and try again."};
// A failed save keeps the answers for another try: leaving loses them.
const char* const kNotSaved[] = {"Your answers are not saved yet.  Make room on the disk or",
                                 "let the folder be written to, then try again."};
// Order matters: OfferToSaveAgain takes button 0 as the wish to try again.
constexpr std::string_view kSaveAgainButtons = "< Try again >    < Leave without saving >";

// The first column of a text centred in the fatal box.
int FatalBoxColumn(std::string_view text) {
  // A text of 20 characters starts at 12 + (58 - 20) / 2 = 31; one of 58 or more starts at column
  // 12.
  const int length = static_cast<int>(text.size());
  return kFatalTextColumn + (length < kFatalTextWidth ? (kFatalTextWidth - length) / 2 : 0);
}

// A line too long for the box (the two-floppy texts are) goes on over the free
// row below, broken at the last blank that fits, so that nothing runs past the
// frame and the hint to run INSTALL stays readable.
void PrintCentredOverTwoRows(Screen& screen, std::string_view text, int row, int attr) {
  std::string_view first = text, second;
  if (static_cast<int>(text.size()) > kFatalTextWidth) {
    const LineBreak split = BreakAtLastBlank(text, kFatalTextWidth);
    first = text.substr(0, split.cut);
    second = text.substr(split.next);
    while (!second.empty() && second.front() == ' ') second.remove_prefix(1);
    // There is one free row, so a rest longer than 58 characters is cut here.
    second = second.substr(0, std::min<size_t>(second.size(), kFatalTextWidth));
  }
  // Each part is centred by its own length, not by that of the whole text.
  screen.PrintAt(first, row, FatalBoxColumn(first), attr);
  if (!second.empty()) screen.PrintAt(second, row + 1, FatalBoxColumn(second), attr);
}

}  // namespace

// The platform is kept by reference and must outlive this object; the window manager works on the
// same screen.
InterviewProgram::InterviewProgram(Platform& platformIn, std::string passwordKeyIn)
    : platform(platformIn), windows(platformIn.screen), passwordKey(std::move(passwordKeyIn)) {}

std::optional<ProgramExit> InterviewProgram::Startup() {
  Screen& screen = platform.screen;
  screen.SetCursorVisible(false);
  errorText.clear();
  int error = 0;
  int line = 0;
  bool replaced = false;
  const LoadFailure failure =
      ReadCommonVars(platform.dos, kCommonVarsFields, vars, error, &line, &replaced);
  if (failure != LoadFailure::kNone) {
    // The step's number is shown in the fatal text and so tells an open that failed (10) from a
    // read that failed (11).
    const InterviewStep step = failure == LoadFailure::kOpen ? InterviewStep::kOpenCommonVars
                                                             : InterviewStep::kReadCommonVars;
    const std::string reason =
        replaced ? std::string(kCommonVarsFileName) + ": " + std::string(kHandOverReplacedText)
                 : FileFaultText(kCommonVarsFileName, error, line);
    ErrorOutcome outcome = HandleError(error, step, reason);
    // An exit is set for the fatal actions; a failure classed otherwise still cannot go on without
    // vars, so it leads back to the main program.
    if (outcome.exit) return outcome.exit;
    return LeaveToMainProgram();
  }
  documentPassword = UnscramblePassword(vars.documentPassword, passwordKey);

  // The colours must be chosen before DrawHandOverScreen, which is given them.
  colors = InterviewColorScheme(vars.displayType);
  SetUpMouse(platform.input);
  platform.input.FlushKeyboard();
  screen.Cls(kPlainAttribute);
  DrawHandOverScreen(windows, screen, colors);
  return std::nullopt;
}

// The two expected failures return before anything is drawn or closed, so the caller can carry on;
// the others end in the box and an exit.
InterviewProgram::ErrorOutcome InterviewProgram::HandleError(int code, InterviewStep step,
                                                             std::string_view reason) {
  const InterviewErrorAction action = ClassifyInterviewError(code, step);
  switch (action) {
    case InterviewErrorAction::kNewInterview:
      return {action, std::nullopt};
    case InterviewErrorAction::kHelpUnavailable:
      errorText = std::string(kHelpUnavailableText);
      return {action, std::nullopt};
    case InterviewErrorAction::kRestartMain:
    case InterviewErrorAction::kEndSystem:
      break;
  }
  // Set before the box opens, because FatalErrorBox and EndFatally read errorText. With neither a
  // reason nor a table text it is empty and the box shows "()".
  errorText = reason.empty() ? InterviewErrorText(code, vars.installType).value_or("")
                             : std::string(reason);
  const std::string fatalText = InterviewFatalText(code, step);
  // The box waits for the user, so it must come before EndFatally clears the screen.
  FatalErrorBox(fatalText);
  return EndFatally(action, fatalText);
}

// Works without the box as well, for callers that have shown their own; errorText must already be
// set, as it goes into the closing lines.
InterviewProgram::ErrorOutcome InterviewProgram::EndFatally(InterviewErrorAction action,
                                                            const std::string& fatalText) {
  platform.screen.Cls(kPlainAttribute);
  platform.dos.CloseAll();
  platform.screen.Flush();
  if (action == InterviewErrorAction::kEndSystem) {
    // The clearing above has removed the box, so its texts are handed on to be given again at the
    // end.
    return {action,
            ProgramExit::End(
                {fatalText, "(" + errorText + ")", kUnrecoverable[0], kUnrecoverable[1]}, 1)};
  }
  // Any action but kEndSystem lands here, so exit is filled on both returns; EndWithoutSaving
  // relies on that.
  return {action, ProgramExit::Start(kMainProgramName)};
}

std::string InterviewProgram::FailureReason(const InterviewFailure& failure) const {
  // With no file named, an empty reason is returned as it is: callers take that as the sign to use
  // the table text.
  if (!failure.reason.empty() || failure.file.empty()) return failure.reason;
  // Where the installation has words of its own (the hint to run INSTALL on
  // two floppies), they follow the name in place of the plain fault.
  const std::optional<std::string> own = InterviewErrorText(failure.error, vars.installType);
  // Text equal to that of install type 1 counts as the plain fault. Type 1 itself therefore gets
  // FileFaultText, as does a code without a table text.
  return own && own != InterviewErrorText(failure.error, 1)
             ? failure.file + ": " + *own
             : FileFaultText(failure.file, failure.error);
}

InterviewProgram::ErrorOutcome InterviewProgram::HandleFailure(const InterviewFailure& failure) {
  return HandleError(failure.error, failure.step, FailureReason(failure));
}

bool InterviewProgram::OfferToSaveAgain(const InterviewFailure& failure) {
  const std::string reason = FailureReason(failure);
  // The same choice as in HandleError, made here because this box comes without that handler. The
  // text stays in errorText for EndWithoutSaving.
  errorText =
      reason.empty() ? InterviewErrorText(failure.error, vars.installType).value_or("") : reason;
  return AlertBox(InterviewFatalText(failure.error, failure.step), "(" + errorText + ")",
                  kNotSaved[0], kNotSaved[1], kSaveAgainButtons) == 0;
}

ProgramExit InterviewProgram::EndWithoutSaving(const InterviewFailure& failure) {
  // Dereferencing exit is sound since EndFatally sets it for whatever action it is given.
  return *EndFatally(ClassifyInterviewError(failure.error, failure.step),
                     InterviewFatalText(failure.error, failure.step))
              .exit;
}

ProgramExit InterviewProgram::EndAfterFailure(const InterviewFailure& failure) {
  ErrorOutcome outcome = HandleFailure(failure);
  if (outcome.exit) return *outcome.exit;
  return LeaveToMainProgram();
}

void InterviewProgram::FatalErrorBox(std::string_view fatalText) {
  AlertBox(fatalText, "(" + errorText + ")", kUnrecoverable[0], kUnrecoverable[1]);
}

// Returns the index of the chosen button, counted from 0; callers with the single OK button ignore
// it.
int InterviewProgram::AlertBox(std::string_view first, std::string_view second,
                               std::string_view explanation1, std::string_view explanation2,
                               std::string_view buttons) {
  Screen& screen = platform.screen;
  const int attr = colors[slot::kMessageBox];
  MessageBoxWindow box(screen, platform.input, windows);
  box.Open(kFatalTop, kFatalLeft, kFatalBottom, kFatalRight, attr);
  // The first line is cut at 58 characters; wrapping is kept for the second, which has row 11 free
  // below it.
  const std::string_view firstLine = first.substr(0, kFatalTextWidth);
  screen.PrintAt(firstLine, 9, FatalBoxColumn(firstLine), attr);
  PrintCentredOverTwoRows(screen, second, 10, attr);
  box.Print(explanation1, 12, kFatalTextColumn);
  box.Print(explanation2, 13, kFatalTextColumn);
  box.Divider(14);
  // Centred by half the length of the whole row: "<  OK  >" has 8 characters and starts at 36, the
  // 41 characters of the save buttons start at 20.
  ButtonRow row(screen, kOkRow, kBoxCentre - static_cast<int>(buttons.size()) / 2, buttons, attr,
                colors[slot::kAlertButton]);
  int chosen = 0;
  if (row.Count() == 1) {
    chosen = box.WaitForButton(row);
  } else {
    // With a choice to make, Esc must not decide it: it moves the focus, and a button has to be
    // chosen.
    platform.input.MouseShow();
    chosen = row.Ask(platform.input, 0, ButtonRow::Escape::kFocusesOnly);
  }
  screen.SetCursorVisible(false);
  box.Close();
  return chosen;
}

ProgramExit InterviewProgram::HandOverToDocumentProgram() {
  // Files are closed before another program is named as the next to run, so that nothing stays
  // open across the change.
  platform.dos.CloseAll();
  DrawHandOverScreen(windows, platform.screen, colors);
  return ProgramExit::Start(kDocumentProgramName);
}

ProgramExit InterviewProgram::LeaveToMainProgram() {
  platform.dos.CloseAll();
  return ProgramExit::Start(kMainProgramName);
}

}  // namespace vd
