#pragma once
// How a program run ends: back to the operating system, leaving some lines
// readable on the normal screen, or by starting the next program in its place.
// Each program's run returns one of these; its thin main() carries it out.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/process.h"
#include "platform/terminal.h"

namespace vd {

inline constexpr std::string_view kMainProgramName = "VERDANO.EXE";
inline constexpr std::string_view kInterviewProgramName = "VERDANO.002";
inline constexpr std::string_view kDocumentProgramName = "VERDANO.003";

struct ProgramExit {
  enum class Kind { kEnd, kStart };
  Kind kind = Kind::kEnd;
  std::string program;                  // kStart: the DOS name of the next program
  std::vector<std::string> finalLines;  // kEnd: why the program ended, if it says
  int status = 0;                       // kEnd: the process exit status

  static ProgramExit End(std::vector<std::string> lines = {}, int status = 0) {
    ProgramExit e;
    e.finalLines = std::move(lines);
    e.status = status;
    return e;
  }
  static ProgramExit Start(std::string_view name) {
    ProgramExit e;
    e.kind = Kind::kStart;
    e.program = std::string(name);
    return e;
  }
  friend bool operator==(const ProgramExit&, const ProgramExit&) = default;
};

// Ends the program as `exit` says and returns the process exit status. A next
// program is started by `starter`, which returns only when that failed; then
// `showFailure` shows the message (in the program's own box) and the system ends
// with that message left on the normal screen.
using ShowFailureFn = std::function<void(const std::string& message)>;
int CarryOutExit(Terminal& terminal, const ProgramExit& exit, ProgramStarter& starter,
                 const ShowFailureFn& showFailure);

std::string StartFailureText(std::string_view program);

// Whether the document's lock goes on with the run: the interview and the
// document program keep the lock the main program took; every other way out
// releases it.
bool HandsOnDocument(const ProgramExit& exit);
// Releases this process's lock of `documentFile` unless `exit` hands it on.
void ReleaseDocumentUnlessHandedOn(Dos& dos, const ProgramExit& exit,
                                   std::string_view documentFile);

// Carries out `exit` with the real program starter; when the run ends there
// (an end, or a next program that cannot start), the documents it locked are
// released.
int FinishRun(Platform& platform, const ProgramExit& exit, const ShowFailureFn& showFailure);

// A program's run on the real terminal: `body` gets the platform and the
// password key of the settings and returns the exit status (from FinishRun).
using ProgramBody = std::function<int(Platform& platform, const std::string& passwordKey)>;
int RunChainedProgram(const ProgramBody& body);

}  // namespace vd
