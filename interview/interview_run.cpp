#include "interview/startup.h"

namespace vd {

// Stands in for the interview until its driver lands: the start-up windows give
// way to the document's title; Enter passes on to the document program, any
// other key gives up and goes back to the main program.
ProgramExit RunInterview(InterviewProgram& session) {
  Screen& screen = session.platform.screen;
  session.windows.Close();
  session.windows.Close();
  const std::string& title = session.vars.documentTitle;
  screen.PrintAt(std::string(kScreenCols, ' '), 1, 1, session.colors[3]);
  screen.PrintAt(title, 1, 40 - static_cast<int>(title.size()) / 2, session.colors[3]);
  int row = 0, col = 0;
  if (session.platform.input.WaitKeyOrClick(row, col) == key::kEnter) {
    return session.HandOverToDocumentProgram();
  }
  return session.LeaveToMainProgram();
}

}  // namespace vd
