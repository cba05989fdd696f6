/*
 * Runs a DOS-style file layer against real host folders and compares both its answers and what is
 * left on the host. Most tests share a fixture that maps C: and A: to two folders of a temporary
 * directory; a call goes in under a DOS name, and the test then reads the result, the code from
 * LastDosError and the host files. The code belongs to the latest call, so it is read before the
 * next one. The first tests cover names, listings, error codes and handles; later ones cover
 * writes that replace a file whole or not at all, some with faults injected into the host calls.
 * The last tests deal with cleanup at program end and document locks, which work through a list of
 * paths shared by the whole process, not held by one Dos object.
 */
#include "platform/dos.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/ending_cleanup.h"
#include "platform/hostfile.h"
#include "platform/savejournal.h"
#include "tests/support/faulty_host_fs.h"
#include "tests/support/temp_dir.h"

namespace vd {
namespace {

using vd::testing::ReadHostFile;
using vd::testing::RunningAsRoot;
using vd::testing::TempDir;
using vd::testing::WithFileSizeLimit;

// GoogleTest builds a new fixture object for each test, so files, open handles, current
// directories and error codes do not carry over from one test to the next.
class DosTest : public ::testing::Test {
 protected:
  // Both folders are made before the map names them, and the map is complete before it is moved
  // into the Dos object. Only C: and A: lead anywhere; the tests use B:, Q: and Z: as drives that
  // must fail with 68.
  DosTest() {
    tmp.MakeDir("c");
    tmp.MakeDir("a");
    DriveMap drives = DriveMap::Default(tmp / "c");
    drives.Set('a', tmp / "a");
    dos = std::make_unique<Dos>(std::move(drives));
  }
  // The name is joined as it stands, without changing its case, so an expectation states the exact
  // host spelling. C("") gives the folder behind C: itself.
  std::string C(const std::string& name) const { return tmp / ("c/" + name); }
  // A directory iterator gives entries in no fixed order, so they are sorted by byte value: a
  // leading dot comes before capitals, and capitals before small letters. Folders and dot names
  // are included, which is how a forgotten temporary file or lock would show up.
  std::vector<std::string> Host(const std::string& dir) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(tmp / dir))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Declared before dos, so it is destroyed after it: the Dos object can still close its files
  // while the folder exists.
  TempDir tmp;
  std::unique_ptr<Dos> dos;
};

// Parts that exist take the host's spelling, while a last part that does not exist yet is put in
// capitals: "C:/sub/file" becomes "Sub/FILE". Slashes of both kinds separate parts, and a name
// without a drive means the current one.
TEST_F(DosTest, DosNamesResolveThroughTheDriveMap) {
  tmp.MakeDir("c/Sub");
  tmp.MakeDir("a/data");
  struct Case {
    const char* name;
    // Empty when the name has no host path; the error then tells why: 68 for the drive, 76 for a
    // missing directory, 64 for a wildcard where one name is needed.
    std::optional<std::string> host;
    int error;
  };
  const Case cases[] = {
      {"C:\\X.TXT", C("X.TXT"), 0},
      {"x.txt", C("X.TXT"), 0},
      {"C:/sub/file", C("Sub/FILE"), 0},
      {"c:SUB\\.\\F", C("Sub/F"), 0},
      {"C:\\..\\..\\X", C("X"), 0},  // ".." at the root stays there
      {"C:\\SUB\\..\\..\\X", C("X"), 0},
      {"A:\\DATA\\F.TXT", tmp / "a/data/F.TXT", 0},
      {"Z:\\ETC\\PASSWD", std::nullopt, 68},  // no drive reaches the host's root
      {"C:\\", tmp / "c", 0},
      {"C:\\NODIR\\X", std::nullopt, 76},
      {"B:\\X", std::nullopt, 68},  // not mapped
      {"1:\\X", std::nullopt, 68},
      {"C:\\SUB\\*.TXT", std::nullopt, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dos->HostPath(c.name), c.host);
    // Rows with 0 also check that success clears an older code: "C:\\" comes straight after the Z:
    // row, which left 68.
    EXPECT_EQ(dos->LastDosError(), c.error);
  }
}

// A drive keeps a current directory of its own, and relative names start from it. The steps build
// on each other, so moving one changes what the later lines must expect.
TEST_F(DosTest, CurrentDirectoryAndDrive) {
  tmp.MakeDir("c/sub/deep");
  tmp.MakeDir("a/floppy");
  EXPECT_EQ(dos->CurrentDrive(), 'C');
  EXPECT_EQ(dos->CurrentDirectory('C'), "\\");
  // The host folder is "sub" and the request says "Sub"; the match ignores case and the directory
  // is reported back in capitals.
  ASSERT_TRUE(dos->ChangeDirectory("Sub"));
  EXPECT_EQ(dos->CurrentDirectory('c'), "\\SUB");
  ASSERT_TRUE(dos->ChangeDirectory("deep"));
  EXPECT_EQ(dos->CurrentDirectory('C'), "\\SUB\\DEEP");
  EXPECT_EQ(dos->FullDosName("file.txt"), "C:\\SUB\\DEEP\\FILE.TXT");
  // Worked from \SUB\DEEP: ".." drops DEEP and leaves \SUB, then the name is added in capitals.
  // Nothing called X has to exist for this.
  EXPECT_EQ(dos->FullDosName("..\\x"), "C:\\SUB\\X");
  EXPECT_EQ(dos->HostPath("NEW.TXT"), C("sub/deep/NEW.TXT"));
  // Four steps up from a depth of two: the two extra ones stay at the root and the call still
  // succeeds.
  ASSERT_TRUE(dos->ChangeDirectory("..\\..\\..\\.."));
  EXPECT_EQ(dos->CurrentDirectory('C'), "\\");

  EXPECT_FALSE(dos->ChangeDirectory("NOPE"));
  EXPECT_EQ(dos->LastDosError(), 76);
  // A file standing where a directory is wanted gives 76, the same code as a missing directory.
  tmp.Write("c/FILE.TXT", "x");
  EXPECT_FALSE(dos->ChangeDirectory("FILE.TXT"));
  EXPECT_EQ(dos->LastDosError(), 76);

  // Another drive's directory changes without changing the current drive.
  ASSERT_TRUE(dos->ChangeDirectory("A:\\FLOPPY"));
  EXPECT_EQ(dos->CurrentDrive(), 'C');
  EXPECT_EQ(dos->CurrentDirectory('A'), "\\FLOPPY");
  EXPECT_FALSE(dos->SetCurrentDrive('Q'));
  EXPECT_EQ(dos->LastDosError(), 68);
  ASSERT_TRUE(dos->SetCurrentDrive('a'));
  EXPECT_EQ(dos->CurrentDrive(), 'A');
  EXPECT_EQ(dos->FullDosName("x"), "A:\\FLOPPY\\X");
  // "C:X" has no backslash after the drive, so it starts from C:'s own current directory. That is
  // still the root, since the two failed changes above did not move it, and A: being current does
  // not matter.
  EXPECT_EQ(dos->HostPath("C:X"), C("X"));
}

// Looking up ignores case, but the host may hold names in any case. An existing entry must
// therefore be found and reused under its own spelling, or one DOS name would end up as two host
// files.
TEST_F(DosTest, ExistingNamesMatchInAnyCaseAndNewOnesAreCapitals) {
  tmp.MakeDir("c/Letters");
  tmp.Write("c/Letters/Report.Txt", "old");
  EXPECT_EQ(dos->ReadWholeFile("C:\\LETTERS\\REPORT.TXT"), "old");
  EXPECT_EQ(dos->ReadWholeFile("letters\\report.txt"), "old");

  int h = dos->FileCreate("letters\\report.txt");  // replaces, does not add a second file
  // The calls that open or create a file return 0 on failure, so a usable handle is above 0.
  ASSERT_GT(h, 0);
  ASSERT_TRUE(dos->FileWriteBlock(h, "new", 3));
  ASSERT_TRUE(dos->FileClose(h));
  h = dos->FileCreate("letters\\memo.txt");
  ASSERT_GT(h, 0);
  dos->FileClose(h);
  ASSERT_TRUE(dos->MakeDirectory("letters\\old"));
  // Report.Txt was replaced under its old spelling, while the new file and the new directory were
  // made in capitals although they were asked for in small letters.
  EXPECT_EQ(Host("c/Letters"), (std::vector<std::string>{"MEMO.TXT", "OLD", "Report.Txt"}));
  EXPECT_EQ(ReadHostFile(C("Letters/Report.Txt")), "new");

  // An exact spelling wins over another case, then capitals.
  tmp.Write("c/Letters/MEMO.txt", "b");
  tmp.Write("c/Letters/memo.TXT", "c");
  // Three spellings now exist side by side, which needs a host file system that tells case apart.
  // "Memo.Txt" equals none of them, so the one in capitals is chosen; "memo.TXT" below has an
  // exact match and gets that.
  EXPECT_EQ(dos->HostPath("letters\\Memo.Txt"), C("Letters/MEMO.TXT"));
  EXPECT_EQ(dos->HostPath("letters\\memo.TXT"), C("Letters/memo.TXT"));
}

TEST(DosNames, WildcardsFollowTheEightPlusThreeFields) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // The two sides treat length differently: a pattern that is too long is cut, so LONGERNAME.TXT
  // meets LONGERNA.TXT, but a name that does not fit 8.3 matches nothing, not even "*.*".
  const Case cases[] = {
      {"*.*", "README", true},
      {"*.*", "A.TXT", true},
      {"*", "README", true},
      {"*", "A.TXT", false},  // no extension field
      {"README.", "README", true},
      {"README.", "README.TXT", false},
      {"DISK1.", "disk1", true},
      {"*.TXT", "notes.txt", true},
      {"*.TXT", "NOTES.TX", false},
      {"?.TXT", "A.TXT", true},
      {"?.TXT", "AB.TXT", false},
      {"FILE?.TXT", "FILE.TXT", true},  // ? also meets a blank
      {"A*B.TXT", "AXYZ.TXT", true},    // after "*" the field is done
      {"*.T?", "X.T", true},
      {"*.T?", "X.TXT", false},
      {"LONGERNAME.TXT", "LONGERNA.TXT", true},  // cut to the field width
      {"*.*", "TOOLONGNAME", false},
      {"*.*", "A.TEXT", false},
      {"*.*", ".PROFILE", false},
      {"*.*", "TWO.DOTS.TXT", false},
      {"*.*", "SP ACE.TXT", false},
      {"COMVAR.$$$", "comvar.$$$", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
    EXPECT_EQ(DosWildcardMatch(c.pattern, c.name), c.match);
  }
}

// A listing leaves out host files that no 8.3 name can mean, and it leaves out directories.
// FileExists and CountFiles are held to the same view of the folder.
TEST_F(DosTest, ListingShowsRegularEightPlusThreeFilesInCapitals) {
  for (const char* name : {"ALPHA.TXT", "beta.txt", "README", "LongFileName.txt", ".hidden",
                           "two.dots.txt", "TOOLONG.TEXT", "SP ACE.TXT", "gamma.doc"})
    tmp.Write(std::string("c/") + name, "x");
  // The name would fit 8.3 and match "*.TXT", so the entry can be missing from the results only
  // because it is a directory.
  tmp.MakeDir("c/SUBDIR.TXT");
  // A link to a regular file counts as a file and is listed under the link's own name.
  std::filesystem::create_symlink(C("ALPHA.TXT"), C("LINK.TXT"));

  // Entries are padded with blanks to twelve characters, eight for the name, one for the dot and
  // three for the extension; README gets six blanks. They come sorted by their capital form, so
  // beta.txt stands between ALPHA.TXT and GAMMA.DOC.
  EXPECT_EQ(dos->ReadFileNames("*.*", 100),
            (std::vector<std::string>{"ALPHA.TXT   ", "BETA.TXT    ", "GAMMA.DOC   ",
                                      "LINK.TXT    ", "README      "}));
  EXPECT_EQ(dos->LastDosError(), 0);
  // The second argument is an upper limit: ALPHA, BETA and LINK match, and the first two in order
  // are returned.
  EXPECT_EQ(dos->ReadFileNames("C:\\*.TXT", 2),
            (std::vector<std::string>{"ALPHA.TXT   ", "BETA.TXT    "}));
  EXPECT_EQ(dos->CountFiles("*.txt"), 3);
  // "*" has no extension field, so README is the single match.
  EXPECT_EQ(dos->CountFiles("*"), 1);
  EXPECT_TRUE(dos->FileExists("readme."));
  EXPECT_FALSE(dos->FileExists("LongFileName.txt"));
  EXPECT_EQ(dos->LastDosError(), 64);  // not a name the layer can mean
  // Finding nothing gives a count of 0 together with code 53; the code tells an empty match apart
  // from a bad name, which gives 64.
  EXPECT_EQ(dos->CountFiles("*.XYZ"), 0);
  EXPECT_EQ(dos->LastDosError(), 53);
}

// The answer false has several reasons, and the code keeps them apart: 53 when the directory is
// there but holds no file, 76 when the path is no directory, 68 when the drive is not mapped. A
// folder that holds nothing but folders counts as empty.
TEST_F(DosTest, FileExistsOfAllFilesTellsWhetherADirectoryHoldsAny) {
  tmp.MakeDir("c/EMPTY");
  tmp.MakeDir("c/ONLYDIRS/INNER");
  tmp.MakeDir("c/FULL");
  tmp.Write("c/FULL/DOC.WIL", "x");
  struct Case {
    const char* spec;
    bool exists;
    int error;
  };
  const Case cases[] = {
      {"C:\\EMPTY\\*.*", false, 53},   {"C:\\ONLYDIRS\\*.*", false, 53},
      {"C:\\FULL\\*.*", true, 0},      {"full\\*.*", true, 0},
      {"C:\\MISSING\\*.*", false, 76}, {"C:\\FULL\\DOC.WIL\\*.*", false, 76},
      {"B:\\*.*", false, 68},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    EXPECT_EQ(dos->FileExists(c.spec), c.exists);
    EXPECT_EQ(dos->LastDosError(), c.error);
  }
}

TEST_F(DosTest, FailuresGiveTheLayerCodes) {
  tmp.MakeDir("c/DIR");
  tmp.Write("c/RO.TXT", "keep");
  // The test is not skipped for root, whom the host would let write here. To pass there as well,
  // the 75 has to come from the mode bits and not from a refused host call.
  chmod(C("RO.TXT").c_str(), 0444);
  tmp.Write("c/FILE.TXT", "x");
  tmp.Write("a/OTHER.TXT", "x");
  struct Case {
    const char* what;
    // The calls report failure in different forms: handle 0, false or an empty optional. Each
    // function folds its own form into one bool so that a single loop can check them.
    std::function<bool(Dos&)> op;  // true when the call reported success
    int error;
  };
  // FileSize gives 0 for an unknown handle, which is also the size of an empty file. Its row
  // therefore asks for an error code too before it counts the call as failed.
  const Case cases[] = {
      {"open missing file", [](Dos& d) { return d.FileOpen("NOFILE.TXT") != 0; }, 53},
      {"open in missing dir", [](Dos& d) { return d.FileOpen("NODIR\\X.TXT") != 0; }, 76},
      {"open under a file", [](Dos& d) { return d.FileOpen("FILE.TXT\\X") != 0; }, 76},
      {"open a directory", [](Dos& d) { return d.FileOpen("DIR") != 0; }, 75},
      {"open a root", [](Dos& d) { return d.FileOpen("C:\\") != 0; }, 75},
      {"create on unmapped drive", [](Dos& d) { return d.FileCreate("B:\\X") != 0; }, 68},
      {"create read-only", [](Dos& d) { return d.FileCreate("ro.txt") != 0; }, 75},
      {"append read-only", [](Dos& d) { return d.FileAppend("RO.TXT") != 0; }, 75},
      {"create bad name", [](Dos& d) { return d.FileCreate("A+B.TXT") != 0; }, 64},
      {"create wildcard", [](Dos& d) { return d.FileCreate("*.TXT") != 0; }, 64},
      {"create in missing dir", [](Dos& d) { return d.FileCreate("NODIR\\X") != 0; }, 76},
      {"delete read-only", [](Dos& d) { return d.DeleteFile("RO.TXT"); }, 75},
      {"delete missing", [](Dos& d) { return d.DeleteFile("GONE.TXT"); }, 53},
      {"delete directory", [](Dos& d) { return d.DeleteFile("DIR"); }, 75},
      {"mkdir existing", [](Dos& d) { return d.MakeDirectory("dir"); }, 58},
      {"rename onto existing", [](Dos& d) { return d.RenameFile("FILE.TXT", "RO.TXT"); }, 58},
      {"rename missing", [](Dos& d) { return d.RenameFile("GONE.TXT", "NEW.TXT"); }, 53},
      {"rename across drives", [](Dos& d) { return d.RenameFile("FILE.TXT", "A:\\FILE.TXT"); }, 74},
      {"close unknown handle", [](Dos& d) { return d.FileClose(42); }, 52},
      {"size of unknown handle",
       [](Dos& d) { return d.FileSize(42) != 0 || d.LastDosError() == 0; }, 52},
      {"info of missing", [](Dos& d) { return d.GetFileInfo("GONE.TXT").has_value(); }, 53},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Neighbouring rows often expect the same code, so the code is cleared first; otherwise a call
    // that failed without setting one would pass on the code of the row before.
    dos->SetDosError(0);
    EXPECT_FALSE(c.op(*dos));
    EXPECT_EQ(dos->LastDosError(), c.error);
    EXPECT_TRUE(dos->DosErrorOccurred());
  }
  // A refused create must not have cut the file to nothing, and a refused rename must not have
  // moved one file over the other.
  EXPECT_EQ(ReadHostFile(C("RO.TXT")), "keep");
  EXPECT_EQ(ReadHostFile(C("FILE.TXT")), "x");
}

// A host file whose name is longer than 8.3 is named by no DOS name: neither
// found, listed, opened, replaced nor deleted under its own name or a cut one.
TEST_F(DosTest, EveryOperationRefusesNamesLongerThanEightPlusThree) {
  tmp.Write("c/ABCDEFGHI.WIL", "keep");
  tmp.MakeDir("c/LONGDIRNAME");
  struct Case {
    const char* what;
    std::function<bool(Dos&)> op;
  };
  // The wildcard row matters as well: DosWildcardMatch cuts a long pattern to its field, but the
  // file calls refuse ABCDEFGHI.* with 64 and do not look for ABCDEFGH.* instead.
  const Case cases[] = {
      {"exists", [](Dos& d) { return d.FileExists("ABCDEFGHI.WIL"); }},
      {"exists with a wildcard", [](Dos& d) { return d.FileExists("ABCDEFGHI.*"); }},
      {"count", [](Dos& d) { return d.CountFiles("abcdefghi.wil") != 0; }},
      {"open", [](Dos& d) { return d.FileOpen("ABCDEFGHI.WIL") != 0; }},
      {"create", [](Dos& d) { return d.FileCreate("ABCDEFGHI.WIL") != 0; }},
      {"append", [](Dos& d) { return d.FileAppend("ABCDEFGHI.WIL") != 0; }},
      {"probe", [](Dos& d) { return d.CanCreateFile("ABCDEFGHI.WIL"); }},
      {"delete", [](Dos& d) { return d.DeleteFile("ABCDEFGHI.WIL"); }},
      {"rename from", [](Dos& d) { return d.RenameFile("ABCDEFGHI.WIL", "NEW.WIL"); }},
      {"info", [](Dos& d) { return d.GetFileInfo("ABCDEFGHI.WIL").has_value(); }},
      {"write whole", [](Dos& d) { return d.WriteFileAtomic("ABCDEFGHI.WIL", "x"); }},
      {"long extension", [](Dos& d) { return d.FileCreate("ABC.WILL") != 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(c.op(*dos));
    EXPECT_EQ(dos->LastDosError(), 64);
  }
  EXPECT_EQ(ReadHostFile(C("ABCDEFGHI.WIL")), "keep");
  // No file under a cut name such as ABCDEFGH.WIL, NEW.WIL or ABC.WIL has appeared either.
  EXPECT_EQ(Host("c"), (std::vector<std::string>{"ABCDEFGHI.WIL", "LONGDIRNAME"}));
  EXPECT_TRUE(dos->ChangeDirectory("LongDirName"));  // directories keep their host names
  // Back to the root, because the names below are relative and DISK1 is written there.
  ASSERT_TRUE(dos->ChangeDirectory("\\"));
  tmp.Write("c/DISK1", "x");  // "NAME." is the name without extension everywhere
  EXPECT_TRUE(dos->FileExists("DISK1."));
  EXPECT_GT(dos->FileOpen("disk1."), 0);
  dos->CloseAll();
}

TEST_F(DosTest, OnlyRegularFilesOpenAndNothingBlocks) {
  // Opening a pipe for reading normally waits until some process opens it for writing. None does
  // here, so a layer that opened it the plain way would hang the test instead of failing it.
  ASSERT_EQ(mkfifo(C("PIPE.MNU").c_str(), 0600), 0);
  EXPECT_EQ(dos->FileOpen("PIPE.MNU"), 0);
  EXPECT_EQ(dos->LastDosError(), 75);
  EXPECT_EQ(dos->FileCreate("PIPE.MNU"), 0);
  EXPECT_EQ(dos->LastDosError(), 75);
  EXPECT_FALSE(dos->ReadWholeFile("PIPE.MNU"));
  EXPECT_FALSE(dos->WriteFileAtomic("PIPE.MNU", "x"));
  EXPECT_EQ(dos->LastDosError(), 75);
  EXPECT_FALSE(dos->FileExists("PIPE.MNU"));

  // One byte over the limit is refused, and a file of exactly the limit further down is read
  // whole, so the limit itself is still allowed.
  tmp.Write("c/BIG.TXT", std::string(static_cast<size_t>(kMaxWholeFileBytes) + 1, 'x'));
  EXPECT_FALSE(dos->ReadWholeFile("BIG.TXT"));
  EXPECT_EQ(dos->LastDosError(), errnum::kOutOfStringSpace);
  tmp.Write("c/FULL.TXT", std::string(static_cast<size_t>(kMaxWholeFileBytes), 'x'));
  EXPECT_EQ(dos->ReadWholeFile("FULL.TXT")->size(), static_cast<size_t>(kMaxWholeFileBytes));
  // The tools' host paths share the reader and its limit.
  int error = 0;
  // The qualifier is needed: the using-declaration at the top brings in a test helper of the same
  // name, which hides this function inside the unnamed namespace.
  EXPECT_FALSE(vd::ReadHostFile(C("BIG.TXT"), error));
  EXPECT_EQ(error, errnum::kOutOfStringSpace);
  EXPECT_EQ(vd::ReadHostFile(C("FULL.TXT"), error)->size(),
            static_cast<size_t>(kMaxWholeFileBytes));
  EXPECT_EQ(error, 0);
  // And refuse what is no regular file, without blocking on the pipe.
  for (const std::string& path : {C("PIPE.MNU"), C(""), std::string("/dev/null")}) {
    error = 0;
    EXPECT_FALSE(vd::ReadHostFile(path, error)) << path;
    EXPECT_EQ(error, errnum::kPathFileAccessError) << path;
  }
  dos->CloseAll();
}

// The probe answers whether a new file could be made under a name. An entry that already has the
// name gives 58, and a missing directory gives 76.
TEST_F(DosTest, CreationProbeTouchesNoExistingEntry) {
  tmp.Write("c/OLD.WIL", "keep");
  // A check that follows links would find nothing behind this one and call the name free; creating
  // through it would then make TARGET.WIL in the other folder. The link itself has to count as the
  // existing entry.
  std::filesystem::create_symlink(tmp / "a/TARGET.WIL", C("LINK.WIL"));  // dangling
  tmp.MakeDir("c/SUB");

  EXPECT_TRUE(dos->CanCreateFile("NEW.WIL"));
  EXPECT_EQ(dos->LastDosError(), 0);
  EXPECT_TRUE(dos->CanCreateFile("C:\\SUB\\NEW.WIL"));
  EXPECT_FALSE(dos->CanCreateFile("old.wil"));
  EXPECT_EQ(dos->LastDosError(), 58);
  EXPECT_FALSE(dos->CanCreateFile("LINK.WIL"));
  EXPECT_EQ(dos->LastDosError(), 58);
  EXPECT_FALSE(dos->CanCreateFile("NODIR\\NEW.WIL"));
  EXPECT_EQ(dos->LastDosError(), 76);

  // Whatever the probe did to find its answer must leave no trace: the old file keeps its text,
  // SUB is empty although the probe there succeeded, and nothing was made through the link.
  EXPECT_EQ(ReadHostFile(C("OLD.WIL")), "keep");
  EXPECT_FALSE(std::filesystem::exists(tmp / "a/TARGET.WIL"));
  EXPECT_EQ(Host("c"), (std::vector<std::string>{"LINK.WIL", "OLD.WIL", "SUB"}));
  EXPECT_TRUE(Host("c/SUB").empty());
  EXPECT_TRUE(Host("a").empty());
}

TEST_F(DosTest, PermissionDeniedIsAccessError) {
  if (RunningAsRoot()) GTEST_SKIP() << "permissions do not bind root";
  tmp.Write("c/SECRET.TXT", "x");
  // With mode 0 even the owner may not read the file.
  chmod(C("SECRET.TXT").c_str(), 0);
  EXPECT_EQ(dos->FileOpen("SECRET.TXT"), 0);
  EXPECT_EQ(dos->LastDosError(), 75);
}

// Several host errors share one DOS code, for example a full disk and a used-up quota both give
// 61. No error stays 0, so the translation can be applied to a result without testing it first.
TEST(DosErrors, ErrnoTranslation) {
  const std::pair<int, int> cases[] = {
      {ENOENT, 53}, {ENOTDIR, 76},      {EACCES, 75}, {EPERM, 75}, {ENOSPC, 61}, {EDQUOT, 61},
      {EROFS, 70},  {EMFILE, 67},       {ENFILE, 67}, {ENXIO, 68}, {ENODEV, 68}, {EIO, 57},
      {EEXIST, 58}, {ENAMETOOLONG, 64}, {EINVAL, 64}, {0, 0},
  };
  for (const auto& [err, code] : cases) EXPECT_EQ(DosErrorFromErrno(err), code) << err;
}

TEST_F(DosTest, HandlesReadWriteAppendAndClose) {
  const int a = dos->FileCreate("ONE.DAT");
  const int b = dos->FileCreate("TWO.DAT");
  // DOS itself uses handles 0 to 4 for the standard devices, so files start at 5.
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 6);
  ASSERT_TRUE(dos->FileWriteBlock(a, "hello", 5));
  ASSERT_TRUE(dos->FileFlush(a));
  EXPECT_EQ(dos->FileSize(a), 5);
  ASSERT_TRUE(dos->FileClose(a));
  EXPECT_EQ(dos->FileOpen("ONE.DAT"), 5);  // the lowest free handle again

  // Handle 5 stays open for reading while the same file is appended to through another handle.
  const int c = dos->FileAppend("one.dat");
  ASSERT_GT(c, 0);
  ASSERT_TRUE(dos->FileWriteBlock(c, " world", 6));
  ASSERT_TRUE(dos->FileClose(c));
  char buffer[32] = {};
  // The reader was opened when the file held five bytes, yet it sees the appended ones: eleven in
  // all, read as 8, then 3, then 0. Reaching the end is no error, so the code stays 0.
  EXPECT_EQ(dos->FileReadBlock(5, buffer, 8), 8);
  EXPECT_EQ(std::string(buffer, 8), "hello wo");
  EXPECT_EQ(dos->FileReadBlock(5, buffer, 32), 3);
  EXPECT_EQ(dos->FileReadBlock(5, buffer, 32), 0);
  EXPECT_EQ(dos->LastDosError(), 0);
  EXPECT_FALSE(dos->FileWriteBlock(5, "x", 1));  // opened for reading
  EXPECT_NE(dos->LastDosError(), 0);

  // Closes the reader on 5 and TWO.DAT on 6. Handle 6 is then unknown, and the next file opened
  // gets 5 again.
  dos->CloseAll();
  EXPECT_FALSE(dos->FileClose(6));
  EXPECT_EQ(dos->LastDosError(), 52);
  EXPECT_EQ(dos->FileAppend("NEW.LOG"), 5);
  EXPECT_TRUE(dos->DeleteFile("two.dat"));
  EXPECT_TRUE(dos->RenameFile("one.dat", "three.dat"));
  EXPECT_EQ(ReadHostFile(C("THREE.DAT")), "hello world");
}

TEST_F(DosTest, FileInfoInDosForm) {
  tmp.Write("c/DATED.TXT", "12345");
  std::tm t{};
  // The C library counts years from 1900 and months from 0, so month 2 here is March and must come
  // back as 3.
  t.tm_year = 2021 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 4;
  t.tm_hour = 5;
  t.tm_min = 6;
  t.tm_sec = 7;
  // Lets mktime work out whether summer time applies on that date; the hour then comes back as 5
  // in the local time zone.
  t.tm_isdst = -1;
  const timeval times[2] = {{mktime(&t), 0}, {mktime(&t), 0}};
  ASSERT_EQ(utimes(C("DATED.TXT").c_str(), times), 0);

  const std::optional<DosFileInfo> info = dos->GetFileInfo("dated.txt");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->year, 2021);
  EXPECT_EQ(info->month, 3);
  EXPECT_EQ(info->day, 4);
  EXPECT_EQ(info->hour, 5);
  EXPECT_EQ(info->minute, 6);
  // DOS stores seconds halved: 7 / 2 gives 3 steps, which read back as 6.
  EXPECT_EQ(info->second, 6);  // two-second steps
  EXPECT_EQ(info->size, 5u);
  EXPECT_EQ(info->attribute, 0x20);

  chmod(C("DATED.TXT").c_str(), 0444);
  // Taking away write permission adds bit 0x01 to the plain file's 0x20. The directory below gives
  // 0x10 alone.
  EXPECT_EQ(dos->GetFileInfo("DATED.TXT")->attribute, 0x21);
  tmp.MakeDir("c/FOLDER");
  EXPECT_EQ(dos->GetFileInfo("FOLDER")->attribute, 0x10);
}

TEST_F(DosTest, WriteFileAtomicReplacesWhole) {
  tmp.Write("c/Verdano.cfg", "old");
  chmod(C("Verdano.cfg").c_str(), 0640);
  // The existing file is found in spite of its case and keeps its host spelling, so the folder
  // does not end up with both Verdano.cfg and VERDANO.CFG.
  ASSERT_TRUE(dos->WriteFileAtomic("VERDANO.CFG", "new contents"));
  EXPECT_EQ(ReadHostFile(C("Verdano.cfg")), "new contents");
  struct stat st;
  ASSERT_EQ(stat(C("Verdano.cfg").c_str(), &st), 0);
  // The text arrives in a new file that takes the old one's place, so the old permissions have to
  // be carried over on purpose.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  ASSERT_TRUE(dos->WriteFileAtomic("COMVAR.$$$", "fresh"));
  EXPECT_EQ(Host("c"), (std::vector<std::string>{"COMVAR.$$$", "Verdano.cfg"}));
}

TEST_F(DosTest, WriteFileAtomicKeepsTheOldFileOnFailure) {
  tmp.Write("c/KEEP.CFG", "old");
  tmp.Write("c/RO.CFG", "old");
  chmod(C("RO.CFG").c_str(), 0444);
  // A rename over a read-only file needs write permission on the folder, not on the file, so the
  // host would allow it. The layer has to refuse by itself.
  EXPECT_FALSE(dos->WriteFileAtomic("RO.CFG", "new"));
  EXPECT_EQ(dos->LastDosError(), 75);

  // A write that fails half way: the file size limit makes the host refuse.
  const bool written = WithFileSizeLimit(
      16, [&] { return dos->WriteFileAtomic("KEEP.CFG", std::string(4096, 'n')); });
  const int error = dos->LastDosError();
  EXPECT_FALSE(written);
  EXPECT_EQ(error, 61);
  EXPECT_EQ(ReadHostFile(C("KEEP.CFG")), "old");
  EXPECT_EQ(Host("c"), (std::vector<std::string>{"KEEP.CFG", "RO.CFG"}));  // no temporary left
}

// New texts are written out in full for the whole set before the first old file is replaced, so a
// failure while writing leaves both old files.
TEST_F(DosTest, WriteFilesAtomicReplacesAPairOrNeither) {
  tmp.Write("c/PAIR.A", "old a");
  tmp.Write("c/PAIR.B", "old b");
  const std::string longer(4096, 'b');
  const Dos::FileWrite pair[] = {{"PAIR.A", "new a"}, {"PAIR.B", longer}};

  // The second file fails half way (the size limit): the first, already
  // written in full, must not have replaced its old file.
  size_t failed = 99;
  // With a limit of 64 bytes the five bytes of the first file fit and the 4096 of the second do
  // not. The failed index counts from 0, so 1 names PAIR.B.
  const bool written = WithFileSizeLimit(64, [&] { return dos->WriteFilesAtomic(pair, &failed); });
  const int error = dos->LastDosError();
  EXPECT_FALSE(written);
  EXPECT_EQ(error, 61);
  EXPECT_EQ(failed, 1u);
  EXPECT_EQ(ReadHostFile(C("PAIR.A")), "old a");
  EXPECT_EQ(ReadHostFile(C("PAIR.B")), "old b");
  EXPECT_EQ(Host("c"), (std::vector<std::string>{"PAIR.A", "PAIR.B"}));

  // A second file that may not be replaced stops the set before anything is written.
  chmod(C("PAIR.B").c_str(), 0444);
  EXPECT_FALSE(dos->WriteFilesAtomic(pair, &failed));
  EXPECT_EQ(dos->LastDosError(), 75);
  EXPECT_EQ(failed, 1u);
  EXPECT_EQ(ReadHostFile(C("PAIR.A")), "old a");

  chmod(C("PAIR.B").c_str(), 0644);
  // With the second file writable again the same set goes through; the pointer for the failed
  // index may be left out.
  ASSERT_TRUE(dos->WriteFilesAtomic(pair));
  EXPECT_EQ(ReadHostFile(C("PAIR.A")), "new a");
  EXPECT_EQ(ReadHostFile(C("PAIR.B")), longer);
  EXPECT_EQ(Host("c"), (std::vector<std::string>{"PAIR.A", "PAIR.B"}));
}

TEST_F(DosTest, WriteFileAtomicInAReadOnlyDirectory) {
  if (RunningAsRoot()) GTEST_SKIP() << "permissions do not bind root";
  tmp.MakeDir("c/LOCKED");
  tmp.Write("c/LOCKED/KEEP.CFG", "old");
  // The file itself stays writable, but no temporary file can be made beside it. The call must
  // fail then and not fall back to writing over the old file in place.
  chmod(C("LOCKED").c_str(), 0555);
  EXPECT_FALSE(dos->WriteFileAtomic("LOCKED\\KEEP.CFG", "new"));
  EXPECT_EQ(dos->LastDosError(), 75);
  EXPECT_EQ(ReadHostFile(C("LOCKED/KEEP.CFG")), "old");
  EXPECT_EQ(Host("c/LOCKED"), (std::vector<std::string>{"KEEP.CFG"}));
}

// Every step of a replacing write failing in turn: the old file stays whole
// and no temporary file is left, for the whole-file writes (the configuration,
// COMVAR.$$$) and for an output written in pieces (the disk output).
TEST_F(DosTest, AFailingStepOfAReplacingWriteKeepsTheOldFile) {
  using testing::HostCall;
  // The rows follow the order of the steps: create, write, sync, close, rename. The expected code
  // is the translation of the injected errno, as in the errno test: ENOSPC 61, EIO 57, EROFS 70.
  const struct {
    const char* what;
    testing::FaultyHostFileSystem::Fault fault;
    int code;
  } cases[] = {
      {"no room for the temporary file", {HostCall::kCreate, 1, ENOSPC}, 61},
      {"a write fails", {HostCall::kWrite, 1, EIO}, 57},
      {"a short write on a full disk", {HostCall::kWrite, 1, ENOSPC, true}, 61},
      {"the sync fails", {HostCall::kSync, 1, EIO}, 57},
      {"the close fails", {HostCall::kClose, 1, EIO}, 57},
      {"the rename fails on a read-only disk", {HostCall::kRename, 1, EROFS}, 70},
  };
  const std::string data(8192, 'n');
  for (const auto& c : cases) {
    for (const bool pieces : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (pieces ? ", in pieces" : ", whole"));
      tmp.Write("c/OUT.TXT", "old");
      // A new file system and a new Dos for each pass, so a used-up fault, an open handle or an
      // old code cannot reach the next one. The file system is declared first and so outlives the
      // Dos built on it.
      testing::FaultyHostFileSystem faulty;
      faulty.Inject(c.fault);
      Dos faultyDos(DriveMap::Default(tmp / "c"), faulty);
      bool written = false;
      int error = 0;
      if (!pieces) {
        written = faultyDos.WriteFileAtomic("OUT.TXT", data);
        error = faultyDos.LastDosError();
      } else if (const int h = faultyDos.FileCreateReplacement("OUT.TXT"); h == 0) {
        // When the temporary file cannot be made, the failure shows at once as handle 0 and there
        // is nothing to write, commit or close.
        error = faultyDos.LastDosError();
      } else {
        const bool blocks = faultyDos.FileWriteBlock(h, data.data(), 4096) &&
                            faultyDos.FileWriteBlock(h, data.data() + 4096, 4096);
        // The commit is tried only when both blocks were accepted; a replacement with a part
        // missing must not take the old file's place.
        written = blocks && faultyDos.FileCommit(h);
        // Read before the close below, which could set a code of its own.
        error = faultyDos.LastDosError();
        // After a failed block the close gives the output up. After a failed commit there is no
        // close, so the commit has to remove the temporary file itself for the folder check below
        // to hold.
        if (!blocks) faultyDos.FileClose(h);
      }
      EXPECT_FALSE(written);
      EXPECT_EQ(error, c.code);
      EXPECT_EQ(ReadHostFile(C("OUT.TXT")), "old");
      EXPECT_EQ(Host("c"), (std::vector<std::string>{"OUT.TXT"}));
    }
  }
}

