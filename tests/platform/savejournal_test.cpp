#include "platform/savejournal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/dos.h"
#include "platform/hostfile.h"
#include "tests/support/faulty_host_fs.h"
#include "tests/support/temp_dir.h"

namespace vd {
namespace {

using vd::testing::FaultyHostFileSystem;
using vd::testing::HostCall;
using vd::testing::ReadHostFile;
using vd::testing::TempDir;

TEST(SaveJournalTest, FormatsAndParsesItsOwnJournal) {
  const SaveJournal journal{{{"/o/docs/.VD0000ABCD-17-00000001.TMP", "/o/docs/SMITH.WI$"},
                             {"/o/docs/.VD0000ABCD-17-00000002.TMP", "/o/docs/SMITH.WIL"},
                             {"/far/a b%/.VD12-3.TMP", "/far/a b%/LINKED.WIL"}}};
  const std::string bytes = FormatSaveJournal(journal, "/o/docs");
  // Names in the journal's own folder are stored alone, so that the journal
  // reads the same wherever a shared drive is mounted.
  EXPECT_NE(bytes.find("FILE .VD0000ABCD-17-00000001.TMP SMITH.WI$\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("/far/a%20b%25/"), std::string::npos);
  const std::optional<SaveJournal> read = ParseSaveJournal(bytes, "/mnt/office/docs");
  ASSERT_TRUE(read);
  ASSERT_EQ(read->entries.size(), 3u);
  EXPECT_EQ(read->entries[0].temp, "/mnt/office/docs/.VD0000ABCD-17-00000001.TMP");
  EXPECT_EQ(read->entries[1].target, "/mnt/office/docs/SMITH.WIL");
  EXPECT_EQ(read->entries[2].target, "/far/a b%/LINKED.WIL");
}

TEST(SaveJournalTest, RefusesAnythingButAWholeJournalOfOurOwn) {
  const std::string head = "VERDANO SAVE 1\r\n";
  const std::string good = "FILE .VD00000001-5-00000001.TMP A.WIL\r\n";
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"no files", head + "END 0\r\n"},
      {"cut short", head + good},
      {"last line without its end", head + good + "END 1"},
      {"count differs", head + good + "END 2\r\n"},
      {"other header", "VERDANO SAVE 2\r\n" + good + "END 1\r\n"},
      {"bytes after the end", head + good + "END 1\r\nX"},
      {"not a temporary file", head + "FILE VERDANO.CFG A.WIL\r\nEND 1\r\n"},
      {"temporary elsewhere", head + "FILE /x/.VD5-1.TMP /y/A.WIL\r\nEND 1\r\n"},
      {"climbs out", head + "FILE .VD5-1.TMP ../A.WIL\r\nEND 1\r\n"},
      {"one field", head + "FILE .VD5-1.TMP\r\nEND 1\r\n"},
      {"bad escape", head + "FILE .VD5-1.TMP A%2\r\nEND 1\r\n"},
      {"escaped NUL", head + "FILE .VD5-1.TMP A%00B\r\nEND 1\r\n"},
      {"bare LF", "VERDANO SAVE 1\n" + good + "END 1\r\n"},
  };
  EXPECT_TRUE(ParseSaveJournal(head + good + "END 1\r\n", "/d"));
  for (const auto& c : cases) EXPECT_FALSE(ParseSaveJournal(c.bytes, "/d")) << c.what;
}

TEST(SaveJournalTest, TemporaryNamesTellTheirOwner) {
  const struct {
    const char* name;
    std::optional<uint32_t> tag;
    int pid;  // 0: not a temporary name
  } cases[] = {
      {".VD00C0FFEE-123-0000000A.TMP", 0xC0FFEE, 123},
      {".VDDEADBEEF-7-FFFFFFFF.BAK", 0xDEADBEEF, 7},
      {".VD123-0.TMP", std::nullopt, 123},  // older versions
      {".VD55-1.BAK", std::nullopt, 55},
      {".vd99-0.tmp", std::nullopt, 99},  // the older installer
      {".VD0-1.TMP", std::nullopt, 0},
      {".VD12-X.TMP", std::nullopt, 0},
      {".VD12-3.TXT", std::nullopt, 0},
      {"VD12-3.TMP", std::nullopt, 0},
      {".VDC0FFEE-1-2.TMP", std::nullopt, 0},  // tag of other width
      {".VD1-2-3-4.TMP", std::nullopt, 0},
      {".VD.TMP", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<TemporaryOwner> owner = ParseTemporaryName(c.name);
    if (c.pid == 0) {
      EXPECT_FALSE(owner);
      continue;
    }
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->pid, c.pid);
    EXPECT_EQ(owner->hostTag, c.tag);
  }
}

// A document's pair in one folder, saved through a faulty host and read back
// the way every reader does: the save finished first.
class PairSaveTest : public ::testing::Test {
 protected:
  PairSaveTest() { tmp.MakeDir("c/DOCS"); }

