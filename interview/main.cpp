// VERDANO.002: the interview program.
#include "common/chain.h"
#include "interview/startup.h"

int main() {
  return vd::RunChainedProgram([](vd::Platform& platform, const std::string& passwordKey) {
    vd::InterviewProgram session(platform, passwordKey);
    std::optional<vd::ProgramExit> exit = session.Startup();
    if (!exit) exit = vd::RunInterview(session);
    return vd::FinishRun(platform, *exit, [&session](const std::string& message) {
      // Too long for the box's first row: it goes where ErrorText goes, over two rows.
      session.errorText = message;
      session.FatalErrorBox("");
    });
  });
}
