#include "platform/devices.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/dos_errors.h"
#include "platform/fd_write.h"
#include "platform/process.h"

extern char** environ;

namespace vd {
namespace {

constexpr int64_t kPollStepMs = 20;

// The order fixes the port numbers, index plus one: LPT1 is 1 and COM1 is 4. HostDevices::Open
// takes 4 and up as serial, so a reordering must change that test too.
constexpr std::array<std::string_view, kPortCount> kPortNames = {"LPT1", "LPT2", "LPT3", "COM1",
                                                                 "COM2"};

// The same errno can mean different things for a device and a plain file, so characterDevice
// decides the result for ENOSPC and EIO.
int DeviceErrorFromErrno(int err, bool characterDevice) {
  switch (err) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
      return errnum::kDeviceUnavailable;
    case EBUSY:
      return errnum::kPrinterNotReady;
    case EAGAIN:
    case ETIMEDOUT:
      return errnum::kDeviceTimeout;
    case EPIPE:
      return errnum::kDeviceFault;
    case ENOSPC:  // a parallel printer out of paper
      return characterDevice ? errnum::kPrinterNotReady : DosErrorFromErrno(err);
    case EIO:
      return characterDevice ? errnum::kDeviceFault : errnum::kDeviceIoError;
    default:
      return DosErrorFromErrno(err);
  }
}

// A write to a pipe whose reader has gone fails with EPIPE, as a device fault,
// instead of raising the signal that would end the program on the spot.
ssize_t WriteWithoutPipeSignal(int fd, std::string_view bytes) {
  sigset_t pipe, previous;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, &previous);
  const ssize_t n = write(fd, bytes.data(), bytes.size());
  const int error = errno;
  if (n < 0 && error == EPIPE && !sigismember(&previous, SIGPIPE)) {
    const timespec now{0, 0};
    sigtimedwait(&pipe, nullptr, &now);  // the signal this write raised
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return n;
}

// Waits until `fd` takes output or fails, in steps of the clock: each step
// blocks on the descriptor itself, so that a reader that drains it or goes away
// ends the wait at once; the clock then counts the step whether it is real or
// a test's.
int WaitWritable(int fd, Clock& clock, int timeoutMs, const std::function<bool()>& givingUp) {
  const int64_t deadline = clock.NowMs() + timeoutMs;
  for (;;) {
    if (givingUp()) return kDeviceWaitGivenUp;
    const int64_t now = clock.NowMs();
    const int64_t step = std::max<int64_t>(0, std::min(kPollStepMs, deadline - now));
    pollfd p{fd, POLLOUT, 0};
    const int r = poll(&p, 1, static_cast<int>(step));
    if (r > 0) return (p.revents & (POLLERR | POLLHUP | POLLNVAL)) ? errnum::kDeviceFault : 0;
    if (r < 0 && errno != EINTR) return DeviceErrorFromErrno(errno, true);
    if (clock.NowMs() >= deadline) return errnum::kDeviceTimeout;
    clock.SleepUntilMs(std::min(now + step, deadline));
  }
}

class FdDevice : public OutputDevice {
 public:
  FdDevice(int fd, Clock& clock, int timeoutMs, TextEncoding encoding)
      : fd_(fd), clock_(clock), timeoutMs_(timeoutMs), utf8_(encoding == TextEncoding::kUtf8) {
    struct stat st;
    characterDevice_ = fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
    socket_ = fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
  }
  ~FdDevice() override {
    if (fd_ >= 0) close(fd_);
  }

  int Write(std::string_view bytes) override { return Send(bytes, utf8_); }
  int WriteRaw(std::string_view bytes) override { return Send(bytes, false); }

  int Close() override {
    if (fd_ < 0) return 0;
    const int fd = fd_;
    // Forgotten before close, so that a later Close or the destructor cannot close a number the
    // system has since given to another file.
    fd_ = -1;
    if (close(fd) != 0 && errno != EINTR) return DeviceErrorFromErrno(errno, characterDevice_);
    return 0;
  }

