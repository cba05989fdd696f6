#include "platform/devices.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace vd {
namespace {

using vd::testing::ReadHostFile;
using vd::testing::TempDir;

// The error starts at -1, so a 0 afterwards was set by Open. The checks here do not stop the test,
// so callers still assert the device before they use it.
std::unique_ptr<OutputDevice> OpenOk(OutputDevices& devices, int port,
                                     const SerialSettings& serial = {}) {
  int error = -1;
  auto device = devices.Open(port, serial, error);
  EXPECT_EQ(error, 0);
  EXPECT_NE(device, nullptr);
  return device;
}

// The error starts at 0, so a failed Open that sets no code does not match the code the caller
// expects.
int OpenError(OutputDevices& devices, int port, const SerialSettings& serial = {}) {
  int error = 0;
  auto device = devices.Open(port, serial, error);
  EXPECT_EQ(device, nullptr);
  return error;
}

// Ports 1 to 3 are LPT1 to LPT3, and 4 and 5 are COM1 and COM2. An unknown number gives an empty
// name and an unknown name gives 0.
TEST(Devices, PortNames) {
  EXPECT_EQ(PortName(1), "LPT1");
  EXPECT_EQ(PortName(5), "COM2");
  EXPECT_EQ(PortName(6), "");
  EXPECT_EQ(PortNumber("com1"), 4);
  EXPECT_EQ(PortNumber("LPT4"), 0);
}

TEST(Devices, PlainFileTakesTheBytesAndAppends) {
  TempDir tmp;
  FakeClock clock;
  DeviceMap map;
  map.Set(2, DeviceTarget::Path(tmp / "printer.out"));
  HostDevices devices(map, clock);

  auto device = OpenOk(devices, 2);
  ASSERT_TRUE(device);
  EXPECT_EQ(device->WriteByte(' '), 0);
  EXPECT_EQ(device->WriteByte(8), 0);
  // A file gets the lone carriage return as it is; only a serial port turns it into a full line
  // end.
  EXPECT_EQ(device->Write("page\r"), 0);
  EXPECT_EQ(device->Close(), 0);
  device = OpenOk(devices, 2);
  ASSERT_TRUE(device);
  EXPECT_EQ(device->Write("more"), 0);
  EXPECT_EQ(device->Close(), 0);
  EXPECT_EQ(ReadHostFile(tmp / "printer.out"), " \bpage\rmore");
}

TEST(Devices, UnmappedAndMissingDevicesAreUnavailable) {
  FakeClock clock;
  DeviceMap map;
  map.Set(3, DeviceTarget::Path("/dev/verdano-no-such-printer"));
  map.Set(4, DeviceTarget::Spooler({"/nonexistent/spooler"}));
  // This target exists, so the 64 for port 5 comes from the settings and not from a missing
  // device.
  map.Set(5, DeviceTarget::Path("/dev/null"));
  HostDevices devices(map, clock);
  EXPECT_EQ(OpenError(devices, 1), 68);
  EXPECT_EQ(OpenError(devices, 3), 68);
  EXPECT_EQ(OpenError(devices, 4), 68);
  EXPECT_EQ(OpenError(devices, 0), 68);
  EXPECT_EQ(OpenError(devices, 6), 68);
  SerialSettings bad;
  bad.baudIndex = 0;
  EXPECT_EQ(OpenError(devices, 5, bad), 64);
  // Back to the defaults, so that parity is the only wrong setting in the next open.
  bad = {};
  bad.parityIndex = 4;
  EXPECT_EQ(OpenError(devices, 5, bad), 64);
}

// A spooler named without a folder is looked up in the absolute entries of
// PATH only: an empty, "." or relative entry would run the office's own "lp".
TEST(Devices, ASpoolerIsFoundInTheAbsoluteEntriesOfPathOnly) {
  TempDir tmp;
  tmp.MakeDir("office");
  tmp.MakeDir("bin");
  const auto script = [&](const std::string& path, const std::string& marker) {
    tmp.Write(path, "#!/bin/sh\ncat >/dev/null\ntouch '" + (tmp / marker) + "'\n");
    chmod((tmp / path).c_str(), 0755);
  };
  script("office/vdspool", "PLANTED");
  script("bin/vdspool", "RAN");
  const std::string oldPath = getenv("PATH") != nullptr ? getenv("PATH") : "";
  const std::filesystem::path oldDir = std::filesystem::current_path();
  std::filesystem::current_path(tmp / "office");
  FakeClock clock;
  DeviceMap map;
  map.Set(1, DeviceTarget::Spooler({"vdspool"}));
  map.Set(2, DeviceTarget::Spooler({"office/vdspool"}));  // relative: refused
  for (const std::string& path : {std::string(":.:office:") + tmp.path(), tmp / "bin"}) {
    SCOPED_TRACE(path);
    setenv("PATH", (path + ":" + tmp.path() + "/bin:/usr/bin:/bin").c_str(), 1);
    HostDevices devices(map, clock);
    std::unique_ptr<OutputDevice> device = OpenOk(devices, 1);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->Close(), 0);
    EXPECT_TRUE(tmp.Exists("RAN"));
    EXPECT_FALSE(tmp.Exists("PLANTED"));
    std::filesystem::current_path(tmp.path());
    EXPECT_EQ(OpenError(devices, 2), 68);
    std::filesystem::current_path(tmp / "office");
    std::filesystem::remove(tmp / "RAN");
  }
  setenv("PATH", oldPath.c_str(), 1);
  std::filesystem::current_path(oldDir);
}

