#pragma once
// A host file system that fails on demand: the real one beneath, with one call
// made to fail (a full or read-only disk, a removed folder, a short write, a
// failing sync or rename) or the program stopped dead after any step, so that a
// test sees exactly what a kill there would leave on the disk. Process identity
// and the wall clock are the test's.

#include <fcntl.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hostfs.h"

namespace vd::testing {

enum class HostCall {
  kCreate,
  kWrite,
  kSync,
  kChangeMode,
  kClose,
  kRename,
  kLink,
  kUnlink,
  kSyncDirectory
};

class FaultyHostFileSystem final : public HostFileSystem {
 public:
  struct Fault {
    HostCall call;
    int nth = 1;              // the nth call of that kind fails (1 = the first)
    int error = EIO;          // errno it fails with
    bool shortWrite = false;  // a write puts half its bytes down first
    int times = 1;            // how many calls in a row fail
  };

  // Every step that changes the disk (create, write, sync, mode, close, rename,
  // link, unlink, folder sync) counts; after `steps` of them nothing more
  // happens: the program is dead.
  void KillAfter(int steps) { killAfter_ = steps; }
  void Inject(Fault fault) { faults_.push_back(fault); }
  bool Killed() const { return killAfter_ >= 0 && steps_ >= killAfter_; }
  int Steps() const { return steps_; }

  int pid = 4242;
  int64_t start = 1;
  std::string hostName = "WS1";
  std::string userName = "clerk";
  int64_t now = 1'700'000'000;
  // Processes of this host that run; the rest are gone.
  std::set<int> running{4242};
  std::function<bool(int)> processRunning;
  // Called before every write (to send the program a signal mid-save).
  std::function<void()> onWrite;

  int Open(const std::string& path, int flags, mode_t mode) override {
    if ((flags & (O_CREAT | O_WRONLY | O_RDWR)) != 0 && !Step(HostCall::kCreate)) return -1;
    return realFs_->Open(path, flags, mode);
  }
  bool WriteAll(int fd, std::string_view bytes) override {
    if (onWrite) onWrite();
    const std::optional<Fault> fault = Due(HostCall::kWrite);
    if (Dead()) return Refuse();
    if (fault) {
      if (fault->shortWrite) realFs_->WriteAll(fd, bytes.substr(0, bytes.size() / 2));
      errno = fault->error;
      return false;
    }
    return realFs_->WriteAll(fd, bytes);
  }
  int Sync(int fd) override { return Step(HostCall::kSync) ? realFs_->Sync(fd) : -1; }
  int ChangeMode(int fd, mode_t mode) override {
    return Step(HostCall::kChangeMode) ? realFs_->ChangeMode(fd, mode) : -1;
  }
  // A dead program's descriptors are closed by the system all the same.
  int Close(int fd) override {
    const bool ok = Step(HostCall::kClose);
    realFs_->Close(fd);
    return ok ? 0 : -1;
  }
  int Rename(const std::string& from, const std::string& to) override {
    return Step(HostCall::kRename) ? realFs_->Rename(from, to) : -1;
  }
  int Link(const std::string& from, const std::string& to) override {
    return Step(HostCall::kLink) ? realFs_->Link(from, to) : -1;
  }
  int Unlink(const std::string& path) override {
    return Step(HostCall::kUnlink) ? realFs_->Unlink(path) : -1;
  }
  int SyncDirectory(const std::string& dir) override {
    return Step(HostCall::kSyncDirectory) ? realFs_->SyncDirectory(dir) : -1;
  }
  std::optional<std::string> ReadSmallFile(const std::string& path) override {
    if (Killed()) {
      errno = EIO;
      return std::nullopt;
    }
    return realFs_->ReadSmallFile(path);
  }
  std::vector<std::string> ListDirectory(const std::string& dir) override {
    if (Killed()) return {};
    return realFs_->ListDirectory(dir);
  }
  std::optional<int64_t> ModifiedTime(const std::string& path) override {
    return realFs_->ModifiedTime(path);
  }
  int ProcessId() override { return pid; }
  int64_t ProcessStart(int p) override { return p == pid ? start : 0; }
  bool ProcessRunning(int p, int64_t s) override {
    if (processRunning) return processRunning(p);
    return running.count(p) != 0 && (s == 0 || p != pid || s == start);
  }
  std::string HostName() override { return hostName; }
  std::string UserName() override { return userName; }
  int64_t NowSeconds() override { return now; }

 private:
  bool Dead() {
    if (killAfter_ < 0) return false;
    if (steps_ >= killAfter_) return true;
    ++steps_;
    return false;
  }
  bool Refuse() {
    errno = EIO;
    return false;
  }
  // The fault due at this call of its kind, counting the call.
  std::optional<Fault> Due(HostCall call) {
    const int n = ++counts_[static_cast<size_t>(call)];
    for (const Fault& f : faults_)
      if (f.call == call && n >= f.nth && n < f.nth + f.times) return f;
    return std::nullopt;
  }
  bool Step(HostCall call) {
    const std::optional<Fault> fault = Due(call);
    if (Dead()) return Refuse();
    if (fault) {
      errno = fault->error;
      return false;
    }
    return true;
  }

  HostFileSystem* realFs_ = &RealHostFileSystem();
  std::vector<Fault> faults_;
  int counts_[9] = {};
  int killAfter_ = -1;
  int steps_ = 0;
};

}  // namespace vd::testing
