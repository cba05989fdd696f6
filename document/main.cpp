// VERDANO.003: start-up placeholder until the program's library lands.
#include <string>

#include "platform/program_main.h"

// Paints the offset area before the box, so that the box covers their overlap, and sets up the
// mouse before waiting for a key or click; the program then returns 0.
int main() {
  return vd::RunProgram([](vd::Platform& p) {
    p.screen.Cls(7);
    for (int row = 1; row <= vd::kScreenRows; ++row) {
      p.screen.PrintAt(std::string(vd::kScreenCols, '\xB0'), row, 1, 7);
    }
    p.screen.PaintArea(3, 22, 5, 61, 8);
    p.screen.ClearArea(2, 21, 4, 59, 30);
    p.screen.DrawBox(2, 21, 4, 59, 1, 30);
    p.screen.PrintAt("\xF9 V E R D A N O \xF9", 3, 22, 30);
    p.input.MouseInit();
    int row = 0, col = 0;
    p.input.WaitKeyOrClick(row, col);
    return 0;
  });
}