TEST(Devices, SpoolerGetsTheDocumentAsItIsMadeWithoutAShell) {
  TempDir tmp;
  FakeClock clock;
  // An argument that a shell would take as two commands.
  const std::string out = tmp / "spooled; touch INJECTED";
  DeviceMap map;
  map.Set(1, DeviceTarget::Spooler({"tee", out}));
  map.Set(2, DeviceTarget::Spooler({"false"}));
  HostDevices devices(map, clock);

  auto device = OpenOk(devices, 1);
  ASSERT_TRUE(device);
  EXPECT_EQ(device->Write("first page\r\n"), 0);
  EXPECT_EQ(device->Write("second\r\n"), 0);
  EXPECT_EQ(device->Close(), 0);
  EXPECT_EQ(ReadHostFile(out), "first page\r\nsecond\r\n");
  EXPECT_FALSE(tmp.Exists("INJECTED"));

  // A command that fails without reading: a failed write or its exit status, no
  // broken-pipe signal.
  device = OpenOk(devices, 2);
  ASSERT_TRUE(device);
  const int writeError = device->Write(std::string(1 << 20, 'x'));
  EXPECT_TRUE(writeError == 0 || writeError == 57) << writeError;
  EXPECT_EQ(device->Close(), 57);
}

// A printer device that is a pipe whose reader goes away: the write is the
// device fault, and the program lives on (the signal would have ended it).
TEST(Devices, AWriteToAPipeWithoutReaderIsADeviceFault) {
  TempDir tmp;
  const std::string fifo = tmp / "printer.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  FakeClock clock;
  DeviceMap map;
  map.Set(1, DeviceTarget::Path(fifo));
  HostDevices devices(map, clock);
  auto device = OpenOk(devices, 1);
  ASSERT_TRUE(device);
  EXPECT_EQ(device->Write("page 1"), 0);
  close(reader);
  EXPECT_EQ(device->Write("page 2"), 25);
  sigset_t pending;
  sigpending(&pending);
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
  device->Close();
}

