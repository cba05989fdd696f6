// VERDANO.003: the document program.
#include "common/chain.h"
#include "document/startup.h"
#include "document/verdano3.h"

int main() {
  return vd::RunChainedProgram([](vd::Platform& platform, const std::string&) {
    vd::DocumentProgram session(platform);
    std::optional<vd::ProgramExit> exit = session.Startup();
    // An exit already returned by Startup skips RunDocumentProgram but still passes through the
    // release and finish steps below.
    if (!exit) {
      vd::ExecProgramStarter starter(platform.terminal, &platform.dos);
      exit = vd::RunDocumentProgram(session, starter);
    }
    // The exit is dereferenced from here on, so both paths must have set it.
    vd::ReleaseDocumentUnlessHandedOn(platform.dos, *exit, session.vars.documentFile);
    return vd::FinishRun(platform, *exit, [&session](const std::string& message) {
      session.MessageBox(message, 12, 0);
    });
  });
}