TEST_F(DosTest, AReplacementTakesItsFilesPlaceOnlyWhenCommitted) {
  tmp.Write("c/OUT.TXT", "old");
  int h = dos->FileCreateReplacement("OUT.TXT");
  ASSERT_NE(h, 0);
  ASSERT_TRUE(dos->FileWriteBlock(h, "given up", 8));
  EXPECT_EQ(ReadHostFile(C("OUT.TXT")), "old");  // nothing shows before the commit
  // Closing without a commit drops the new text, and the temporary file goes with it.
  ASSERT_TRUE(dos->FileClose(h));
  EXPECT_EQ(ReadHostFile(C("OUT.TXT")), "old");
  EXPECT_EQ(Host("c"), (std::vector<std::string>{"OUT.TXT"}));

  h = dos->FileCreateReplacement("NEW.TXT");
  ASSERT_TRUE(dos->FileWriteBlock(h, "new", 3));
  ASSERT_TRUE(dos->FileCommit(h));
  EXPECT_EQ(ReadHostFile(C("NEW.TXT")), "new");

  // The folder removed under the output: nothing is made elsewhere.
  tmp.MakeDir("c/GONE");
  h = dos->FileCreateReplacement("GONE\\OUT.TXT");
  ASSERT_NE(h, 0);
  // The handle is still open while its folder disappears. The commit must report this and must not
  // create the folder again or put the file somewhere else.
  std::filesystem::remove_all(C("GONE"));
  EXPECT_FALSE(dos->FileCommit(h));
  EXPECT_EQ(dos->LastDosError(), 53);
  EXPECT_EQ(Host("c"), (std::vector<std::string>{"NEW.TXT", "OUT.TXT"}));

  // Every file closed at once (a hand-over, a fatal error): not committed either.
  h = dos->FileCreateReplacement("OUT.TXT");
  ASSERT_TRUE(dos->FileWriteBlock(h, "dropped", 7));
  dos->CloseAll();
  EXPECT_EQ(ReadHostFile(C("OUT.TXT")), "old");
  EXPECT_EQ(Host("c"), (std::vector<std::string>{"NEW.TXT", "OUT.TXT"}));

  // A linked file: the link stays, its target is replaced beside itself.
  tmp.Write("a/TARGET.TXT", "old");
  ASSERT_EQ(symlink((tmp / "a/TARGET.TXT").c_str(), C("LINK.TXT").c_str()), 0);
  for (const bool whole : {true, false}) {
    const std::string text = whole ? "whole" : "pieces";
    if (whole) {
      ASSERT_TRUE(dos->WriteFileAtomic("LINK.TXT", text));
    } else {
      h = dos->FileCreateReplacement("LINK.TXT");
      ASSERT_TRUE(dos->FileWriteBlock(h, text.data(), static_cast<int64_t>(text.size())));
      ASSERT_TRUE(dos->FileCommit(h));
    }
    // Renaming onto the link's own name would turn it into a plain file and leave the target old.
    // The link must be followed first, for the whole write and for the one in pieces alike.
    EXPECT_TRUE(std::filesystem::is_symlink(C("LINK.TXT")));
    EXPECT_EQ(ReadHostFile(tmp / "a/TARGET.TXT"), text);
    EXPECT_EQ(Host("a"), (std::vector<std::string>{"TARGET.TXT"}));
  }
}

