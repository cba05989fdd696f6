// VERDANO: the main program.
#include "common/chain.h"
#include "menu/verdano.h"
#include "platform/program_main.h"

namespace {

// The scrambling key of passwords, the same in all three programs.
constexpr std::string_view kPasswordKey = "KTR";

bool StartNextProgram(std::string_view) {
  return false;
}

}  // namespace

int main() {
  return vd::RunProgram([](vd::Platform& platform) {
    vd::MainProgram program(platform, std::string(kPasswordKey));
    const vd::ProgramExit exit = program.Run();
    return vd::CarryOutExit(
        platform.terminal, exit, StartNextProgram,
        [&](const std::string& message) { program.MessageBox(message, 12, 0); });
  });
}
