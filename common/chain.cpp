#include "common/chain.h"

namespace vd {

std::string StartFailureText(std::string_view program) {
  return "Unable to start " + std::string(program) + ".  Run INSTALL, then re-type VERDANO.";
}

int CarryOutExit(Terminal& terminal, const ProgramExit& exit, const StartProgramFn& start,
                 const ShowFailureFn& showFailure) {
  if (exit.kind == ProgramExit::Kind::kEnd) {
    terminal.Finish(exit.finalLines);
    return exit.status;
  }
  terminal.Suspend();
  start(exit.program);
  terminal.Resume();
  const std::string message = StartFailureText(exit.program);
  showFailure(message);
  terminal.Finish({message});
  return 1;
}

}  // namespace vd