 protected:
  // Writes the bytes after the device's own changes, as UTF-8 when `utf8`.
  int Send(std::string_view bytes, bool utf8) {
    if (fd_ < 0) return errnum::kDeviceIoError;
    std::string converted;
    if (utf8) {
      AppendCp437TextAsUtf8(converted, bytes);
      bytes = converted;
    }
    while (!bytes.empty()) {
      // A spooler or a pipe's reader that has gone away gives an error, not a
      // broken-pipe signal.
      const ssize_t n = socket_ ? send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL)
                                : WriteWithoutPipeSignal(fd_, bytes);
      if (n > 0) {
        bytes.remove_prefix(static_cast<size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) {
        const int error = WaitWritable(fd_, clock_, timeoutMs_, [this] { return GivingUp(); });
        if (error != 0) return error;
        continue;
      }
      return n == 0 ? errnum::kDeviceIoError : DeviceErrorFromErrno(errno, characterDevice_);
    }
    return 0;
  }

 protected:
  bool TextInUtf8() const { return utf8_; }

 private:
  int fd_;
  Clock& clock_;
  int timeoutMs_;
  bool utf8_;
  bool characterDevice_ = false;
  bool socket_ = false;
};

// A serial printer gets exactly one carriage return and line feed per line end,
// whether the writer sends the line feed or not, and a new line after the
// line width.
class SerialDevice final : public FdDevice {
 public:
  using FdDevice::FdDevice;

  int Write(std::string_view bytes) override {
    std::string out;
    out.reserve(bytes.size() + 8);
    for (const char c : bytes) {
      if (c == '\n') {
        column_ = 0;
        if (!afterCarriageReturn_) out += c;
        afterCarriageReturn_ = false;
        continue;
      }
      afterCarriageReturn_ = c == '\r';
      if (c == '\r') {
        out += "\r\n";
        column_ = 0;
        continue;
      }
      if (static_cast<unsigned char>(c) >= 32) {
        if (lineWidth_ > 0 && column_ >= lineWidth_) {
          out += "\r\n";
          column_ = 0;
        }
        ++column_;
      }
      out += c;
    }
    return Send(out, TextInUtf8());
  }

  // Zero or a negative width turns wrapping off.
  void SetLineWidth(int width) override { lineWidth_ = std::max(width, 0); }

 private:
  int lineWidth_ = 0;
  int column_ = 0;
  bool afterCarriageReturn_ = false;
};

// A relative name (one holding "/" but not starting with it) would run a
// program planted in the office under the spooler's name.
std::optional<std::string> FindProgram(const std::string& name) {
  if (name.find('/') != name.npos && name[0] != '/') return std::nullopt;
  return FindHostProgram(name);
}

// The spooler's exit status as the layer's code: 0, 68 when it could not run the
// program, 57 on another nonzero exit, 25 when a signal ended it. A spooler that
// has not ended after `timeoutMs` on the clock is killed: 24. Each step of the
// wait blocks on the child itself, so that its exit ends the wait at once; the
// clock then counts the step whether it is real or a test's.
int SpoolerStatus(pid_t pid, Clock& clock, int timeoutMs) {
#ifdef SYS_pidfd_open
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  const int pidfd = -1;
#endif
  const int64_t deadline = clock.NowMs() + timeoutMs;
  int status = 0;
  int error = -1;
  while (error < 0) {
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) break;
    if (ended < 0 && errno != EINTR) error = errnum::kDeviceIoError;
    if (ended != 0) continue;
    const int64_t now = clock.NowMs();
    if (now >= deadline) {
      kill(pid, SIGKILL);
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      error = errnum::kDeviceTimeout;
      break;
    }
    const int64_t step = std::min(kPollStepMs, deadline - now);
    pollfd p{pidfd, POLLIN, 0};
    poll(&p, pidfd >= 0 ? 1 : 0, static_cast<int>(step));
    clock.SleepUntilMs(now + step);
  }
  if (pidfd >= 0) close(pidfd);
  if (error >= 0) return error;
  if (WIFEXITED(status)) {
    if (WEXITSTATUS(status) == 0) return 0;
    return WEXITSTATUS(status) == 127 ? errnum::kDeviceUnavailable : errnum::kDeviceIoError;
  }
  return errnum::kDeviceFault;
}

