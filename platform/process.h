#pragma once
// Program start: each program replaces itself with the next one, and the document
// program runs the user's word processor. The programs are found beside the
// running executable (bin/verdano, libexec/verdano/verdano-interview and
// libexec/verdano/verdano-document under one prefix), never through PATH or the
// current directory.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"
#include "platform/terminal.h"

namespace vd {

// The host executable for "VERDANO.EXE", "VERDANO.002" or "VERDANO.003" (any case),
// given the path of the running executable; nullopt for another name or when the
// running executable does not lie in the bin or libexec folder.
std::optional<std::string> ProgramPath(std::string_view name, std::string_view ownExecutable);

// The mark of the hand-over file that this run wrote last. It travels to the
// next program in the environment (each program replaces itself with the next),
// so that a program can tell its own run's hand-over from one that another
// workstation on the same office wrote since. Nullopt when this run wrote none.
void SetHandOverMark(std::string_view mark);
std::optional<std::string> HandOverMark();

// The host paths of the document locks this run holds (Dos::HeldLocks), for the
// next program, which takes them over (Dos::AdoptLocks). They travel as the
// hand-over mark does.
void SetHandedOnLocks(const std::vector<std::string>& lockPaths);
std::vector<std::string> HandedOnLocks();

// The running executable's own path, from /proc/self/exe.
std::optional<std::string> OwnExecutablePath();

// A host program the user names: a name holding "/" is a path, any other is
// looked up in the directories of PATH. Only an executable regular file is
// found; nullopt otherwise.
std::optional<std::string> FindHostProgram(std::string_view name);
// How a user types the command `name` that lies beside `ownExecutable`: its
// bare name when the search path `pathVariable` finds that very file first,
// else its full path; the bare name when there is no such file beside it.
std::string CommandToType(std::string_view name, std::string_view ownExecutable,
                          std::string_view pathVariable);
// The same beside the running executable, with this process's PATH.
std::string CommandToType(std::string_view name);

struct CommandResult {
  int error = 0;       // the layer's code when the command could not be run
  int exitStatus = 0;  // its exit status otherwise (128 + signal when killed)
};

class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  // Replaces the running program with the named one, without arguments. Returns
  // only when that failed, with the layer's code (53 unknown or missing program).
  virtual int StartProgram(std::string_view name) = 0;
  // Runs a host program with its arguments and waits for it. No shell comes
  // between: argv[0] is the program's path and no character of any argument is
  // interpreted. With a `closingPrompt` the program runs on the terminal's own
  // screen, cleared first, and its output stays there with the prompt below
  // it until a key is pressed.
  virtual CommandResult RunProgram(const std::vector<std::string>& argv,
                                   std::string_view closingPrompt = {}) = 0;
};

// The real one: suspends the terminal around exec and around the command.
class ExecProgramStarter final : public ProgramStarter {
 public:
  // `dos`, when given, has its files closed before the exec.
  explicit ExecProgramStarter(Terminal& terminal, Dos* dos = nullptr)
      : terminal_(terminal), dos_(dos) {}
  int StartProgram(std::string_view name) override;
  CommandResult RunProgram(const std::vector<std::string>& argv,
                           std::string_view closingPrompt = {}) override;

 private:
  Terminal& terminal_;
  Dos* dos_;
};

// For tests: records the calls. StartProgram returns `startResult` (0: the
// caller treats the program as replaced and ends its run).
class RecordingProgramStarter final : public ProgramStarter {
 public:
  int StartProgram(std::string_view name) override {
    started.emplace_back(name);
    return startResult;
  }
  CommandResult RunProgram(const std::vector<std::string>& argv,
                           std::string_view closingPrompt = {}) override {
    programs.push_back(argv);
    prompts.emplace_back(closingPrompt);
    return commandResult;
  }

  std::vector<std::string> started;
  std::vector<std::vector<std::string>> programs;
  std::vector<std::string> prompts;
  int startResult = 0;
  CommandResult commandResult;
};

}  // namespace vd
