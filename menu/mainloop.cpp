#include "menu/verdano.h"

namespace vd {

// Stands in for the category and document menus: Esc leaves the program.
ProgramExit MainProgram::MainMenuLoop() {
  int row = 0, col = 0;
  while (platform.input.WaitKeyOrClick(row, col) != key::kEsc) {
  }
  return EndProgram();
}

}  // namespace vd