// A run killed while it wrote its output left a temporary file: the next
// output in that folder removes it, and only a dead process's.
TEST_F(DosTest, AReplacementRemovesTheTemporaryFilesOfKilledRuns) {
  testing::FaultyHostFileSystem host;  // this process is 4242 on WS1; 999 is gone
  // Eight hexadecimal digits and the terminating zero.
  char tag[9];
  std::snprintf(tag, sizeof tag, "%08X", HostTag(host.hostName));
  // The name carries a tag made from the host name, followed by the number of the process that
  // wrote it. The two files differ in that process: 999 no longer runs, 4242 does.
  const std::string dead = std::string(".VD") + tag + "-999-00000001.TMP";
  const std::string alive = std::string(".VD") + tag + "-4242-00000002.TMP";
  tmp.Write("c/" + dead, "part");
  tmp.Write("c/" + alive, "being written");
  Dos hostDos(DriveMap::Default(tmp / "c"), host);
  const int h = hostDos.FileCreateReplacement("OUT.TXT");
  ASSERT_NE(h, 0);
  ASSERT_TRUE(hostDos.FileWriteBlock(h, "new", 3));
  ASSERT_TRUE(hostDos.FileCommit(h));
  // The file of the live process stays although it looks just like the other; removing it would
  // destroy an output still being written.
  EXPECT_EQ(Host("c"), (std::vector<std::string>{alive, "OUT.TXT"}));
}

