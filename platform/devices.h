#pragma once
// Output devices of a print run. Ports 1 to 3 are LPT1 to LPT3 and 4 and 5 are COM1
// and COM2; each is mapped to a host device, a plain file or a print-spooler
// command (VERDANO.INI). Every call returns 0 or the layer's code: 68 device
// unavailable (unmapped), 57 device I/O error, 25 device fault, 27 printer not
// ready, 24 device timeout, 64 bad serial settings.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace vd {

constexpr int kPortCount = 5;
// The outputs of a print run: the five ports and the disk file.
constexpr int kDiskOutput = 6;
constexpr int kOutputCount = 6;

// How the text of an output is written: the CP437 bytes as they are, or UTF-8.
// Bytes below 128 (line ends, printer codes) are the same in both.
enum class TextEncoding { kDefault, kCp437, kUtf8 };

// "LPT1", "LPT2", "LPT3", "COM1", "COM2"; empty for any other number.
std::string_view PortName(int port);
// The port number of a name in either case, 0 when it is none.
int PortNumber(std::string_view name);
// The same with "DISK" as output 6.
int OutputNumber(std::string_view name);

struct DeviceTarget {
  enum class Kind { kNone, kPath, kSpooler };
  Kind kind = Kind::kNone;
  std::string path;                  // kPath: device node or plain file
  std::vector<std::string> command;  // kSpooler: program and its arguments

  static DeviceTarget Path(std::string path);
  static DeviceTarget Spooler(std::vector<std::string> command);
  bool operator==(const DeviceTarget&) const = default;
};

class DeviceMap {
 public:
  // LPT1 goes to the system's spooler command `lp`; the other ports are unmapped.
  static DeviceMap Default();
  void Set(int port, DeviceTarget target);
  // kNone for an unmapped port or a number out of range.
  const DeviceTarget& Target(int port) const;
  // Output 1 to 6. kDefault resolves to UTF-8 for the disk file and a spooler
  // command, CP437 for a device or plain file.
  void SetEncoding(int output, TextEncoding encoding);
  TextEncoding Encoding(int output) const;

 private:
  std::array<DeviceTarget, kPortCount> ports_;
  std::array<TextEncoding, kOutputCount> encodings_{};
};

// Serial line settings as list positions: baudIndex 1-8 for 110, 150, 300, 600,
// 1200, 2400, 4800, 9600; parityIndex 1 odd, 2 even, 3 none; dataBitsCode 1 for
// seven and 2 for eight data bits; stopBits 1 or 2.
struct SerialSettings {
  int baudIndex = 8;
  int parityIndex = 3;
  int dataBitsCode = 2;
  int stopBits = 1;
  // The open waits this long for clear-to-send and then for data-set-ready,
  // asking this at every step: true gives the open up (kDeviceWaitGivenUp).
  int signalWaitMs = 9000;
  std::function<bool()> giveUp = {};
};

// The termios control flags (c_cflag) and speed constant that a serial port gets
// for `settings`; nullopt when a setting is out of range (code 64).
struct SerialLine {
  uint32_t controlFlags = 0;
  uint32_t speed = 0;
};
std::optional<SerialLine> SerialLineFor(const SerialSettings& settings);

// What a write returns when its wait for the device was given up (SetGiveUp).
constexpr int kDeviceWaitGivenUp = -1;

class OutputDevice {
 public:
  virtual ~OutputDevice() = default;
  // Asked at every step of a wait for a device that takes no output: true
  // gives the wait up, and the write returns kDeviceWaitGivenUp with what it
  // could write written (a cancel must not wait out a stalled printer).
  void SetGiveUp(std::function<bool()> giveUp) { giveUp_ = std::move(giveUp); }
  // Text: converted to the output's encoding.
  virtual int Write(std::string_view bytes) = 0;
  // Bytes that must reach the printer as they are (control codes): never
  // converted, and not counted as characters of a line.
  virtual int WriteRaw(std::string_view bytes) { return Write(bytes); }
  int WriteByte(uint8_t byte) {
    const char c = static_cast<char>(byte);
    return Write(std::string_view(&c, 1));
  }
  // Serial ports start a new line after `width` characters on one line (0: never).
  virtual void SetLineWidth(int width) { (void)width; }
  // A printer that the user watches page by page (a device, or a plain file
  // standing for one); false for a spooler command, which takes the whole job
  // into its own queue.
  virtual bool Paced() const { return true; }
  // Ends the output; a spooler command's failure (a nonzero exit) shows here.
  virtual int Close() = 0;

 protected:
  bool GivingUp() const { return giveUp_ && giveUp_(); }

 private:
  std::function<bool()> giveUp_;
};

class OutputDevices {
 public:
  virtual ~OutputDevices() = default;
  // Opens port 1 to 5; nullptr with `error` set when it cannot be opened.
  // `serial` is used by the COM ports only.
  virtual std::unique_ptr<OutputDevice> Open(int port, const SerialSettings& serial,
                                             int& error) = 0;
};

// The modem-line bits (TIOCM_CTS, TIOCM_DSR, ...) of a serial descriptor, nullopt
// when the descriptor has no modem lines (a pseudo-terminal or a plain file).
using ModemLinesReader = std::function<std::optional<int>(int fd)>;

// The host's devices. Waits go through the clock in small sleeps.
class HostDevices final : public OutputDevices {
 public:
  HostDevices(DeviceMap map, Clock& clock);
  std::unique_ptr<OutputDevice> Open(int port, const SerialSettings& serial, int& error) override;

  // A write that cannot go on for this long fails with 24.
  void SetWriteTimeoutMs(int ms) { writeTimeoutMs_ = ms; }
  // A spooler command that has not ended this long after its output was closed
  // is killed, and the close fails with 24. Long enough for a spooler that
  // hands its job on to a slow printer itself.
  void SetCloseTimeoutMs(int ms) { closeTimeoutMs_ = ms; }
  void SetModemLinesReader(ModemLinesReader reader) { modemLines_ = std::move(reader); }

 private:
  DeviceMap map_;
  Clock& clock_;
  int writeTimeoutMs_ = 9000;
  int closeTimeoutMs_ = 30000;
  ModemLinesReader modemLines_;
};

// A recording stand-in for tests of the print run. Devices it opens refer to it,
// so it must outlive them.
class FakeDevices final : public OutputDevices {
 public:
  struct Port {
    std::string written;
    int openError = 0;
    int writeError = 0;  // returned by writes once `failAfterBytes` are written
    size_t failAfterBytes = 0;
    int closeError = 0;
    int opens = 0;
    int closes = 0;
    int lineWidth = 0;
    bool paced = true;  // false stands for a spooler command
    SerialSettings serial;
    // A printer that stops taking output once `stallAfterBytes` are written: a
    // write then waits on `stallClock` in steps of 20 ms, asking the give-up
    // hook at each, and times out (24) after 9000 ms.
    Clock* stallClock = nullptr;
    size_t stallAfterBytes = 0;
  };

  Port& At(int port) { return ports_[static_cast<size_t>(Index(port))]; }
  std::unique_ptr<OutputDevice> Open(int port, const SerialSettings& serial, int& error) override;

 private:
  static int Index(int port) { return port >= 1 && port <= kPortCount ? port - 1 : 0; }
  std::array<Port, kPortCount> ports_;
};

}  // namespace vd
