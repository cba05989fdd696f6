// VERDANO.003: the document program.
#include "common/chain.h"
#include "document/startup.h"
#include "platform/program_main.h"

namespace {

bool StartNextProgram(std::string_view) {
  return false;
}

}  // namespace

int main() {
  return vd::RunProgram([](vd::Platform& platform) {
    vd::DocumentSession session(platform);
    std::optional<vd::ProgramExit> exit = session.Startup();
    if (!exit) exit = vd::RunDocumentProgram(session);
    return vd::CarryOutExit(
        platform.terminal, *exit, StartNextProgram,
        [&](const std::string& message) { session.MessageBox(message, 12, 0); });
  });
}