TEST_F(DosTest, AScratchFileReplacesWhatHasItsNameWithoutFollowingALink) {
  tmp.Write("a/VICTIM.TXT", "keep");
  const std::string victim = tmp / "a/VICTIM.TXT";
  ASSERT_EQ(symlink(victim.c_str(), C("PREP.TXT").c_str()), 0);
  ASSERT_EQ(symlink((tmp / "a/NONE.TXT").c_str(), C("DANGLE.TXT").c_str()), 0);
  tmp.Write("c/OLD.TXT", "left over");
  // A link to an existing file, a link to nothing and a plain leftover. Writing through the first
  // would change VICTIM.TXT, and through the second would create NONE.TXT in the other folder.
  for (const char* name : {"PREP.TXT", "DANGLE.TXT", "OLD.TXT"}) {
    SCOPED_TRACE(name);
    // Unlike FileCreateReplacement, which keeps a link and replaces its target, this removes the
    // entry itself and makes a new file under the name.
    const int h = dos->FileCreateScratch(name);
    ASSERT_NE(h, 0);
    ASSERT_TRUE(dos->FileWriteBlock(h, "text", 4));
    ASSERT_TRUE(dos->FileClose(h));
    EXPECT_FALSE(std::filesystem::is_symlink(C(name)));
    EXPECT_EQ(ReadHostFile(C(name)), "text");
  }
  EXPECT_EQ(ReadHostFile(victim), "keep");
  EXPECT_EQ(Host("a"), (std::vector<std::string>{"VICTIM.TXT"}));
  tmp.MakeDir("c/DIR.TXT");
  // A directory of that name is not removed to make room; the call fails with 75.
  EXPECT_EQ(dos->FileCreateScratch("DIR.TXT"), 0);
  EXPECT_EQ(dos->LastDosError(), 75);
}

