// verdano-install on the fixture library: what each layout writes, file by
// file, and that the programs' own readers find it; nothing existing replaced
// without --force.
#include "library/installer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "common/answerset.h"
#include "common/config.h"
#include "common/kindnames.h"
#include "library/migrate.h"
#include "platform/devices.h"
#include "platform/settings.h"
#include "platform/terminal_colours.h"
#include "tests/library/tool_run.h"
#include "tests/support/faulty_host_fs.h"

namespace vd {
namespace {

using testing::ReadHostFile;
using testing::TempDir;

class InstallTest : public ::testing::Test {
 protected:
  InstallTest() {
    const testing::ToolRun build =
        testing::Tool(temp, {"build", testing::FixtureLibrary(), temp / "lib"});
    EXPECT_EQ(build.status, 0) << build.err;
    context.libraryDir = temp / "lib";
    context.currentDirectory = temp.path();
  }

  int Install(std::vector<std::string> args) {
    out.clear();
    err.clear();
    return RunInstaller(args, context, out, err);
  }
  std::string Installed(const std::string& name) { return ReadHostFile(temp / ("office/" + name)); }
  std::string Built(const std::string& name) { return ReadHostFile(temp / ("lib/" + name)); }
  // The start of the refusal to replace existing files, listing these first.
  std::string Refusal(std::initializer_list<const char*> installed) {
    std::string text = "These files exist already; nothing was written (--force replaces them):\n";
    for (const char* name : installed) text += "  " + temp / ("office/" + std::string(name)) + "\n";
    return text;
  }

