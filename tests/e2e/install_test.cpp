// The programs as `cmake --install` lays them out, or as the Debian package
// unpacks them (VERDANO_E2E_PREFIX names its usr folder): each finds the others
// in its own prefix, whatever the current directory and PATH hold.

#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/wait.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/input_event.h"
#include "tests/e2e/office.h"
#include "tests/e2e/pty_session.h"

namespace vd::e2e {
namespace {

std::string PrefixUnderTest() {
  const char* unpacked = std::getenv("VERDANO_E2E_PREFIX");
  return unpacked != nullptr && *unpacked != '\0' ? unpacked : VD_E2E_PREFIX;
}

const std::string kPrefix = PrefixUnderTest();

// The executable a process runs now.
std::string ExecutableOf(pid_t pid) {
  char path[PATH_MAX];
  const ssize_t n = readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), path, sizeof path);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : "";
}

TEST(InstallTest, TheLayoutHasTheMainProgramInBinAndTheOthersInLibexec) {
  for (const char* relative : {"/bin/verdano", "/libexec/verdano/verdano-interview",
                               "/libexec/verdano/verdano-document"}) {
    EXPECT_EQ(access((kPrefix + relative).c_str(), X_OK), 0) << relative;
  }
  EXPECT_NE(access((kPrefix + "/bin/verdano-interview").c_str(), F_OK), 0)
      << "users never call the interview program";
}

