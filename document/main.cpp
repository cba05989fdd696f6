// VERDANO.003: the document program.
#include "common/chain.h"
#include "document/startup.h"

int main() {
  return vd::RunChainedProgram([](vd::Platform& platform, const std::string&) {
    vd::DocumentProgram session(platform);
    std::optional<vd::ProgramExit> exit = session.Startup();
    if (!exit) exit = vd::RunDocumentProgram(session);
    return vd::FinishRun(platform, *exit, [&session](const std::string& message) {
      session.MessageBox(message, 12, 0);
    });
  });
}