  void WriteOldPair() {
    tmp.Write("c/DOCS/SMITH.WI$", kOldState);
    tmp.Write("c/DOCS/SMITH.WIL", kOldDocument);
  }
  bool Save(FaultyHostFileSystem& fs, size_t* failed = nullptr) {
    Dos dos(DriveMap::Default(tmp / "c"), fs);
    const Dos::FileWrite pair[] = {{"C:\\DOCS\\SMITH.WI$", kNewState},
                                   {"C:\\DOCS\\SMITH.WIL", kNewDocument}};
    const bool saved = dos.WriteFilesAtomic(pair, failed);
    error = dos.LastDosError();
    return saved;
  }
  // What a later reader sees, by another process of this host (the saving
  // one is gone): "old", "new", "none" or "MIXED".
  std::string Read() {
    FaultyHostFileSystem later;
    later.pid = 5151;
    later.running = {5151};
    Dos dos(DriveMap::Default(tmp / "c"), later);
    if (!dos.FinishFileSet("C:\\DOCS\\SMITH.WIL")) return "unfinished";
    const bool hasState = tmp.Exists("c/DOCS/SMITH.WI$");
    const bool hasDocument = tmp.Exists("c/DOCS/SMITH.WIL");
    if (!hasState && !hasDocument) return "none";
    const std::string state = hasState ? ReadHostFile(tmp / "c/DOCS/SMITH.WI$") : "";
    const std::string document = hasDocument ? ReadHostFile(tmp / "c/DOCS/SMITH.WIL") : "";
    if (state == kOldState && document == kOldDocument) return "old";
    if (state == kNewState && document == kNewDocument) return "new";
    return "MIXED: " + state + " / " + document;
  }
  std::vector<std::string> Folder() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(tmp / "c/DOCS"))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  static constexpr const char* kOldState = " 6             1             2 \r\nold state";
  static constexpr const char* kOldDocument = "\"old\"\r\n\"Alice is married.\"\r\n";
  static constexpr const char* kNewState = " 6             1             3 \r\nnew state, longer";
  static constexpr const char* kNewDocument = "\"new\"\r\n\"\"\r\n\"third\"\r\n";
  TempDir tmp;
  int error = 0;
};

TEST_F(PairSaveTest, AKillAtEveryStepLeavesTheOldOrTheNewPairWhole) {
  for (const bool revise : {true, false}) {
    int olds = 0, news = 0;
    for (int step = 0;; ++step) {
      SCOPED_TRACE((revise ? "revise, killed after step " : "new, killed after step ") +
                   std::to_string(step));
      std::filesystem::remove_all(tmp / "c/DOCS");
      tmp.MakeDir("c/DOCS");
      if (revise) WriteOldPair();
      FaultyHostFileSystem dying;
      dying.KillAfter(step);
      const bool saved = Save(dying);
      const bool completed = !dying.Killed();
      const std::string seen = Read();
      if (completed) {
        EXPECT_TRUE(saved);
        EXPECT_EQ(seen, "new");
      } else {
        EXPECT_TRUE(seen == (revise ? "old" : "none") || seen == "new") << seen;
      }
      (seen == "new" ? news : olds) += 1;
      // The reader has finished the save and removed the dead process's files.
      const std::vector<std::string> pair =
          seen == "none" ? std::vector<std::string>{}
                         : std::vector<std::string>{"SMITH.WI$", "SMITH.WIL"};
      EXPECT_EQ(Folder(), pair);
      if (completed) break;
    }
    // Both sides of the commit were reached, and a kill between the two renames
    // (the mix once seen) was among the steps.
    EXPECT_GT(olds, 3);
    EXPECT_GT(news, 1);
  }
}

// A single file (the hand-over file, the configuration) killed at every step:
// the old file or the new one, whole, and no temporary file once a later write
// in the folder has run.
TEST_F(PairSaveTest, AKillAtEveryStepOfASingleFileLeavesItOldOrNew) {
  for (int step = 0;; ++step) {
    SCOPED_TRACE("killed after step " + std::to_string(step));
    tmp.Write("c/COMVAR.$$$", "old hand-over");
    FaultyHostFileSystem dying;
    dying.KillAfter(step);
    Dos(DriveMap::Default(tmp / "c"), dying).WriteFileAtomic("COMVAR.$$$", "new hand-over");
    const std::string seen = ReadHostFile(tmp / "c/COMVAR.$$$");
    EXPECT_TRUE(seen == "old hand-over" || seen == "new hand-over") << seen;
    FaultyHostFileSystem later;
    later.pid = 5151;
    later.running = {5151};
    ASSERT_TRUE(Dos(DriveMap::Default(tmp / "c"), later).WriteFileAtomic("VERDANO.CFG", "cfg"));
    size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(tmp / "c")) {
      const std::string name = e.path().filename().string();
      EXPECT_TRUE(name == "COMVAR.$$$" || name == "VERDANO.CFG" || name == "DOCS") << name;
      ++entries;
    }
    EXPECT_EQ(entries, 3u);
    if (!dying.Killed()) {
      EXPECT_EQ(seen, "new hand-over");
      break;
    }
  }
}