// A spooler command (no shell) fed on its standard input as the output is made.
// Its standard input is a socket, so that a spooler that leaves early shows as a
// failed write instead of a broken-pipe signal; its output is discarded.
class SpoolerDevice final : public FdDevice {
 public:
  SpoolerDevice(int fd, pid_t pid, Clock& clock, int timeoutMs, int closeTimeoutMs,
                TextEncoding encoding)
      : FdDevice(fd, clock, timeoutMs, encoding),
        pid_(pid),
        clock_(clock),
        closeTimeoutMs_(closeTimeoutMs) {}
  ~SpoolerDevice() override { Close(); }

  int Write(std::string_view bytes) override { return Spooled(FdDevice::Write(bytes)); }
  int WriteRaw(std::string_view bytes) override { return Spooled(FdDevice::WriteRaw(bytes)); }
  bool Paced() const override { return false; }

  // The command's exit status shows here. After a failed write (a spooler that
  // stopped reading) the output is given up: the command gets a moment to end
  // on SIGTERM instead of the whole close timeout.
  int Close() override {
    if (pid_ < 0) return 0;
    FdDevice::Close();
    if (failed_) kill(pid_, SIGTERM);
    const int status = SpoolerStatus(pid_, clock_, failed_ ? kEndAfterFailureMs : closeTimeoutMs_);
    pid_ = -1;
    return failed_ ? firstError_ : status;
  }

 private:
  static constexpr int kEndAfterFailureMs = 500;

  int Spooled(int error) {
    if (error == errnum::kDeviceFault) error = errnum::kDeviceIoError;
    if (error != 0 && !failed_) {
      failed_ = true;
      firstError_ = error;
    }
    return error;
  }

  pid_t pid_;
  Clock& clock_;
  int closeTimeoutMs_;
  bool failed_ = false;
  int firstError_ = 0;
};

// Starts `command` with one end of a socket pair on its standard input; the other
// end (non-blocking) in `fd`. 0, or 68 when it cannot be started.
int StartSpooler(const std::string& program, const std::vector<std::string>& command, int& fd,
                 pid_t& pid) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return DosErrorFromErrno(errno);
  shutdown(fds[0], SHUT_WR);
  shutdown(fds[1], SHUT_RD);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[0]);
  if (spawned != 0) {
    close(fds[1]);
    return errnum::kDeviceUnavailable;
  }
  fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  fd = fds[1];
  return 0;
}

std::optional<speed_t> BaudRate(int index) {
  static constexpr std::array<speed_t, 8> kRates = {B110,  B150,  B300,  B600,
                                                    B1200, B2400, B4800, B9600};
  if (index < 1 || index > 8) return std::nullopt;
  return kRates[static_cast<size_t>(index - 1)];
}

int ConfigureSerial(int fd, const SerialLine& line) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return errno == ENOTTY ? 0 : errnum::kDeviceIoError;  // a plain file
  cfmakeraw(&t);
  // Replaces the control flags wholesale, so the speeds must be set afterwards: on Linux they are
  // stored in the same field.
  t.c_cflag = line.controlFlags;
  cfsetispeed(&t, line.speed);
  cfsetospeed(&t, line.speed);
  return tcsetattr(fd, TCSANOW, &t) == 0 ? 0 : errnum::kDeviceIoError;
}

