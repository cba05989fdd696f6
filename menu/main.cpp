// VERDANO: the main program.
#include "common/chain.h"
#include "menu/verdano.h"

// Runs MainProgram inside the chained-program wrapper and gives FinishRun a callback that shows
// messages in the program's own box.
int main() {
  return vd::RunChainedProgram([](vd::Platform& platform, const std::string& passwordKey) {
    vd::MainProgram program(platform, passwordKey);
    return vd::FinishRun(platform, program.Run(), [&program](const std::string& message) {
      program.MessageBox(message, 12, 0);
    });
  });
}
