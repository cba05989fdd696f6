/*
 * Exercises the lock file that marks a document as in use: its text format, and the taking,
 * refusing, takeover and release of the lock. Two fake host file systems share one real temporary
 * folder and play two processes, each with its own pid, host name, list of running processes and
 * clock. A lock attempt by one therefore meets the file the other left, and staleness can be
 * arranged without real processes or waiting.
 */
#include "platform/doclock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cerrno>

#include "tests/support/faulty_host_fs.h"
#include "tests/support/temp_dir.h"

namespace vd {
namespace {

using vd::testing::FaultyHostFileSystem;
using vd::testing::HostCall;
using vd::testing::ReadHostFile;
using vd::testing::TempDir;

TEST(DocumentLockFile, FormatsAndParsesItsOwnLock) {
  const DocumentLockOwner owner{"WS-2.office", "ann lee", 4242, 987654, 1700000000};
  const std::string bytes = FormatDocumentLock(owner);
  EXPECT_EQ(bytes,
            "VERDANO LOCK 1\r\nHOST WS-2.office\r\nUSER ann lee\r\nPID 4242\r\nSTART 987654\r\n"
            "SINCE 1700000000\r\n");
  EXPECT_EQ(ParseDocumentLock(bytes), owner);
  // Control characters in a host or user name are not carried into the file.
  EXPECT_EQ(ParseDocumentLock(FormatDocumentLock({"a\r\nb", "", 1, 0, 0}))->host, "a??b");

  const std::string whole = bytes;
  // Each entry breaks one rule of the format. The parser wants the exact header, the fields in
  // fixed order, a final line end and nothing after it. "VERDANO LOCK 1" is 14 characters, hence
  // substr(14) to swap the version, and the huge number does not fit in 64 bits.
  const struct {
    const char* what;
    std::string bytes;
  } refused[] = {
      {"empty", ""},
      {"cut short", whole.substr(0, whole.size() - 1)},
      {"another version", "VERDANO LOCK 2" + whole.substr(14)},
      {"no pid", "VERDANO LOCK 1\r\nHOST a\r\nUSER b\r\nPID \r\nSTART 1\r\nSINCE 1\r\n"},
      {"pid 0", "VERDANO LOCK 1\r\nHOST a\r\nUSER b\r\nPID 0\r\nSTART 1\r\nSINCE 1\r\n"},
      {"negative time", "VERDANO LOCK 1\r\nHOST a\r\nUSER b\r\nPID 1\r\nSTART 1\r\nSINCE -1\r\n"},
      {"fields swapped", "VERDANO LOCK 1\r\nUSER b\r\nHOST a\r\nPID 1\r\nSTART 1\r\nSINCE 1\r\n"},
      {"a line more", whole + "X\r\n"},
      {"empty user", "VERDANO LOCK 1\r\nHOST a\r\nUSER \r\nPID 1\r\nSTART 1\r\nSINCE 1\r\n"},
      {"huge number",
       "VERDANO LOCK 1\r\nHOST a\r\nUSER b\r\nPID 1\r\nSTART 1\r\nSINCE "
       "99999999999999999999\r\n"},
  };
  for (const auto& c : refused) EXPECT_FALSE(ParseDocumentLock(c.bytes)) << c.what;
}

// Two workstations (and programs) on one office folder.
class DocumentLockTest : public ::testing::Test {
 protected:
  DocumentLockTest() {
    first.pid = 100;
    first.running = {100, 200};
    first.hostName = "WS1";
    first.userName = "ann";
    // The copy gives both the same host, clock and running list, so each sees the other's pid as
    // alive until a test changes that.
    second = first;
    second.pid = 200;
    second.userName = "bob";
    // The name is given in lower case but the lock's name is in upper case, so different spellings
    // of a document meet at one lock.
    path = DocumentLockPath(tmp.path(), "smith.wil");
  }
  LockResult Lock(FaultyHostFileSystem& fs) {
    // Clearing both results keeps an earlier attempt from showing through. The -1 also proves that
    // a later error of 0 was really stored by the call.
    holder = {};
    error = -1;
    return LockDocumentFile(fs, path, holder, error);
  }