TEST_F(PairSaveTest, EveryFailingCallKeepsAWholePairAndNamesTheFault) {
  using Fault = FaultyHostFileSystem::Fault;
  const struct Case {
    const char* what;
    Fault fault;
    bool saved;
    const char* seen;
    int error;      // 0 when saved
    size_t failed;  // the file to blame
  } cases[] = {
      {"disk full on the state file", {HostCall::kWrite, 1, ENOSPC}, false, "old", 61, 0},
      {"short write of the document", {HostCall::kWrite, 2, ENOSPC, true}, false, "old", 61, 1},
      {"read-only disk", {HostCall::kCreate, 1, EROFS}, false, "old", 70, 0},
      {"folder removed", {HostCall::kCreate, 1, ENOENT}, false, "old", 76, 0},
      {"no room for the journal", {HostCall::kWrite, 3, ENOSPC}, false, "old", 61, 1},
      {"sync of the document fails", {HostCall::kSync, 2, EIO}, false, "old", 57, 1},
      {"sync of the journal fails", {HostCall::kSync, 3, EIO}, false, "old", 57, 1},
      {"close fails", {HostCall::kClose, 1, EIO}, false, "old", 57, 0},
      {"journal cannot be renamed", {HostCall::kRename, 1, EACCES}, false, "old", 75, 1},
      // Past the commit a failing rename is tried once more, then left to the reader.
      {"state file rename fails once", {HostCall::kRename, 2, EIO}, true, "new", 0, 0},
      {"document rename fails twice", {HostCall::kRename, 3, EIO, false, 2}, false, "new", 57, 1},
      {"folder sync fails", {HostCall::kSyncDirectory, 1, EIO}, true, "new", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(tmp / "c/DOCS");
    tmp.MakeDir("c/DOCS");
    WriteOldPair();
    FaultyHostFileSystem faulty;
    faulty.Inject(c.fault);
    size_t failed = 99;
    EXPECT_EQ(Save(faulty, &failed), c.saved);
    if (!c.saved) {
      EXPECT_EQ(error, c.error);
      EXPECT_EQ(failed, c.failed);
      // Before the commit nothing is left behind by the save itself.
      if (std::string(c.seen) == "old") {
        EXPECT_EQ(Folder(), (std::vector<std::string>{"SMITH.WI$", "SMITH.WIL"}));
      }
    }
    EXPECT_EQ(Read(), c.seen);
    EXPECT_EQ(Folder(), (std::vector<std::string>{"SMITH.WI$", "SMITH.WIL"}));
  }
}

// SIGTERM, SIGHUP, SIGINT and SIGQUIT sent while files are replaced (by the
// programs, the tool or the installer) wait until the files are in place.
volatile sig_atomic_t endingSignal = 0;

TEST_F(PairSaveTest, EndingSignalsWaitUntilTheFilesAreInPlace) {
  for (const int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(sig);
    struct sigaction record {
    }, old{};
    record.sa_handler = [](int s) { endingSignal = s; };
    sigaction(sig, &record, &old);
    endingSignal = 0;
    FaultyHostFileSystem fs;
    bool seenDuringSave = false;
    fs.onWrite = [&] {
      raise(sig);
      seenDuringSave = seenDuringSave || endingSignal != 0;
    };
    WriteOldPair();
    EXPECT_TRUE(Save(fs));
    EXPECT_FALSE(seenDuringSave);
    EXPECT_EQ(endingSignal, sig);
    EXPECT_EQ(Read(), "new");
    EXPECT_EQ(Folder(), (std::vector<std::string>{"SMITH.WI$", "SMITH.WIL"}));
    sigaction(sig, &old, nullptr);
  }
}

// The installer's and the tool's writes remove what killed runs of theirs left.
TEST_F(PairSaveTest, HostWritesRemoveTheDeadTemporariesBesideThem) {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  waitpid(child, nullptr, 0);  // a process id that is surely gone
  const std::string dead = ".vd" + std::to_string(child) + "-0.tmp";
  tmp.Write("c/DOCS/" + dead, "part");
  const std::string live = ".vd" + std::to_string(getpid()) + "-0.tmp";
  tmp.Write("c/DOCS/" + live, "part");
  int code = 0;
  ASSERT_TRUE(WriteHostFileAtomic(tmp / "c/DOCS/VERDANO.CFG", "cfg", code));
  EXPECT_EQ(Folder(), (std::vector<std::string>{live, "VERDANO.CFG"}));
}

TEST_F(PairSaveTest, AJournalThatCannotBeFinishedKeepsThePairUnread) {
  WriteOldPair();
  tmp.Write("c/DOCS/.SMITH.WIL.VDJ", "VERDANO SAVE 1\r\nFILE x");
  FaultyHostFileSystem fs;
  Dos dos(DriveMap::Default(tmp / "c"), fs);
  EXPECT_FALSE(dos.FinishFileSet("C:\\DOCS\\SMITH.WIL"));
  EXPECT_EQ(dos.LastDosError(), 75);
  EXPECT_TRUE(tmp.Exists("c/DOCS/.SMITH.WIL.VDJ"));
  EXPECT_EQ(ReadHostFile(tmp / "c/DOCS/SMITH.WIL"), kOldDocument);
}

TEST_F(PairSaveTest, DeadTemporaryFilesGoAndLiveOnesStay) {
  FaultyHostFileSystem fs;  // this host is WS1, process 4242 and 77 run
  fs.running = {4242, 77};
  const std::string tag = [&] {
    char hex[9];
    snprintf(hex, sizeof hex, "%08X", HostTag("WS1"));
    return std::string(hex);
  }();
  char otherHex[9];
  snprintf(otherHex, sizeof otherHex, "%08X", HostTag("WS2"));
  const std::string other = otherHex;
  const struct {
    std::string name;
    int64_t ageSeconds;
    bool stays;
  } cases[] = {
      {".VD" + tag + "-77-00000001.TMP", 10, true},            // a save running now
      {".VD" + tag + "-78-00000001.TMP", 10, false},           // its process is gone
      {".VD" + tag + "-4242-00000002.BAK", 10, true},          // our own
      {".VD" + other + "-78-00000001.TMP", 10, true},          // another workstation's, young
      {".VD" + other + "-78-00000002.TMP", 13 * 3600, false},  // and old
      {".VD" + tag + "-77-00000003.TMP", 13 * 3600, false},    // any that old
      {".VD78-0.TMP", 10, false},                              // older versions' names
      {".VD78-0.BAK", 10, false},
      {".vd78-0.tmp", 10, false},
      {".VD77-0.TMP", 10, true},
      {"NOTOURS.TMP", 13 * 3600, true},
      {".VDX-0.TMP", 13 * 3600, true},
  };
  for (const auto& c : cases) {
    const std::string path = tmp.Write("c/DOCS/" + c.name, "x");
    const struct utimbuf times {
      static_cast<time_t>(fs.now - c.ageSeconds), static_cast<time_t>(fs.now - c.ageSeconds)
    };
    utime(path.c_str(), &times);
  }
  RemoveDeadTemporaries(fs, tmp / "c/DOCS");
  for (const auto& c : cases) EXPECT_EQ(tmp.Exists("c/DOCS/" + c.name), c.stays) << c.name;
}

TEST_F(PairSaveTest, AnUnfinishedJournalKeepsItsFilesFromTheCleanUp) {
  WriteOldPair();
  // A dead save's committed journal whose rename is refused for now.
  FaultyHostFileSystem dying;
  dying.pid = 78;
  dying.Inject({HostCall::kRename, 2, EACCES, false, 4});
  EXPECT_FALSE(Save(dying));
  FaultyHostFileSystem later;
  later.Inject({HostCall::kRename, 1, EACCES});
  RemoveDeadTemporaries(later, tmp / "c/DOCS");
  EXPECT_EQ(Folder().size(), 5u);  // the pair, the journal and its two files
  EXPECT_EQ(Read(), "new");
}

}  // namespace
}  // namespace vd
