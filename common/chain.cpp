#include "common/chain.h"

#include "platform/program_main.h"

namespace vd {

std::string StartFailureText(std::string_view program) {
  return "Unable to start " + std::string(program) + ".  Run INSTALL, then re-type VERDANO.";
}

int CarryOutExit(Terminal& terminal, const ProgramExit& exit, ProgramStarter& starter,
                 const ShowFailureFn& showFailure) {
  if (exit.kind == ProgramExit::Kind::kEnd) {
    terminal.Finish(exit.finalLines);
    return exit.status;
  }
  if (starter.StartProgram(exit.program) == 0) return 0;
  const std::string message = StartFailureText(exit.program);
  // The callback is optional, and calling an empty std::function would throw.
  if (showFailure) showFailure(message);
  terminal.Finish({message});
  return 1;
}

int FinishRun(Platform& platform, const ProgramExit& exit, const ShowFailureFn& showFailure) {
  ExecProgramStarter starter(platform.terminal, &platform.dos);
  const int status = CarryOutExit(platform.terminal, exit, starter, showFailure);
  // Back here only when the run ends (a start returns only when the next
  // program could not start): no other workstation is to wait out a lock.
  platform.dos.UnlockDocuments();
  return status;
}

// Adapts a body that wants the password key as a second argument to RunProgram, which passes only
// the platform.
int RunChainedProgram(const ProgramBody& body) {
  // The platform settings (with the password key) are loaded before the terminal opens.
  return RunProgram([&](Platform& platform) { return body(platform, platform.passwordKey); });
}

bool HandsOnDocument(const ProgramExit& exit) {
  if (exit.kind != ProgramExit::Kind::kStart) return false;
  const std::string name = DosUpper(exit.program);
  return name == kInterviewProgramName || name == kDocumentProgramName;
}

void ReleaseDocumentUnlessHandedOn(Dos& dos, const ProgramExit& exit,
                                   std::string_view documentFile) {
  if (!documentFile.empty() && !HandsOnDocument(exit)) dos.UnlockDocument(documentFile);
}

}  // namespace vd