// What the terminal's handler does when a signal ends the program.
TEST_F(DosTest, AnEndingSignalRemovesTheScratchFileAndAPartWrittenOutput) {
  tmp.Write("c/OUT.TXT", "old");
  // Closing a scratch file does not take it off the list of files to remove at the end, so it must
  // be gone after the cleanup although no handle refers to it.
  const int scratch = dos->FileCreateScratch("PREP.TXT");
  ASSERT_TRUE(dos->FileClose(scratch));
  // Left open on purpose: the cleanup has to remove the part-written temporary file while OUT.TXT
  // keeps its old text.
  const int out = dos->FileCreateReplacement("OUT.TXT");
  ASSERT_TRUE(dos->FileWriteBlock(out, "part", 4));
  tmp.Write("c/KEPT.TXT", "kept");
  const int kept = dos->FileCreateScratch("KEPT.TXT");
  ASSERT_TRUE(dos->FileClose(kept));
  // Deleting the scratch file also takes its path off the list. Otherwise the cleanup would remove
  // the file that is written under the same name next.
  ASSERT_TRUE(dos->DeleteFile("KEPT.TXT"));
  tmp.Write("c/KEPT.TXT", "someone else's");  // no longer the program's to remove
  // Called directly, without raising a signal, so the test process lives on and can look at the
  // folder.
  RemoveFilesOnEnding();
  EXPECT_EQ(Host("c"), (std::vector<std::string>{"KEPT.TXT", "OUT.TXT"}));
  EXPECT_EQ(ReadHostFile(C("OUT.TXT")), "old");
}

