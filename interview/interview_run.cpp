#include "interview/startup.h"

namespace vd {

// Stands in for the interview until its driver lands: any key gives up and goes
// back to the main program, Enter passes on to the document program.
ProgramExit RunInterview(InterviewSession& session) {
  int row = 0, col = 0;
  if (session.platform.input.WaitKeyOrClick(row, col) == key::kEnter) {
    return session.HandOverToDocumentProgram();
  }
  return session.LeaveToMainProgram();
}

}  // namespace vd