  TempDir tmp;
  FaultyHostFileSystem first, second;
  std::string path;
  DocumentLockOwner holder;
  int error = 0;
};

TEST_F(DocumentLockTest, OneHolderAtATimeTheSameProcessAgainAndReleasedByItsOwner) {
  EXPECT_EQ(path, tmp / ".SMITH.WIL.VDL");
  ASSERT_EQ(Lock(first), LockResult::kTaken);
  EXPECT_EQ(ParseDocumentLock(ReadHostFile(path))->user, "ann");
  // The next program on the road runs in the same process: it is its lock.
  EXPECT_EQ(Lock(first), LockResult::kTaken);
  ASSERT_EQ(Lock(second), LockResult::kHeld);
  EXPECT_EQ(holder.user, "ann");
  EXPECT_EQ(holder.host, "WS1");
  EXPECT_EQ(holder.pid, 100);
  EXPECT_EQ(holder.since, first.now);
  EXPECT_EQ(error, 0);
  UnlockDocumentFile(second, path);  // not bob's: left alone
  EXPECT_TRUE(tmp.Exists(".SMITH.WIL.VDL"));
  UnlockDocumentFile(first, path);
  EXPECT_FALSE(tmp.Exists(".SMITH.WIL.VDL"));
  EXPECT_EQ(Lock(second), LockResult::kTaken);
  // Nothing but the lock is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 1);
}

TEST_F(DocumentLockTest, AStaleLockIsTakenOverAndALiveOneIsNot) {
  // On the same host the running list decides. For a lock from another host a local pid says
  // nothing, so age decides: one hour holds although pid 100 is not running here, and 13 hours is
  // stale although it is listed.
  const struct Case {
    const char* what;
    std::function<void()> arrange;
    LockResult result;
  } cases[] = {
      {"its process is gone", [&] { second.running = {200}; }, LockResult::kTaken},
      {"its process runs", [] {}, LockResult::kHeld},
      {"another workstation, an hour ago",
       [&] {
         first.hostName = "WS2";
         second.running = {200};
         second.now = first.now + 3600;
       },
       LockResult::kHeld},
      {"another workstation, 13 hours ago",
       [&] {
         first.hostName = "WS2";
         second.now = first.now + 13 * 3600;
       },
       LockResult::kTaken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(path);
    // The arrange steps change these objects, so both are rebuilt for each case. Arranging must
    // come before the first lock, because host and time are written into the file at that moment.
    first = FaultyHostFileSystem();
    first.pid = 100;
    first.hostName = "WS1";
    first.running = {100, 200};
    second = first;
    second.pid = 200;
    c.arrange();
    ASSERT_EQ(Lock(first), LockResult::kTaken);
    EXPECT_EQ(Lock(second), c.result);
    const std::optional<DocumentLockOwner> now = ParseDocumentLock(ReadHostFile(path));
    ASSERT_TRUE(now);
    // The file must name the winner: pid 200 after a takeover, pid 100 when the lock held.
    EXPECT_EQ(now->pid, c.result == LockResult::kTaken ? 200 : 100);
  }
}

TEST_F(DocumentLockTest, AProcessIdReusedAfterTheHolderEndedDoesNotKeepTheLock) {
  // The start value goes into the lock file, so it has to be set before locking. Pid 100 is
  // running again below, but its start of 6 differs from the recorded 5, which makes the lock
  // stale.
  first.start = 5;
  ASSERT_EQ(Lock(first), LockResult::kTaken);
  // The same process id, started anew: the lock's program is gone.
  FaultyHostFileSystem reused = first;
  reused.start = 6;
  reused.running = {100};
  EXPECT_EQ(Lock(reused), LockResult::kTaken);
  EXPECT_EQ(ParseDocumentLock(ReadHostFile(path))->start, 6);
}

TEST_F(DocumentLockTest, AnUnreadableLockCountsByItsAge) {
  // A truncated lock names no owner to check, so the file's modification time stands in for the
  // missing SINCE. It is set relative to the fake clock: 60 seconds old still holds, 13 hours old
  // is taken over.
  tmp.Write(".SMITH.WIL.VDL", "VERDANO LO");
  const struct utimbuf young {
    static_cast<time_t>(second.now - 60), static_cast<time_t>(second.now - 60)
  };
  utime(path.c_str(), &young);
  ASSERT_EQ(Lock(second), LockResult::kHeld);
  EXPECT_EQ(holder.user, "?");
  const struct utimbuf old {
    static_cast<time_t>(second.now - 13 * 3600), static_cast<time_t>(second.now - 13 * 3600)
  };
  utime(path.c_str(), &old);
  EXPECT_EQ(Lock(second), LockResult::kTaken);
}

TEST_F(DocumentLockTest, WithoutLinksTheLockIsCreatedExclusively) {
  // With hard links refused, locking must fall back to creating the file itself, and still shut
  // out the second process and leave no helper file behind.
  first.Inject({HostCall::kLink, 1, EPERM});
  second.Inject({HostCall::kLink, 1, EPERM});
  ASSERT_EQ(Lock(first), LockResult::kTaken);
  EXPECT_EQ(ParseDocumentLock(ReadHostFile(path))->pid, 100);
  EXPECT_EQ(Lock(second), LockResult::kHeld);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 1);
}

TEST_F(DocumentLockTest, AFolderWhereNoLockCanBeMadeFails) {
  // A read-only file system is reported as error 70, the code HandleError shows as "Disk write
  // protected".
  first.Inject({HostCall::kCreate, 1, EROFS});
  EXPECT_EQ(Lock(first), LockResult::kFailed);
  EXPECT_EQ(error, 70);
  EXPECT_FALSE(tmp.Exists(".SMITH.WIL.VDL"));
}

}  // namespace
}  // namespace vd