// Waits for each of the signals in turn; ports without modem lines are not waited for.
int WaitForSignals(int fd, const ModemLinesReader& reader, Clock& clock, int waitMs,
                   const std::function<bool()>& giveUp) {
  for (const int line : {TIOCM_CTS, TIOCM_DSR}) {
    const int64_t deadline = clock.NowMs() + waitMs;
    for (;;) {
      const std::optional<int> bits = reader(fd);
      if (!bits) return 0;
      if (*bits & line) break;
      if (giveUp && giveUp()) return kDeviceWaitGivenUp;
      const int64_t now = clock.NowMs();
      if (now >= deadline) return errnum::kDeviceTimeout;
      clock.SleepUntilMs(std::min(now + kPollStepMs, deadline));
    }
  }
  return 0;
}

std::optional<int> ReadModemLines(int fd) {
  int bits = 0;
  if (ioctl(fd, TIOCMGET, &bits) != 0) return std::nullopt;
  return bits;
}

}  // namespace

std::optional<SerialLine> SerialLineFor(const SerialSettings& s) {
  const std::optional<speed_t> speed = BaudRate(s.baudIndex);
  if (!speed || s.parityIndex < 1 || s.parityIndex > 3 || s.dataBitsCode < 1 ||
      s.dataBitsCode > 2 || s.stopBits < 1 || s.stopBits > 2)
    return std::nullopt;
  // Hardware flow control: the printer holds the output back with clear-to-send.
  tcflag_t flags = CLOCAL | CREAD | CRTSCTS | (s.dataBitsCode == 1 ? CS7 : CS8);
  // Index 1 is odd parity, 2 even and 3 none. Parity 2 with data bits code 1 and one stop bit
  // gives CS7 and PARENB on top of the common flags.
  if (s.parityIndex == 1) flags |= PARENB | PARODD;
  if (s.parityIndex == 2) flags |= PARENB;
  if (s.stopBits == 2) flags |= CSTOPB;
  return SerialLine{flags, *speed};
}

std::string_view PortName(int port) {
  return port >= 1 && port <= kPortCount ? kPortNames[static_cast<size_t>(port - 1)]
                                         : std::string_view();
}

int PortNumber(std::string_view name) {
  const std::string upper = DosUpper(name);
  for (size_t i = 0; i < kPortNames.size(); ++i)
    if (upper == kPortNames[i]) return static_cast<int>(i) + 1;
  // Zero means no such port, as real numbers start at 1.
  return 0;
}

int OutputNumber(std::string_view name) {
  return DosUpper(name) == "DISK" ? kDiskOutput : PortNumber(name);
}

DeviceTarget DeviceTarget::Path(std::string path) {
  DeviceTarget t;
  t.kind = Kind::kPath;
  t.path = std::move(path);
  return t;
}

DeviceTarget DeviceTarget::Spooler(std::vector<std::string> command) {
  DeviceTarget t;
  t.kind = Kind::kSpooler;
  t.command = std::move(command);
  return t;
}

DeviceMap DeviceMap::Default() {
  DeviceMap map;
  map.Set(1, DeviceTarget::Spooler({"lp"}));
  return map;
}

void DeviceMap::Set(int port, DeviceTarget target) {
  if (port >= 1 && port <= kPortCount) ports_[static_cast<size_t>(port - 1)] = std::move(target);
}

void DeviceMap::SetEncoding(int output, TextEncoding encoding) {
  if (output >= 1 && output <= kOutputCount) encodings_[static_cast<size_t>(output - 1)] = encoding;
}

TextEncoding DeviceMap::Encoding(int output) const {
  if (output < 1 || output > kOutputCount) return TextEncoding::kCp437;
  const TextEncoding set = encodings_[static_cast<size_t>(output - 1)];
  if (set != TextEncoding::kDefault) return set;
  // A disk file and a print spooler get text that editors and printers show;
  // printer devices and serial lines the printer's own bytes.
  if (output == kDiskOutput) return TextEncoding::kUtf8;
  return Target(output).kind == DeviceTarget::Kind::kSpooler ? TextEncoding::kUtf8
                                                             : TextEncoding::kCp437;
}