// Both programs end their failed start by starting the main program: the
// installed one, not the build tree's, nor one on PATH.
TEST(InstallTest, TheInstalledProgramsStartTheInstalledMainProgram) {
  struct Case {
    const char* program;
    int boxRow;
  };
  const Case cases[] = {{"/libexec/verdano/verdano-interview", 10},
                        {"/libexec/verdano/verdano-document", 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    ScratchDir dir;
    WriteInstalledConfig(dir);
    // A decoy where a lookup through PATH or the current directory would look.
    dir.Write("bin/verdano", "#!/bin/sh\nexit 99\n");
    dir.Write("verdano", "#!/bin/sh\nexit 99\n");
    PtySession session;
    ASSERT_TRUE(session.Start(kPrefix + c.program, dir.path(), {{"PATH", dir.path() + "/bin"}}));
    ASSERT_TRUE(session.WaitFor(
        [&] { return session.Text(c.boxRow, 1, 80).find("File not found") != std::string::npos; },
        "the box of the missing COMVAR.$$$"));
    session.SendKey(key::kEnter);
    if (c.boxRow == 13) {  // the document program names the file in a second box
      ASSERT_TRUE(session.WaitFor(
          [&] { return session.Text(13, 1, 80).find("COMVAR.$$$: ") != std::string::npos; },
          "the box naming COMVAR.$$$"));
      session.SendKey(key::kEnter);
    }
    ASSERT_TRUE(session.WaitForText(13, 25, "Menu file GROUP0.MNU not found."));
    EXPECT_EQ(ExecutableOf(session.Pid()), kPrefix + "/bin/verdano");
    session.SendKey('x');
    session.SendKey(key::kEsc);
    ASSERT_TRUE(session.WaitForText(11, 24, "Exit program and return to DOS?"));
    session.SendKey(key::kEnter);
    EXPECT_EQ(session.WaitForExit(), 0);
  }
}

// An install without its main program: the interview program names what it
// could not start, and the message stays on the normal screen after the end.
TEST(InstallTest, AMissingProgramIsNamedAndEndsTheSystem) {
  ScratchDir dir;
  WriteInstalledConfig(dir, "", "office/VERDANO.CFG");
  const std::string interview = dir.path() + "/p/libexec/verdano/verdano-interview";
  std::filesystem::create_directories(dir.path() + "/p/libexec/verdano");
  std::filesystem::create_directories(dir.path() + "/p/bin");
  std::filesystem::copy_file(kPrefix + "/libexec/verdano/verdano-interview", interview);
  PtySession session;
  ASSERT_TRUE(session.Start(interview, dir.path() + "/office"));
  ASSERT_TRUE(session.WaitFor(
      [&] { return session.Text(10, 1, 80).find("File not found") != std::string::npos; },
      "the box of the missing COMVAR.$$$"));
  session.SendKey(key::kEnter);
  const std::string message = "Unable to start VERDANO.EXE.";
  ASSERT_TRUE(session.WaitFor(
      [&] { return session.ScreenDump().find(message) != std::string::npos; }, message));
  ASSERT_TRUE(session.AltScreen()) << "shown in a box first";
  session.SendKey(key::kEnter);
  EXPECT_EQ(session.WaitForExit(), 1);
  EXPECT_FALSE(session.AltScreen());
  EXPECT_NE(session.ScreenDump().find(message), std::string::npos) << session.ScreenDump();
}

// The first line a command prints, and its exit status.
std::pair<std::string, int> FirstLineOf(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {"", -1};
  char line[256] = "";
  if (fgets(line, sizeof line, pipe) == nullptr) line[0] = '\0';
  const int status = pclose(pipe);
  return {line, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// The text of an installed manual page, which is compressed; empty when it is missing.
std::string ManualPage(const std::string& page) {
  const std::string path = kPrefix + "/share/man/man1/" + page + ".gz";
  if (access(path.c_str(), R_OK) != 0) return {};
  FILE* pipe = popen(("gzip -dc '" + path + "'").c_str(), "r");
  if (pipe == nullptr) return {};
  std::string text;
  char block[4096];
  for (size_t n; (n = fread(block, 1, sizeof block, pipe)) > 0;) text.append(block, n);
  pclose(pipe);
  return text;
}

TEST(InstallTest, TheToolsTheirManPagesAndTheMainProgramsOptions) {
  for (const char* relative : {"/bin/verdano-install", "/bin/verdano-lib"}) {
    EXPECT_EQ(access((kPrefix + relative).c_str(), X_OK), 0) << relative;
  }
  for (const char* page : {"verdano.1", "verdano-lib.1", "verdano-install.1"}) {
    EXPECT_EQ(ManualPage(page).rfind(".TH ", 0), 0u) << page;
  }
  // The docs, with the copyright file and the changelog a Debian package carries.
  for (const char* doc : {"README.md", "SOURCE-FORMAT.md", "copyright", "changelog.gz"}) {
    EXPECT_EQ(access((kPrefix + "/share/doc/verdano/" + doc).c_str(), R_OK), 0) << doc;
  }
  const std::string verdano = kPrefix + "/bin/verdano";
  EXPECT_EQ(FirstLineOf(verdano + " --version"), std::make_pair(std::string("verdano 2.0\n"), 0));
  EXPECT_EQ(FirstLineOf(verdano + " --help"),
            std::make_pair(std::string("usage: verdano [--help | --version]\n"), 0));
  // Usage goes to standard error: nothing on the pipe.
  EXPECT_EQ(FirstLineOf(verdano + " office 2>/dev/null"), std::make_pair(std::string(), 2));
}

#ifdef VD_E2E_SAMPLE_LIBRARY
// A manual page that names a file the installation lacks sends its reader
// nowhere: every PREFIX/ path in them must be installed.
TEST(InstallTest, EveryPathTheManualPagesNameIsInstalled) {
  int named = 0;
  for (const char* page : {"verdano.1", "verdano-lib.1", "verdano-install.1"}) {
    const std::string text = ManualPage(page);
    ASSERT_FALSE(text.empty()) << page;
    for (size_t at = text.find("PREFIX/"); at != std::string::npos;
         at = text.find("PREFIX/", at + 1)) {
      const std::string path = text.substr(at + 6, text.find_first_of(" \n", at) - at - 6);
      EXPECT_EQ(access((kPrefix + path).c_str(), R_OK), 0) << page << " names PREFIX" << path;
      ++named;
    }
  }
  EXPECT_GE(named, 3);
}

// The installer ends with the command that starts Verdano: by name when PATH
// finds the installed main program, by its full path when it does not.
TEST(InstallTest, TheInstallerSaysHowToStartTheInstalledMainProgram) {
  struct Case {
    std::string path;
    std::string start;
  } const cases[] = {
      {kPrefix + "/bin:/usr/bin:/bin", "verdano"},
      {"/usr/bin:/bin", kPrefix + "/bin/verdano"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ScratchDir dir;
    const std::string office = dir.path() + "/office";
    const auto [line, status] =
        FirstLineOf("PATH='" + c.path + "' " + kPrefix + "/bin/verdano-install --mono " + office);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(line, "Verdano is set up in " + office + ". Start it there with: cd " + office +
                        " && " + c.start + "\n");
  }
}

TEST(InstallTest, TheMainProgramStartsInAnOfficeTheInstallerSetUp) {
  ScratchDir dir;
  const std::string office = dir.path() + "/office";
  ASSERT_EQ(FirstLineOf(kPrefix + "/bin/verdano-install --mono " + office).second, 0);
  const std::string categories = dir.Read("office/GROUP0.MNU");
  const std::string first = categories.substr(0, categories.find('\r'));
  ASSERT_FALSE(first.empty());
  PtySession session;
  ASSERT_TRUE(session.Start(kPrefix + "/bin/verdano", office));
  ASSERT_TRUE(session.WaitForText(7, 4, first));
  session.SendKey(key::kEsc);
  ASSERT_TRUE(session.WaitForText(11, 24, "Exit program and return to DOS?"));
  session.SendKey(key::kEnter);
  EXPECT_EQ(session.WaitForExit(), 0);
}
#endif

}  // namespace
}  // namespace vd::e2e
