#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/temp_dir.h"

namespace vd {
namespace {

// Counts how often the terminal was given away and taken back.
class CountingTerminal final : public Terminal {
 public:
  void Present(const ScreenBuffer&) override {}
  std::optional<InputEvent> NextEvent(std::optional<int64_t>) override { return std::nullopt; }
  bool MouseAvailable() const override { return false; }
  bool ColorAvailable() const override { return false; }
  void Beep() override {}
  void Suspend() override { ++suspends; }
  void Resume() override { ++resumes; }
  void ClearOwnScreen() override { events.push_back("clear"); }
  void WaitKeyOnOwnScreen(std::string_view prompt) override { events.emplace_back(prompt); }
  void Finish(const std::vector<std::string>&) override {}
  int suspends = 0;
  int resumes = 0;
  std::vector<std::string> events;  // on the terminal's own screen
};

TEST(StartProgram, ProgramsAreFoundBesideTheRunningExecutable) {
  struct Case {
    const char* name;
    const char* self;
    std::optional<std::string> path;
  };
  // The install root is what precedes bin/ or libexec/verdano/ in self:
  // /opt/v/libexec/verdano/verdano-document gives /opt/v, and verdano.exe then becomes
  // /opt/v/bin/verdano. Names match in either case, but a name with a folder in it is refused, and
  // a folder must match as a whole, so xbin is not bin.
  const Case cases[] = {
      {"VERDANO.002", "/opt/v/bin/verdano", "/opt/v/libexec/verdano/verdano-interview"},
      {"VERDANO.003", "/opt/v/bin/verdano", "/opt/v/libexec/verdano/verdano-document"},
      {"verdano.exe", "/opt/v/libexec/verdano/verdano-document", "/opt/v/bin/verdano"},
      {"VERDANO.003", "/opt/v/libexec/verdano/verdano-interview",
       "/opt/v/libexec/verdano/verdano-document"},
      {"VERDANO.EXE", "/home/u/src/build/bin/verdano", "/home/u/src/build/bin/verdano"},
      {"VERDANO.004", "/opt/v/bin/verdano", std::nullopt},
      {"..\\VERDANO.002", "/opt/v/bin/verdano", std::nullopt},
      {"VERDANO.002", "/usr/local/verdano/verdano", std::nullopt},  // neither folder
      {"VERDANO.002", "/opt/v/xbin/verdano", std::nullopt},
      {"VERDANO.002", "bin/verdano", std::nullopt},  // never relative to the current directory
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " from " + c.self);
    EXPECT_EQ(ProgramPath(c.name, c.self), c.path);
  }
}

TEST(StartProgram, AProgramThatCannotBeFoundIsReportedWithTheTerminalKept) {
  CountingTerminal terminal;
  ExecProgramStarter starter(terminal);
  // The test executable lies outside bin/ and libexec/, so nothing is found.
  EXPECT_EQ(starter.StartProgram("VERDANO.002"), 53);
  EXPECT_EQ(starter.StartProgram("COMMAND.COM"), 53);
  // The lookup has to fail before the terminal is suspended, or the screen would be given up for
  // nothing.
  EXPECT_EQ(terminal.suspends, 0);
  ASSERT_TRUE(OwnExecutablePath());
  EXPECT_EQ(OwnExecutablePath()->front(), '/');
}

TEST(StartProgram, RunProgramWaitsWithTheTerminalSuspended) {
  vd::testing::TempDir tmp;
  CountingTerminal terminal;
  ExecProgramStarter starter(terminal);
  // Every argument reaches the program as it is: nothing is expanded or split.
  const std::string literal = "$HOME `id` a;b  'c'";
  const CommandResult made = starter.RunProgram(
      {"/bin/sh", "-c", "printf %s \"$1\" > \"$2\"", "sh", literal, tmp / "out.txt"});
  EXPECT_EQ(made.error, 0);
  EXPECT_EQ(made.exitStatus, 0);
  EXPECT_EQ(vd::testing::ReadHostFile(tmp / "out.txt"), literal);
  EXPECT_EQ(starter.RunProgram({"/bin/sh", "-c", "exit 3"}).exitStatus, 3);
  EXPECT_EQ(starter.RunProgram({"/bin/sh", "-c", "kill -TERM $$"}).exitStatus, 128 + 15);
  // A program is never looked up through PATH.
  EXPECT_NE(starter.RunProgram({"sh", "-c", "exit 0"}).error, 0);
  EXPECT_NE(starter.RunProgram({tmp / "missing"}).error, 0);
  EXPECT_EQ(terminal.suspends, 5);
  EXPECT_EQ(terminal.resumes, 5);
}

// With a closing prompt the program writes on a cleared screen of the
// terminal's own and the prompt waits below its output; a program that
// cannot start gets no prompt, the caller reports it.
TEST(StartProgram, AClosingPromptWaitsBelowTheProgramsOutput) {
  CountingTerminal terminal;
  ExecProgramStarter starter(terminal);
  EXPECT_EQ(starter.RunProgram({"/bin/sh", "-c", "exit 0"}, "Press a key").error, 0);
  EXPECT_EQ(terminal.events, (std::vector<std::string>{"clear", "Press a key"}));
  terminal.events.clear();
  EXPECT_NE(starter.RunProgram({"/nonexistent/editor"}, "Press a key").error, 0);
  EXPECT_EQ(terminal.events, std::vector<std::string>{"clear"});
  terminal.events.clear();
  EXPECT_EQ(starter.RunProgram({"/bin/sh", "-c", "exit 0"}).error, 0);
  EXPECT_TRUE(terminal.events.empty());
}

// A command is found by its path or on PATH, only as an executable file; an
// empty or relative PATH entry never makes the current directory count.
TEST(FindHostProgram, PathsAndThePathVariable) {
  vd::testing::TempDir tmp;
  tmp.MakeDir("bin");
  const std::string tool = tmp.Write("bin/tool", "#!/bin/sh\n");
  chmod(tool.c_str(), 0755);
  tmp.Write("bin/plain", "text");
  tmp.MakeDir("bin/dir");
  const char* old = std::getenv("PATH");
  const std::string saved = old != nullptr ? old : "";
  setenv("PATH", ("::relative:" + (tmp / "bin")).c_str(), 1);
  EXPECT_EQ(FindHostProgram("tool"), tool);
  EXPECT_EQ(FindHostProgram(tool), tool);
  EXPECT_FALSE(FindHostProgram("plain"));
  EXPECT_FALSE(FindHostProgram("dir"));
  EXPECT_FALSE(FindHostProgram("missing"));
  EXPECT_FALSE(FindHostProgram(tmp / "bin/plain"));
  EXPECT_FALSE(FindHostProgram(""));
  setenv("PATH", saved.c_str(), 1);
}

TEST(StartProgram, RecordingStarterKeepsTheCalls) {
  RecordingProgramStarter starter;
  starter.startResult = 53;
  starter.commandResult.exitStatus = 1;
  EXPECT_EQ(starter.StartProgram("VERDANO.003"), 53);
  EXPECT_EQ(starter.RunProgram({"/usr/bin/ed", "A B"}).exitStatus, 1);
  EXPECT_EQ(starter.started, std::vector<std::string>{"VERDANO.003"});
  EXPECT_EQ(starter.programs, (std::vector<std::vector<std::string>>{{"/usr/bin/ed", "A B"}}));
}

// A message names a command as the user types it: bare when PATH finds that
// very file first, else by its full path.
TEST(CommandToType, BareWhenPathFindsTheSameFileElseTheFullPath) {
  testing::TempDir tmp;
  tmp.MakeDir("bin");
  tmp.MakeDir("other");
  tmp.MakeDir("plain");
  const std::string verdano = tmp.Write("bin/verdano", "#!/bin/sh\n");
  chmod(verdano.c_str(), 0755);
  chmod(tmp.Write("other/verdano", "#!/bin/sh\n").c_str(), 0755);
  tmp.Write("plain/verdano", "");  // not executable: the shell passes it by
  std::filesystem::create_directory_symlink(tmp / "bin", tmp / "link");
  const std::string self = tmp / "bin/verdano-install";
  struct Case {
    std::string path;
    std::string typed;
  } const cases[] = {
      {tmp / "bin", "verdano"},
      {"/nonexistent:" + tmp / "link", "verdano"},  // the same file by another name
      {tmp / "plain" + ":" + tmp / "bin", "verdano"},
      {tmp / "other" + ":" + tmp / "bin", verdano},  // another verdano comes first
      {"/nonexistent", verdano},
      {"", verdano},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CommandToType("verdano", self, c.path), c.typed) << c.path;
  }
  // Nothing of that name beside the program: only the bare name can be said.
  EXPECT_EQ(CommandToType("verdano-lib", self, tmp / "bin"), "verdano-lib");
  EXPECT_EQ(CommandToType("verdano", "verdano-install", tmp / "bin"), "verdano");
}

}  // namespace
}  // namespace vd