TEST_F(DosTest, AnEndingSignalReleasesTheDocumentsLockWhileItIsHeld) {
  DocumentLockOwner holder;
  ASSERT_EQ(dos->LockDocument("SMITH.WIL", holder), LockResult::kTaken);
  ASSERT_EQ(dos->LockDocument("SMITH.WIL", holder), LockResult::kTaken);  // again on the road
  // The lock is a file beside the document, named after it with a leading dot and .VDL at the end.
  // Locking twice leaves one such file, and the document itself need not exist.
  EXPECT_EQ(Host("c"), (std::vector<std::string>{".SMITH.WIL.VDL"}));
  RemoveFilesOnEnding();
  EXPECT_TRUE(Host("c").empty());

  ASSERT_EQ(dos->LockDocument("SMITH.WIL", holder), LockResult::kTaken);
  // Unlocking removes the lock file and takes its path off the cleanup list, so a lock that
  // another program makes under the same name is left alone.
  dos->UnlockDocument("SMITH.WIL");
  tmp.Write("c/.SMITH.WIL.VDL", "another program's lock");
  RemoveFilesOnEnding();
  EXPECT_EQ(Host("c"), (std::vector<std::string>{".SMITH.WIL.VDL"}));

  // Taken over by another workstation once its time ran out, while still held
  // here: the other's lock stays.
  std::filesystem::remove(C(".SMITH.WIL.VDL"));
  ASSERT_EQ(dos->LockDocument("SMITH.WIL", holder), LockResult::kTaken);
  // The path is still on this process's list, so the name cannot tell whose lock it is. The
  // cleanup has to look at the contents before it removes the file.
  const std::string taken = FormatDocumentLock({"WS2", "bob", 4242, 1, 1});
  tmp.Write("c/.SMITH.WIL.VDL", taken);
  RemoveFilesOnEnding();
  EXPECT_EQ(ReadHostFile(C(".SMITH.WIL.VDL")), taken);
}

