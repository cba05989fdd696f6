// VERDANO.002: the interview program.
#include "common/chain.h"
#include "interview/startup.h"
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
    vd::InterviewSession session(platform, std::string(kPasswordKey));
    std::optional<vd::ProgramExit> exit = session.Startup();
    if (!exit) exit = vd::RunInterview(session);
    return vd::CarryOutExit(platform.terminal, *exit, StartNextProgram,
                            [&](const std::string& message) { session.FatalErrorBox(message); });
  });
}