// A spooler that has read nothing is waited for up to the close timeout, then
// killed; after a write that timed out the output is given up, and the close
// ends it at once instead of freezing the program for the whole timeout.
TEST(Devices, ASpoolerThatNeitherReadsNorEndsIsKilledAtTheCloseWithATimeout) {
  TempDir tmp;
  const std::string script = tmp.Write("stuck.sh", "echo $$ > \"$1\"\nexec sleep 600\n");
  DeviceMap map;
  map.Set(1, DeviceTarget::Spooler({"sh", script, tmp / "pid"}));
  const struct {
    const char* what;
    size_t bytes;
    int writeError;
    int64_t closeAtLeastMs, closeBelowMs;
  } cases[] = {
      {"a page it never reads", 5, 0, 60, 60 + 25},
      {"after a write that timed out", 4 << 20, 24, 0, 500 + 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeClock clock{1000};
    HostDevices devices(map, clock);
    // Each step of both waits also waits on the socket or the child itself.
    devices.SetWriteTimeoutMs(40);
    devices.SetCloseTimeoutMs(c.writeError == 0 ? 60 : 30000);
    auto device = OpenOk(devices, 1);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->Write(std::string(c.bytes, 'x')), c.writeError);
    const int64_t closing = clock.NowMs();
    EXPECT_EQ(device->Close(), 24);
    EXPECT_GE(clock.NowMs(), closing + c.closeAtLeastMs);
    EXPECT_LT(clock.NowMs(), closing + c.closeBelowMs);
    // The child is gone, not left behind (when it had come as far as its pid).
    if (tmp.Exists("pid")) {
      const pid_t pid = static_cast<pid_t>(std::stol(ReadHostFile(tmp / "pid")));
      EXPECT_EQ(kill(pid, 0), -1);
      std::filesystem::remove(tmp / "pid");
    }
    EXPECT_EQ(device->Close(), 0);  // once only
  }
}

TEST(Devices, EncodingOfAPortIsAppliedToItsText) {
  TempDir tmp;
  FakeClock clock;
  const std::string cp437 = "Jos\x82 \x84\r\n";  // "José ä"
  const std::string utf8 = "Jos\u00E9 \u00E4\r\n";
  DeviceMap map;
  map.Set(1, DeviceTarget::Spooler({"tee", tmp / "spooled"}));
  map.Set(2, DeviceTarget::Path(tmp / "raw"));
  map.Set(3, DeviceTarget::Path(tmp / "converted"));
  map.SetEncoding(3, TextEncoding::kUtf8);
  HostDevices devices(map, clock);
  for (int port : {1, 2, 3}) {
    auto device = OpenOk(devices, port);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->Write(cp437), 0);
    EXPECT_EQ(device->Close(), 0);
  }
  EXPECT_EQ(ReadHostFile(tmp / "spooled"), utf8);  // a spooler by default
  EXPECT_EQ(ReadHostFile(tmp / "raw"), cp437);     // a device or file by default
  EXPECT_EQ(ReadHostFile(tmp / "converted"), utf8);
}

// Both COM ports lead to the same pseudo-terminal. The fixture keeps its own slave descriptor
// open, so settings and unread output outlast the closing of a device.
class SerialPortTest : public ::testing::Test {
 protected:
  SerialPortTest() {
    char name[256] = {};
    // The name stays empty when no pseudo-terminal can be had; the tests assert on that first.
    if (openpty(&master, &slave, name, nullptr, nullptr) == 0) slaveName = name;
    map.Set(4, DeviceTarget::Path(slaveName));
    map.Set(5, DeviceTarget::Path(slaveName));
  }
  ~SerialPortTest() override {
    close(master);
    close(slave);
  }

  // The next `count` bytes the port sent (fewer if they never come).
  std::string Received(size_t count) {
    std::string data;
    char buffer[256];
    pollfd p{master, POLLIN, 0};
    // The limit of five seconds is real time and holds for each wait, whatever the fake clock
    // says.
    while (data.size() < count && poll(&p, 1, 5000) > 0) {
      // Asks for no more than is still missing, so later output stays for the next call.
      const ssize_t n = read(master, buffer, std::min(sizeof buffer, count - data.size()));
      if (n <= 0) break;
      data.append(buffer, static_cast<size_t>(n));
    }
    return data;
  }

  int master = -1;
  int slave = -1;
  std::string slaveName;
  // Starts away from zero, so a test can tell whether time was spent.
  FakeClock clock{5000};
  DeviceMap map;
};

