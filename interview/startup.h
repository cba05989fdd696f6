#pragma once
// The interview program VERDANO.002 up to its first question: the hand-over
// values, colours, start-up screen, the error handler with its fatal box, and
// the two ways out (on to the document program, back to the main program).

#include <optional>
#include <string>
#include <vector>

#include "common/chain.h"
#include "common/colors.h"
#include "common/comvars.h"
#include "interview/questions.h"
#include "interview/verdano2_errors.h"
#include "platform/platform.h"
#include "toolkit/windomgr.h"

namespace vd {

// The interview program's own colour slots.
namespace interview_slot {
inline constexpr int kWindow = 1;
inline constexpr int kSelected = 2;  // the focused button
inline constexpr int kHelp = 3;      // help window
inline constexpr int kHelpButton = 4;
inline constexpr int kTitle = 3;  // the document title on row 1 shares the help window's slot
}  // namespace interview_slot

struct InterviewProgram {
  InterviewProgram(Platform& platformIn, std::string passwordKeyIn);

  // Reads COMVAR.$$$, unscrambles the password, chooses the colours, sets up the
  // mouse and shows the start-up screen with "Loading next module..." open.
  // nullopt when the interview may load its data, else how the program ends.
  std::optional<ProgramExit> Startup();

  struct ErrorOutcome {
    InterviewErrorAction action;
    std::optional<ProgramExit> exit;  // set for the fatal actions
  };
  // The error handler for a failure `code` at `step`. For the fatal actions it
  // shows the fatal box, clears the screen in 7 on 0 and closes all files. A
  // `reason` (a file refused by its content, named) stands in the box where the
  // table text would.
  ErrorOutcome HandleError(int code, InterviewStep step, std::string_view reason = {});
  // A failure's reason, else the fault of the file it names, else the table text.
  ErrorOutcome HandleFailure(const InterviewFailure& failure);
  // That reason, or the fault of the file it names; empty for the table text.
  std::string FailureReason(const InterviewFailure& failure) const;
  // The fatal actions' end: the screen cleared, every file closed.
  ErrorOutcome EndFatally(InterviewErrorAction action, const std::string& fatalText);
  // How the run ends after a failure: as the handler says, else back to the main program.
  ProgramExit EndAfterFailure(const InterviewFailure& failure);
  // A save that failed on the disk, the answers still in memory: the fatal
  // box's texts with the choice to try again once the disk or folder is put
  // right (true) or to leave without saving.
  bool OfferToSaveAgain(const InterviewFailure& failure);
  // After Leave in that box: the handler's way out, the box not shown again.
  ProgramExit EndWithoutSaving(const InterviewFailure& failure);

  // The fatal box with `fatalText` and ErrorText, until Enter, Esc or OK.
  void FatalErrorBox(std::string_view fatalText);
  // The alert box of the fatal and file error boxes: two lines centred in the
  // box (the second broken over the row below when too long), two lines of
  // explanation and OK, until Enter, Esc or OK. With a row of several
  // `buttons`, Tab and the arrows move between them and Esc only focuses the
  // first; gives the button chosen.
  int AlertBox(std::string_view first, std::string_view second, std::string_view explanation1,
               std::string_view explanation2, std::string_view buttons = "<  OK  >");

  // Start-up screen again, then the document program.
  ProgramExit HandOverToDocumentProgram();
  // Close all files and start the main program; nothing is written.
  ProgramExit LeaveToMainProgram();

  Platform& platform;
  WindowManager windows;
  std::string passwordKey;
  // Until DisplayType is known, the monochrome set keeps the fatal box visible.
  ColorScheme colors = InterviewColorScheme(-1);
  CommonVars vars;
  std::string documentPassword;  // plain
  std::string errorText;
};

// The interview itself, from the loaded data to its end.
ProgramExit RunInterview(InterviewProgram& session);

}  // namespace vd
