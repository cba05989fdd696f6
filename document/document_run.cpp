#include "common/startscreen.h"
#include "document/startup.h"

namespace vd {

// Stands in for the document program's own screens until they land: the start
// screen, then any key goes back to the main program.
ProgramExit RunDocumentProgram(DocumentProgram& session) {
  Screen& screen = session.platform.screen;
  DrawBackdrop(screen, session.colors[14]);
  OpenTitleBanner(session.windows, screen, session.colors[9], session.colors[9] | 8);
  screen.PrintAt(" Esc=Cancel and Return to Menu" + std::string(50, ' '), kScreenRows, 1,
                 kStatusLineAttribute);
  int row = 0, col = 0;
  session.platform.input.WaitKeyOrClick(row, col);
  return session.ReturnToMainProgram();
}

}  // namespace vd