TEST(Devices, SerialSettingsAreListPositions) {
  struct Case {
    SerialSettings settings;
    speed_t speed;
    tcflag_t size;
    tcflag_t parity;  // PARENB and PARODD bits
    bool twoStopBits;
  };
  const Case cases[] = {
      {{3, 2, 1, 2}, B300, CS7, PARENB, true},
      {{8, 1, 2, 1}, B9600, CS8, PARENB | PARODD, false},
      {{1, 3, 2, 1}, B110, CS8, 0, false},
      {{5, 3, 2, 2}, B1200, CS8, 0, true},
  };
  for (const Case& c : cases) {
    const std::optional<SerialLine> line = SerialLineFor(c.settings);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->speed, c.speed);
    EXPECT_EQ(line->controlFlags & CSIZE, c.size);
    EXPECT_EQ(line->controlFlags & (PARENB | PARODD), c.parity);
    EXPECT_EQ((line->controlFlags & CSTOPB) != 0, c.twoStopBits);
    EXPECT_TRUE(line->controlFlags & CRTSCTS);
  }
  for (const SerialSettings& bad :
       {SerialSettings{0, 3, 2, 1}, SerialSettings{9, 3, 2, 1}, SerialSettings{8, 0, 2, 1},
        SerialSettings{8, 3, 3, 1}, SerialSettings{8, 3, 2, 0}})
    EXPECT_FALSE(SerialLineFor(bad));
}

TEST_F(SerialPortTest, LineSettingsReachTheTerminal) {
  ASSERT_FALSE(slaveName.empty());
  HostDevices devices(map, clock);
  // COM2 at 300 baud, even parity, 7 data bits, 2 stop bits. A pseudo-terminal
  // keeps the speed and the stop bits (it forces 8 bits without parity).
  auto device = OpenOk(devices, 5, SerialSettings{3, 2, 1, 2});
  ASSERT_TRUE(device);
  termios t{};
  ASSERT_EQ(tcgetattr(slave, &t), 0);
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B300));
  EXPECT_TRUE(t.c_cflag & CSTOPB);
  EXPECT_FALSE(t.c_oflag & OPOST);  // raw: the line ends are ours
  EXPECT_FALSE(t.c_lflag & ECHO);
  // COM1 leads to the same terminal, which still has two stop bits set. The next open must clear
  // them and not just add its own flags.
  device->Close();

  device = OpenOk(devices, 4, SerialSettings{8, 1, 2, 1});
  ASSERT_TRUE(device);
  ASSERT_EQ(tcgetattr(slave, &t), 0);
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B9600));
  EXPECT_FALSE(t.c_cflag & CSTOPB);
  EXPECT_EQ(clock.NowMs(), 5000);  // a pseudo-terminal has no modem lines to wait for
}

TEST_F(SerialPortTest, EveryLineEndIsOneCarriageReturnAndLineFeed) {
  ASSERT_FALSE(slaveName.empty());
  HostDevices devices(map, clock);
  auto device = OpenOk(devices, 4);
  ASSERT_TRUE(device);
  EXPECT_EQ(device->Write("AB\rCD\r\nEF\r"), 0);
  // The line feed belongs to the carriage return that ended the write before, so the device has to
  // remember it between calls. The two returns at the end are two line ends.
  EXPECT_EQ(device->Write("\nGH\r\r"), 0);  // a line end split over two writes
  const std::string lines = "AB\r\nCD\r\nEF\r\nGH\r\n\r\n";
  EXPECT_EQ(Received(lines.size()), lines);
  // A line breaks only when a character comes that no longer fits: ABCDEFG becomes ABC, DEF and G,
  // while XYZ fills the width and gets no extra line end.
  device->SetLineWidth(3);
  EXPECT_EQ(device->Write("ABCDEFG\r\nXYZ\r\n"), 0);
  const std::string wrapped = "ABC\r\nDEF\r\nG\r\nXYZ\r\n";
  EXPECT_EQ(Received(wrapped.size()), wrapped);
  EXPECT_EQ(device->Close(), 0);
}