  TempDir temp;
  InstallerContext context;
  std::string out, err;
};

const char* const kDataFiles[] = {"WILL.1", "WILL.2", "WILL.3", "WILL.4", "WILL.5", "WILL.NAM"};
const char* const kHelpFiles[] = {"WILL.HLP", "WILL.HLX", "WILL.HNT", "WILL.HNX"};

TEST_F(InstallTest, AHardDiskInstallationHasTheLibraryInItsFolder) {
  ASSERT_EQ(Install({"office"}), 0) << err;  // relative to the current directory
  EXPECT_EQ(Installed("VERDANO.CFG"),
            " 1 \r\n 1 \r\nC:\\LIBRARY\\\r\nC:\\LIBRARY\\\r\n 8 \r\n 72 \r\n 3 \r\n 3 \r\n"
            " 80 \r\n 66 \r\n 1 \r\nC\r\n 6 \r\n\"\"\r\n 8 \r\n 2 \r\n 1 \r\n 3 \r\n\"\"\r\n");
  for (int n = 0; n <= 4; ++n) {
    const std::string menu = "GROUP" + std::to_string(n) + ".MNU";
    EXPECT_EQ(Installed(menu), Built(menu)) << menu;
  }
  for (const char* name : kDataFiles)
    EXPECT_EQ(Installed("LIBRARY/" + std::string(name)), Built(name));
  for (const char* name : kHelpFiles)
    EXPECT_EQ(Installed("LIBRARY/" + std::string(name)), Built(name));

  // The programs' own readers take both files, and the paths reach the data.
  ProgramConfig config;
  int error = 0;
  ASSERT_TRUE(ParseConfig(Installed("VERDANO.CFG"), kAllConfigFields, config, error));
  const SettingsResult settings = LoadPlatformSettings(temp / "office");
  ASSERT_TRUE(settings.settings) << settings.error;
  EXPECT_EQ(settings.settings->passwordKey, "KTR");
  EXPECT_FALSE(settings.settings->drives.HostRoot('A'));
  Dos dos(settings.settings->drives);
  EXPECT_EQ(dos.ReadWholeFile(config.dataPath + "WILL.4"), Built("WILL.4"));
  EXPECT_EQ(out, "Verdano is set up in " + temp / "office" + ". Start it there with: cd " +
                     temp / "office" + " && verdano\n");
}

// The way to start Verdano as the user types it: the main program by the name
// or path it is found by, words the shell would split quoted.
TEST_F(InstallTest, TheLastLineSaysWhatToTypeToStartVerdano) {
  context.verdanoCommand = "/opt/verdano/bin/verdano";
  ASSERT_EQ(Install({"my office"}), 0) << err;
  EXPECT_EQ(out, "Verdano is set up in " + temp / "my office" + ". Start it there with: cd '" +
                     temp / "my office" + "' && /opt/verdano/bin/verdano\n");
  context.verdanoCommand = "/home/o'neil/bin/verdano";
  ASSERT_EQ(Install({"--force", "office"}), 0) << err;
  EXPECT_EQ(out.substr(out.find("&& ")), "&& '/home/o'\\''neil/bin/verdano'\n");
}

// An author's loop: build into the office puts the menus where the main
// program reads them and the kind's files where DataPath and HelpPath point.
TEST_F(InstallTest, ABuildIntoAnOfficeFollowsItsConfiguration) {
  ASSERT_EQ(Install({"office"}), 0) << err;
  std::filesystem::remove(temp / "office/LIBRARY/WILL.4");
  std::filesystem::remove(temp / "office/GROUP1.MNU");
  const testing::ToolRun build =
      testing::Tool(temp, {"build", testing::FixtureLibrary(), temp / "office"});
  ASSERT_EQ(build.status, 0) << build.err;
  EXPECT_EQ(Installed("LIBRARY/WILL.4"), Built("WILL.4"));
  EXPECT_EQ(Installed("LIBRARY/WILL.HLP"), Built("WILL.HLP"));
  EXPECT_EQ(Installed("GROUP1.MNU"), Built("GROUP1.MNU"));
  EXPECT_FALSE(temp.Exists("office/WILL.4"));
  // A DataPath that no drive reaches stops the build before anything is written.
  std::string cfg = Installed("VERDANO.CFG");
  cfg.replace(cfg.find("C:\\LIBRARY\\"), 11, "Q:\\LIBRARY\\");
  temp.Write("office/VERDANO.CFG", cfg);
  std::filesystem::remove(temp / "office/GROUP1.MNU");
  const testing::ToolRun refused =
      testing::Tool(temp, {"build", testing::FixtureLibrary(), temp / "office"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "The office's DataPath Q:\\LIBRARY\\ in " + temp / "office/VERDANO.CFG" +
                             " cannot be reached (nothing was written)\n");
  EXPECT_FALSE(temp.Exists("office/GROUP1.MNU"));
}

TEST_F(InstallTest, TheFloppyLayoutPutsDataOnBAndHelpOnA) {
  ASSERT_EQ(Install({"--floppy", "--mono", temp / "office"}), 0) << err;
  ProgramConfig config;
  int error = 0;
  ASSERT_TRUE(ParseConfig(Installed("VERDANO.CFG"), kAllConfigFields, config, error));
  EXPECT_EQ(config.installType, 2);
  EXPECT_EQ(config.displayType, -1);
  EXPECT_EQ(config.dataPath, "");
  EXPECT_EQ(config.helpPath, "");
  const SettingsResult settings = LoadPlatformSettings(temp / "office");
  ASSERT_TRUE(settings.settings) << settings.error;
  Dos dos(settings.settings->drives);
  // As the main program names them for an InstallType 2.
  for (const char* name : kDataFiles) {
    EXPECT_EQ(dos.ReadWholeFile("B:" + std::string(name)), Built(name)) << name;
    EXPECT_FALSE(dos.FileExists("A:" + std::string(name))) << name;
  }
  for (const char* name : kHelpFiles) {
    EXPECT_EQ(dos.ReadWholeFile("A:" + std::string(name)), Built(name)) << name;
  }
  EXPECT_FALSE(temp.Exists("office/LIBRARY"));

  // A build into the office puts the files where the programs look for them.
  ASSERT_TRUE(dos.DeleteFile("B:WILL.4"));
  ASSERT_TRUE(dos.DeleteFile("A:WILL.HLP"));
  const testing::ToolRun build =
      testing::Tool(temp, {"build", testing::FixtureLibrary(), temp / "office"});
  ASSERT_EQ(build.status, 0) << build.err;
  EXPECT_EQ(dos.ReadWholeFile("B:WILL.4"), Built("WILL.4"));
  EXPECT_EQ(dos.ReadWholeFile("A:WILL.HLP"), Built("WILL.HLP"));
  EXPECT_FALSE(temp.Exists("office/WILL.4"));
}

// VERDANO.INI holds the floppy drives' folders a line each: a folder name that
// would break the file is refused before anything is written.
TEST_F(InstallTest, AFloppyFolderNameThatVerdanoIniCannotHoldIsRefused) {
  for (const std::string name :
       {"office\r\nLPT1 = | sh", "office\nB: = /", "office\rPasswordKey = x"}) {
    SCOPED_TRACE(::testing::PrintToString(name));
    EXPECT_EQ(Install({"--floppy", temp / name}), 1);
    EXPECT_NE(err.find("cannot be written into VERDANO.INI"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(temp / name));
  }
  // Blanks, quotes, semicolons and tabs read back as written.
  const std::string odd = "my office; \"2024\"\t";
  ASSERT_EQ(Install({"--floppy", temp / odd}), 0) << err;
  const SettingsResult settings = LoadPlatformSettings(temp / odd);
  ASSERT_TRUE(settings.settings) << settings.error;
  EXPECT_EQ(settings.settings->drives.HostRoot('A'), temp / (odd + "/A"));
}

// A build into an office from the author's own folder brings the office's
// documents along as the office sees them: its drives resolve the data-file
// names of their state files, and its PasswordKey reads them.
TEST_F(InstallTest, ABuildIntoAnOfficeFromElsewhereMovesItsDocumentsThroughItsSettings) {
  ASSERT_EQ(Install({temp / "office"}), 0) << err;
  std::string ini = Installed("VERDANO.INI");
  ini.replace(ini.find("PasswordKey = KTR"), 17, "PasswordKey = Q7;x");
  temp.Write("office/VERDANO.INI", ini);
  std::string problem;
  const std::optional<KindNames> installed = ParseKindNames(Installed("LIBRARY/WILL.NAM"), problem);
  ASSERT_TRUE(installed) << problem;
  QuestionStateFile states;
  states.header = {6, 1, 4, installed->Current().fingerprint, 5, "C:\\LIBRARY\\WILL.4",
                   "C:\\LIBRARY\\WILL.5"};
  states.stateWords = {0x55};
  temp.Write("office/SMITH.WIL", FormatDocumentFile({"pw", {"Ann Lee", "Y", "Bob", "2"}}, "Q7;x"));
  temp.Write("office/SMITH.WI$", FormatQuestionStateFile(states));
  // The folder the author works in has a library of its own at C:\LIBRARY.
  ASSERT_EQ(testing::Tool(temp, {"build", testing::FixtureLibrary(), temp / "LIBRARY"}).status, 0);

  testing::FixtureSourcesWithTown(temp);
  const testing::ToolRun build =
      testing::Tool(temp, {"build", temp / "src/library.yaml", temp / "office"});
  ASSERT_EQ(build.status, 0) << build.err << build.out;
  // Named as in the office, where verdano-lib migrate would take it.
  EXPECT_EQ(build.out,
            "SMITH.WIL: brought to its kind's questions: added town; 3 answers moved\n"
            "1 document brought up to date\n");
  DocumentFile smith;
  int error = 0;
  ASSERT_TRUE(ParseDocumentFile(Installed("SMITH.WIL"), "Q7;x", smith, error));
  EXPECT_EQ(smith.answers, (std::vector<std::string>{"Ann Lee", "", "Y", "Bob", "2"}));
}

// A library installed again with other questions brings the office's
// documents (and those of a folder named) to them; a name of another type is
// refused before anything is written.
TEST_F(InstallTest, ANewVersionOfTheLibraryBringsTheDocumentsAlong) {
  ASSERT_EQ(Install({temp / "office"}), 0) << err;
  std::string problem;
  const std::optional<KindNames> installed = ParseKindNames(Installed("LIBRARY/WILL.NAM"), problem);
  ASSERT_TRUE(installed) << problem;
  const int n = static_cast<int>(installed->Current().questions.size());
  QuestionStateFile states;
  states.header.answerCount = n;
  states.header.wordCount = StateWordCount(n);
  states.header.fourth = installed->Current().fingerprint;
  states.header.segmentTextFile = "C:\\LIBRARY\\WILL.4";
  states.header.segmentTableFile = "C:\\LIBRARY\\WILL.5";
  states.stateWords = {0x55};
  temp.MakeDir("clients");
  for (const char* name : {"office/SMITH.WIL", "clients/JONES.WIL"}) {
    std::vector<std::string> answers = {"Ann Lee", "Y", "Bob Lee", "2"};
    temp.Write(name, FormatDocumentFile({"pw", answers}, "KTR"));
    std::string stateName = name;
    stateName.back() = '$';
    temp.Write(stateName, FormatQuestionStateFile(states));
  }

  std::string source = testing::FixtureSourcesWithTown(temp);
  ASSERT_EQ(testing::Tool(temp, {"build", temp / "src/library.yaml", temp / "lib"}).status, 0);
  ASSERT_EQ(Install({"--force", "--documents", "clients", temp / "office"}), 0) << err;
  EXPECT_NE(out.find("SMITH.WIL: brought to its kind's questions: added town; 3 answers moved\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("JONES.WIL: brought to its kind's questions: added town;"), std::string::npos)
      << out;
  DocumentFile smith;
  int error = 0;
  ASSERT_TRUE(ParseDocumentFile(Installed("SMITH.WIL"), "KTR", smith, error));
  EXPECT_EQ(smith.answers, (std::vector<std::string>{"Ann Lee", "", "Y", "Bob Lee", "2"}));
  // The office's names file keeps the list the documents were saved with.
  const std::optional<KindNames> now = ParseKindNames(Installed("LIBRARY/WILL.NAM"), problem);
  ASSERT_TRUE(now) << problem;
  EXPECT_NE(now->Version(installed->Current().fingerprint), nullptr);

  source.replace(source.find("    type: yesno"), 15, "    type: text\n");
  temp.Write("src/will.yaml", source);
  ASSERT_EQ(testing::Tool(temp, {"build", temp / "src/library.yaml", temp / "lib2"}).status, 0);
  context.libraryDir = temp / "lib2";
  const std::string names = Installed("LIBRARY/WILL.NAM");
  EXPECT_EQ(Install({"--force", temp / "office"}), 1);
  EXPECT_EQ(err,
            "The library asks question \"married\" of LIBRARY/WILL.NAM with another type than the "
            "installed kind; nothing was written\n");
  EXPECT_EQ(Installed("LIBRARY/WILL.NAM"), names);
}

// Documents that cannot be brought along fail the run, after everything is
// written, so that a script does not take the upgrade for finished; so does a
// folder of documents that does not exist.
TEST_F(InstallTest, DocumentsLeftAsTheyWereFailTheInstallationThatIsDone) {
  ASSERT_EQ(Install({temp / "office"}), 0) << err;
  QuestionStateFile states;
  states.header.answerCount = 1;
  states.header.wordCount = StateWordCount(1);
  states.header.fourth = kNoFingerprint;
  states.header.segmentTextFile = "C:\\OTHER\\DEED.4";
  states.header.segmentTableFile = "C:\\OTHER\\DEED.5";
  states.stateWords = {1};
  temp.Write("office/A.WIL", FormatDocumentFile({"pw", {"x"}}, "KTR"));
  temp.Write("office/A.WI$", FormatQuestionStateFile(states));

  EXPECT_EQ(Install({"--force", temp / "office"}), 1);
  EXPECT_NE(out.find("A.WIL: left as it is: its kind has no names file"), std::string::npos) << out;
  EXPECT_NE(out.find("Verdano is set up in "), std::string::npos) << out;
  EXPECT_EQ(err, kDocumentsLeftText);
  EXPECT_EQ(Installed("LIBRARY/WILL.1"), Built("WILL.1"));

  std::filesystem::remove(temp / "office/A.WIL");
  EXPECT_EQ(Install({"--force", "--documents", "nowhere", temp / "office"}), 1);
  EXPECT_EQ(err, temp / "nowhere" + ": no such folder or document\n" + kDocumentsLeftText);
}

// An installed list with the fingerprint of the library's but other questions:
// its documents would be read by the wrong positions.
TEST_F(InstallTest, AnInstalledListWithTheLibrarysFingerprintIsRefused) {
  ASSERT_EQ(Install({temp / "office"}), 0) << err;
  std::string problem;
  const std::optional<KindNames> built = ParseKindNames(Built("WILL.NAM"), problem);
  ASSERT_TRUE(built) << problem;
  std::vector<NamedQuestion> other;
  for (int i = 0; other.empty() || QuestionListFingerprint(other) != built->Current().fingerprint;
       ++i) {
    ASSERT_LT(i, 10'000'000);
    other = {{"testator", 2}, {"town" + std::to_string(i), 2}};
  }
  KindNames installed;
  installed.MakeCurrent(other);
  temp.Write("office/LIBRARY/WILL.NAM", FormatKindNames(installed));
  EXPECT_EQ(Install({"--force", temp / "office"}), 1);
  EXPECT_EQ(err,
            "The library's questions of LIBRARY/WILL.NAM have the fingerprint of another list of "
            "the installed kind, so its documents would be read as the wrong list's; nothing was "
            "written\n");
  EXPECT_EQ(Installed("LIBRARY/WILL.NAM"), FormatKindNames(installed));
}

// The lists installed before stay after the library's own, newest first, as a
// build into the office keeps them.
TEST_F(InstallTest, TheInstalledListsStayNewestFirst) {
  ASSERT_EQ(Install({temp / "office"}), 0) << err;
  std::string problem;
  const std::optional<KindNames> built = ParseKindNames(Built("WILL.NAM"), problem);
  ASSERT_TRUE(built) << problem;
  KindNames installed;
  installed.MakeCurrent({{"older", 2}});
  installed.MakeCurrent({{"newer", 2}});
  temp.Write("office/LIBRARY/WILL.NAM", FormatKindNames(installed));
  ASSERT_EQ(Install({"--force", temp / "office"}), 0) << err;
  const std::optional<KindNames> now = ParseKindNames(Installed("LIBRARY/WILL.NAM"), problem);
  ASSERT_TRUE(now) << problem;
  std::vector<std::string> first;
  for (const QuestionList& v : now->versions) first.push_back(v.questions[0].name);
  EXPECT_EQ(first, (std::vector<std::string>{built->Current().questions[0].name, "newer", "older"}));
}

TEST_F(InstallTest, NothingExistingIsReplacedWithoutForce) {
  ASSERT_EQ(Install({temp / "office"}), 0) << err;
  temp.Write("office/VERDANO.CFG", "saved defaults");
  temp.Write("office/GROUP2.MNU", "edited menu");
  std::filesystem::remove(temp / "office/LIBRARY/WILL.1");
  EXPECT_EQ(Install({"--mono", temp / "office"}), 1);
  EXPECT_EQ(err.rfind(Refusal({"VERDANO.CFG", "VERDANO.INI"}), 0), 0u) << err;
  EXPECT_NE(err.find("  and "), std::string::npos) << err;
  EXPECT_EQ(Installed("VERDANO.CFG"), "saved defaults");
  EXPECT_EQ(Installed("GROUP2.MNU"), "edited menu");
  EXPECT_FALSE(temp.Exists("office/LIBRARY/WILL.1"));

  ASSERT_EQ(Install({"--force", "--mono", temp / "office"}), 0) << err;
  EXPECT_EQ(Installed("VERDANO.CFG").substr(0, 10), " 1 \r\n-1 \r\n");
  EXPECT_EQ(Installed("GROUP2.MNU"), Built("GROUP2.MNU"));
  EXPECT_EQ(Installed("LIBRARY/WILL.1"), Built("WILL.1"));
}

// The office's own PasswordKey survives a reinstallation with --force: its
// documents were saved with it and open with no other.
TEST_F(InstallTest, AReinstallationKeepsTheOfficesPasswordKey) {
  ASSERT_EQ(Install({temp / "office"}), 0) << err;
  std::string ini = Installed("VERDANO.INI");
  ini.replace(ini.find("PasswordKey = KTR"), 17, "PasswordKey = Q7;x");
  temp.Write("office/VERDANO.INI", ini);
  temp.Write("office/SMITH.WIL", FormatDocumentFile({"pw", {"Ann Lee"}}, "Q7;x"));

  ASSERT_EQ(Install({"--force", temp / "office"}), 0) << err;
  EXPECT_NE(out.find("VERDANO.INI keeps the PasswordKey its documents were saved with\n"),
            std::string::npos)
      << out;
  const SettingsResult settings = LoadPlatformSettings(temp / "office");
  ASSERT_TRUE(settings.settings) << settings.error;
  EXPECT_EQ(settings.settings->passwordKey, "Q7;x");
  DocumentFile smith;
  int error = 0;
  EXPECT_TRUE(ParseDocumentFile(Installed("SMITH.WIL"), settings.settings->passwordKey, smith, error));
  EXPECT_EQ(smith.password, "pw");

  // The default key says nothing.
  std::filesystem::remove(temp / "office/VERDANO.INI");
  ASSERT_EQ(Install({"--force", temp / "office"}), 0) << err;
  EXPECT_EQ(out.find("PasswordKey"), std::string::npos) << out;
  EXPECT_NE(Installed("VERDANO.INI").find("\nPasswordKey = KTR\r\n"), std::string::npos);
}

// A VERDANO.INI that stops the programs (a wrong printer line) is what a
// reinstallation mends; its PasswordKey stays all the same, or no document of
// the office would open. A key line that cannot be read stops it, naming it.
TEST_F(InstallTest, AReinstallationOverAFaultyVerdanoIniKeepsItsPasswordKey) {
  ASSERT_EQ(Install({temp / "office"}), 0) << err;
  temp.Write("office/VERDANO.INI", "LPT1 = | lp\r\nLPT2 = printer\r\n passwordkey = Q7;x \r\n");
  temp.Write("office/SMITH.WIL", FormatDocumentFile({"pw", {"Ann Lee"}}, "Q7;x"));
  ASSERT_FALSE(LoadPlatformSettings(temp / "office").settings);

  ASSERT_EQ(Install({"--force", temp / "office"}), 0) << err;
  const SettingsResult settings = LoadPlatformSettings(temp / "office");
  ASSERT_TRUE(settings.settings) << settings.error;
  EXPECT_EQ(settings.settings->passwordKey, "Q7;x");
  EXPECT_NE(out.find("VERDANO.INI keeps the PasswordKey its documents were saved with\n"),
            std::string::npos)
      << out;

  const std::string faulty = "PasswordKey = far too long a key\r\n";
  temp.Write("office/VERDANO.INI", faulty);
  const std::string config = Installed("VERDANO.CFG");
  EXPECT_EQ(Install({"--force", temp / "office"}), 1);
  EXPECT_EQ(err,
            "VERDANO.INI line 1: PasswordKey must be at most 8 characters; it holds the key the "
            "office's documents were saved with, so nothing was written: put that line right "
            "first\n");
  EXPECT_EQ(Installed("VERDANO.INI"), faulty);
  EXPECT_EQ(Installed("VERDANO.CFG"), config);
}

// A reinstallation of a new library whose writes fail (full or read-only disk,
// a short write, a failing sync or rename, at its first file or a later one)
// says so and leaves the office as it was: the same bytes in every file and no
// temporary file behind. A kind's new question texts beside its old conditions
// would put the answers typed into it under other questions.
TEST_F(InstallTest, AFailingWriteLeavesEveryFileWholeAndNothingBehind) {
  ASSERT_EQ(Install({"--mono", temp / "office"}), 0) << err;
  const auto files = [&] { return testing::FilesBelow(temp / "office"); };
  const std::map<std::string, std::string> before = files();
  testing::FixtureSourcesWithTown(temp);
  ASSERT_EQ(testing::Tool(temp, {"build", temp / "src/library.yaml", temp / "lib2"}).status, 0);
  context.libraryDir = temp / "lib2";
  using testing::HostCall;
  const testing::FaultyHostFileSystem::Fault faults[] = {
      {HostCall::kCreate, 1, ENOSPC}, {HostCall::kCreate, 4, EROFS},
      {HostCall::kWrite, 1, ENOSPC},  {HostCall::kWrite, 3, EIO, true},
      {HostCall::kSync, 2, EIO},      {HostCall::kRename, 1, EACCES},
  };
  for (const auto& fault : faults) {
    SCOPED_TRACE(testing::FaultText(fault));
    const int status = testing::WithFailingToolWrites(fault, [&] {
      return Install({"--force", "--mono", temp / "office"});
    });
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find(temp / "office"), std::string::npos) << err;
    EXPECT_EQ(files(), before);
  }
  // A rename failing once the set is committed: the set goes forward, whole.
  const int status = testing::WithFailingToolWrites({HostCall::kRename, 5, EIO}, [&] {
    return Install({"--force", "--mono", temp / "office"});
  });
  EXPECT_EQ(status, 0) << err;
  for (const std::string name : {"WILL.1", "WILL.2", "WILL.3", "WILL.4", "WILL.5"})
    EXPECT_EQ(Installed("LIBRARY/" + name), ReadHostFile(temp / ("lib2/" + name))) << name;
  EXPECT_EQ(Installed("VERDANO.CFG"), before.at(temp / "office/VERDANO.CFG"));
}

// The programs match names in any case: a file or folder there in small
// letters is the installed one, kept without --force and replaced in place
// with it, never shadowed by a second in capitals.
TEST_F(InstallTest, AnEntryInSmallLettersIsTheOneThatExists) {
  temp.MakeDir("office/library");
  temp.Write("office/verdano.cfg", "saved defaults");
  temp.Write("office/library/will.1", "old data");
  EXPECT_EQ(Install({"--mono", temp / "office"}), 1);
  EXPECT_EQ(err.rfind(Refusal({"verdano.cfg", "library/will.1"}), 0), 0u) << err;
  const auto names = [this](const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(temp / folder)) {
      found.push_back(e.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
  };
  EXPECT_EQ(names("office"), (std::vector<std::string>{"library", "verdano.cfg"}));
  EXPECT_EQ(Installed("verdano.cfg"), "saved defaults");

  ASSERT_EQ(Install({"--force", "--mono", temp / "office"}), 0) << err;
  EXPECT_EQ(Installed("verdano.cfg").substr(0, 10), " 1 \r\n-1 \r\n");
  EXPECT_EQ(Installed("library/will.1"), Built("WILL.1"));
  EXPECT_FALSE(temp.Exists("office/VERDANO.CFG"));
  EXPECT_FALSE(temp.Exists("office/LIBRARY"));
  const std::vector<std::string> library = names("office/library");
  EXPECT_EQ(std::count(library.begin(), library.end(), "WILL.1"), 0);
  EXPECT_EQ(std::count(library.begin(), library.end(), "WILL.2"), 1);
  // The programs read what was installed.
  Dos dos(DriveMap::Default(temp / "office"));
  EXPECT_EQ(dos.ReadWholeFile("VERDANO.CFG"), Installed("verdano.cfg"));
  EXPECT_EQ(dos.ReadWholeFile("LIBRARY\\WILL.1"), Built("WILL.1"));
}

// A library file that is a pipe would block the installer in open(): it is
// refused, named, and nothing is installed.
TEST_F(InstallTest, ALibraryFileThatIsNoRegularFileIsRefusedNamed) {
  std::filesystem::remove(temp / "lib/WILL.3");
  ASSERT_EQ(mkfifo((temp / "lib/WILL.3").c_str(), 0600), 0);
  EXPECT_EQ(Install({temp / "office"}), 1);
  EXPECT_EQ(err, "The library file " + temp / "lib/WILL.3" + " cannot be read. " +
                     "Path/File access error\n");
  EXPECT_FALSE(temp.Exists("office"));
}

TEST_F(InstallTest, UsageAndAMissingLibrary) {
  const struct {
    std::vector<std::string> args;
    int status;
  } cases[] = {{{}, 2}, {{"a", "b"}, 2}, {{"--colour", "a"}, 2}, {{"--help"}, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(Install(c.args), c.status) << ::testing::PrintToString(c.args);
    EXPECT_EQ((c.status == 0 ? out : err).rfind("usage: verdano-install", 0), 0u);
  }
  context.libraryDir = temp / "none";
  EXPECT_EQ(Install({temp / "office"}), 1);
  EXPECT_EQ(err,
            "The library file " + temp / "none/GROUP0.MNU" + " cannot be read. File not found\n");
  EXPECT_FALSE(temp.Exists("office"));
}

// The settings as text, to compare two of them entry by entry.
std::string Describe(const PlatformSettings& s) {
  std::string text;
  for (const auto& [letter, root] : s.drives.Roots())
    text += std::string(1, letter) + ": " + root + "\n";
  for (int port = 1; port <= kPortCount; ++port) {
    const DeviceTarget& t = s.devices.Target(port);
    text +=
        std::string(PortName(port)) + " " + std::to_string(static_cast<int>(t.kind)) + " " + t.path;
    for (const std::string& word : t.command) text += " " + word;
    text += "\n";
  }
  for (int output = 1; output <= kOutputCount; ++output)
    text += "encoding " + std::to_string(static_cast<int>(s.devices.Encoding(output))) + "\n";
  return text + "key " + s.passwordKey + "\npdf font " + s.pdfFont + "\n";
}

// Entries written commented out: ";NAME = VALUE", where a comment has a blank after ";".
std::string SwitchedOn(const std::string& text) {
  std::string on;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start) + 1;
    std::string line = text.substr(start, end - start);
    if (line.size() > 3 && line[0] == ';' && line[1] != ' ' && line[1] != '\r') line.erase(0, 1);
    on += line;
    start = end;
  }
  return on;
}

// VERDANO.INI "with every default written out": each entry the programs read is
// named, and the file gives the defaults both as written and with every
// commented-out entry switched on, so no value shown there is wrong.
TEST(InstalledSettings, EveryEntryIsWrittenOutWithItsDefault) {
  const std::string dir = "/srv/office";
  for (const bool floppy : {false, true}) {
    SCOPED_TRACE(floppy ? "floppy" : "hard disk");
    const std::string text = InstalledSettingsText(floppy, dir);
    std::vector<std::string> names = {"PasswordKey", "PDF.Font"};
    for (int output = 1; output <= kOutputCount; ++output) {
      const std::string name = output == kDiskOutput ? "DISK" : std::string(PortName(output));
      if (output != kDiskOutput) names.push_back(name);
      names.push_back(name + ".Encoding");
    }
    if (floppy) names.insert(names.end(), {"A:", "B:"});
    for (const std::string& name : names) {
      EXPECT_TRUE(text.find("\n" + name + " =") != std::string::npos ||
                  text.find("\n;" + name + " =") != std::string::npos)
          << name;
    }

    PlatformSettings expected = PlatformSettings::Defaults(dir);
    if (floppy) {
      expected.drives.Set('A', dir + "/A");
      expected.drives.Set('B', dir + "/B");
    }
    for (const std::string& variant : {text, SwitchedOn(text)}) {
      const SettingsResult loaded = ParsePlatformSettings(variant, dir);
      ASSERT_TRUE(loaded.settings) << loaded.error << "\n" << variant;
      EXPECT_EQ(Describe(*loaded.settings), Describe(expected)) << variant;
    }
  }
}

TEST(TerminalColours, ColourWhenTheTerminalSaysSo) {
  EXPECT_TRUE(ShowsColour("truecolor", -1));
  EXPECT_TRUE(ShowsColour("", 256));
  EXPECT_TRUE(ShowsColour("", 8));
  EXPECT_FALSE(ShowsColour("", 2));
  EXPECT_FALSE(ShowsColour("", -1));
  EXPECT_EQ(TerminfoColours(nullptr), -1);
  EXPECT_EQ(TerminfoColours("no-such-terminal-vd"), -1);
}

TEST(ToolVersions, BothToolsNameTheirRelease) {
  TempDir dir;
  EXPECT_EQ(testing::Tool(dir, {"--version"}).out, "verdano-lib 2.0\n");
  InstallerContext context;
  context.currentDirectory = dir.path();
  std::string out, err;
  EXPECT_EQ(RunInstaller({"--version"}, context, out, err), 0);
  EXPECT_EQ(out, "verdano-install 2.0\n");
}

}  // namespace
}  // namespace vd