const DeviceTarget& DeviceMap::Target(int port) const {
  // Static, so that the reference returned for a port out of range stays valid.
  static const DeviceTarget kNone;
  return port >= 1 && port <= kPortCount ? ports_[static_cast<size_t>(port - 1)] : kNone;
}

HostDevices::HostDevices(DeviceMap map, Clock& clock)
    : map_(std::move(map)), clock_(clock), modemLines_(ReadModemLines) {}

std::unique_ptr<OutputDevice> HostDevices::Open(int port, const SerialSettings& serial,
                                                int& error) {
  error = errnum::kDeviceUnavailable;
  const DeviceTarget& target = map_.Target(port);
  const TextEncoding encoding = map_.Encoding(port);
  if (target.kind == DeviceTarget::Kind::kSpooler) {
    const std::optional<std::string> program =
        target.command.empty() ? std::nullopt : FindProgram(target.command.front());
    if (!program) return nullptr;
    int fd = -1;
    pid_t pid = -1;
    error = StartSpooler(*program, target.command, fd, pid);
    if (error != 0) return nullptr;
    return std::make_unique<SpoolerDevice>(fd, pid, clock_, writeTimeoutMs_, closeTimeoutMs_,
                                           encoding);
  }
  if (target.kind != DeviceTarget::Kind::kPath) return nullptr;

  const bool isSerial = port >= 4;
  const std::optional<SerialLine> line = SerialLineFor(serial);
  if (isSerial && !line) {
    error = errnum::kBadFileName;
    return nullptr;
  }
  // Plain files are created when missing; device nodes never are.
  int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  if (target.path.rfind("/dev/", 0) != 0) flags |= O_CREAT;
  const int fd = open(target.path.c_str(), flags, 0666);
  if (fd < 0) {
    error = DeviceErrorFromErrno(errno, true);
    return nullptr;
  }
  if (isSerial) {
    auto device = std::make_unique<SerialDevice>(fd, clock_, writeTimeoutMs_, encoding);
    error = ConfigureSerial(fd, *line);
    if (error == 0)
      error = WaitForSignals(fd, modemLines_, clock_, serial.signalWaitMs, serial.giveUp);
    if (error != 0) return nullptr;
    return device;
  }
  error = 0;
  return std::make_unique<FdDevice>(fd, clock_, writeTimeoutMs_, encoding);
}

namespace {

class FakeDevice final : public OutputDevice {
 public:
  explicit FakeDevice(FakeDevices::Port& port) : port_(port) {}
  int Write(std::string_view bytes) override {
    if (port_.writeError != 0 && port_.written.size() >= port_.failAfterBytes)
      return port_.writeError;
    if (port_.stallClock != nullptr && port_.written.size() >= port_.stallAfterBytes) {
      Clock& clock = *port_.stallClock;
      const int64_t deadline = clock.NowMs() + 9000;
      while (clock.NowMs() < deadline) {
        if (GivingUp()) return kDeviceWaitGivenUp;
        clock.SleepUntilMs(clock.NowMs() + kPollStepMs);
      }
      return errnum::kDeviceTimeout;
    }
    port_.written.append(bytes);
    return 0;
  }
  void SetLineWidth(int width) override { port_.lineWidth = width; }
  bool Paced() const override { return port_.paced; }
  int Close() override {
    ++port_.closes;
    return port_.closeError;
  }

 private:
  FakeDevices::Port& port_;
};

}  // namespace

std::unique_ptr<OutputDevice> FakeDevices::Open(int port, const SerialSettings& serial,
                                                int& error) {
  if (port < 1 || port > kPortCount) {
    error = errnum::kDeviceUnavailable;
    return nullptr;
  }
  Port& p = At(port);
  // The attempt and its settings are recorded even when openError then makes it fail.
  ++p.opens;
  p.serial = serial;
  error = p.openError;
  if (error != 0) return nullptr;
  return std::make_unique<FakeDevice>(p);
}

}  // namespace vd