TEST_F(SerialPortTest, LineWidthCountsCharactersInUtf8) {
  ASSERT_FALSE(slaveName.empty());
  map.SetEncoding(4, TextEncoding::kUtf8);
  HostDevices devices(map, clock);
  auto device = OpenOk(devices, 4);
  ASSERT_TRUE(device);
  device->SetLineWidth(3);
  EXPECT_EQ(device->Write("\x82\x82\x82\x82\r"), 0);
  const std::string wrapped = "\u00E9\u00E9\u00E9\r\n\u00E9\r\n";
  EXPECT_EQ(Received(wrapped.size()), wrapped);
  EXPECT_EQ(device->Close(), 0);
}

TEST_F(SerialPortTest, WriteThatCannotGoOnTimesOut) {
  ASSERT_FALSE(slaveName.empty());
  HostDevices devices(map, clock);
  devices.SetWriteTimeoutMs(200);  // each step of the wait also waits on the line itself
  auto device = OpenOk(devices, 4);
  ASSERT_TRUE(device);
  // Nobody reads the other end, so the terminal's buffer fills up.
  EXPECT_EQ(device->Write(std::string(4 << 20, 'x')), 24);
  EXPECT_GE(clock.NowMs(), 5000 + 200);  // the time passed without progress
}

TEST_F(SerialPortTest, OpenWaitsForClearToSendAndDataSetReady) {
  ASSERT_FALSE(slaveName.empty());
  struct Case {
    const char* what;
    int64_t ctsAtMs;  // -1: never
    int64_t dsrAtMs;
    int error;
    int64_t endMs;
  };
  const Case cases[] = {
      {"both up", 0, 0, 0, 0},
      {"signals come late", 1000, 2500, 0, 2500},
      {"no clear to send", -1, 0, 24, 9000},
      {"no data set ready", 200, -1, 24, 200 + 9000},
      {"given up while waiting", -1, 0, kDeviceWaitGivenUp, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeClock fake(0);
    HostDevices devices(map, fake);
    int polls = 0;
    devices.SetModemLinesReader([&](int) -> std::optional<int> {
      ++polls;
      const int64_t now = fake.NowMs();
      int bits = 0;
      if (c.ctsAtMs >= 0 && now >= c.ctsAtMs) bits |= TIOCM_CTS;
      if (c.dsrAtMs >= 0 && now >= c.dsrAtMs) bits |= TIOCM_DSR;
      return bits;
    });
    int error = -1;
    SerialSettings serial;
    // A cancel at 300 ms: the wait ends then, not at its timeout.
    if (c.error == kDeviceWaitGivenUp) serial.giveUp = [&] { return fake.NowMs() >= 300; };
    auto device = devices.Open(4, serial, error);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(device != nullptr, c.error == 0);
    EXPECT_GE(fake.NowMs(), c.endMs);
    EXPECT_LT(fake.NowMs(), c.endMs + 25);
    EXPECT_LT(polls, 1000);  // small sleeps between looks, not a spin
  }
}

TEST(Devices, FakeDevicesRecordAndFailOnRequest) {
  FakeDevices fake;
  fake.At(3).openError = 27;
  fake.At(1).writeError = 57;
  // The first four bytes are taken; the fifth fails and is not recorded. Close still succeeds.
  fake.At(1).failAfterBytes = 4;
  EXPECT_EQ(OpenError(fake, 3), 27);
  auto device = OpenOk(fake, 1);
  ASSERT_TRUE(device);
  EXPECT_EQ(device->Write("abcd"), 0);
  EXPECT_EQ(device->Write("e"), 57);
  device->SetLineWidth(80);
  EXPECT_EQ(device->Close(), 0);
  EXPECT_EQ(fake.At(1).written, "abcd");
  EXPECT_EQ(fake.At(1).lineWidth, 80);
  EXPECT_EQ(fake.At(1).closes, 1);
}

}  // namespace
}  // namespace vd