// The next program on the road takes over the locks the one before held; it
// never takes another process's.
TEST_F(DosTest, TheNextProgramTakesOverOnlyItsOwnProcesssLocks) {
  DocumentLockOwner holder;
  ASSERT_EQ(dos->LockDocument("SMITH.WIL", holder), LockResult::kTaken);
  const std::vector<std::string> handedOn = dos->HeldLocks();
  EXPECT_EQ(handedOn, std::vector<std::string>{C(".SMITH.WIL.VDL")});
  // A real hand-over replaces the process image and loses the list kept in memory. Here both
  // programs live in one process, so the path is taken off by hand.
  KeepOnEndingSignal(handedOn[0]);  // what the exec forgets
  tmp.Write("c/.JONES.WIL.VDL", FormatDocumentLock({"elsewhere", "bob", 4242, 1, 1}));  // another's
  const struct {
    const char* what;
    bool signal;
  } endings[] = {{"an ending signal", true}, {"a run that ends", false}};
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.what);
    if (!ending.signal) {
      // The first pass ended by removing the lock file, so the second needs a new one to hand
      // over.
      ASSERT_EQ(dos->LockDocument("SMITH.WIL", holder), LockResult::kTaken);
    }
    // Locking puts the path back on the cleanup list. Without this line the file could be removed
    // on account of the old entry, even if AdoptLocks did nothing.
    KeepOnEndingSignal(handedOn[0]);
    Dos next(DriveMap::Default(tmp / "c"));
    // Of the three paths, one is this process's lock, one names another owner and one has no file.
    // Only the first may be adopted, and the other two must not cause trouble.
    next.AdoptLocks({handedOn[0], C(".JONES.WIL.VDL"), C(".GONE.WIL.VDL")});
    EXPECT_EQ(next.HeldLocks(), handedOn);
    if (ending.signal) {
      RemoveFilesOnEnding();
    } else {
      next.UnlockDocuments();
    }
    // Both endings release the adopted lock and leave the other owner's in place.
    EXPECT_EQ(Host("c"), (std::vector<std::string>{".JONES.WIL.VDL"}));
  }
}

}  // namespace
}  // namespace vd
