#include "document/printrun.h"

#include <algorithm>
#include <array>

#include "document/docdata.h"
#include "document/layout.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/dos_errors.h"
#include "platform/pdf.h"

namespace vd {
namespace {

// The serial fields as the port set-up writes them.
constexpr std::array<const char*, 8> kSpeedTexts = {"110 ", "150 ", "300 ", "600 ",
                                                    "1200", "2400", "4800", "9600"};
constexpr std::array<const char*, 3> kParityTexts = {"Odd ", "Even", "None"};
constexpr char kSerialOptions[] = "CS9000,DS9000,LF,ASC";
constexpr int kSignalWaitMs = 9000;

struct Range {
  int configLine;
  const char* field;
  int PrintSettings::*value;
  int low;
  int high;
};

// In the order of VERDANO.CFG; the names are the DEFAULT SETTINGS dialog's.
constexpr Range kRanges[] = {
    {5, "Left Margin", &PrintSettings::leftMargin, 0, 250},
    {6, "Right Margin", &PrintSettings::rightMargin, 50, 250},
    {7, "Top Margin", &PrintSettings::topMargin, 0, 25},
    {8, "Bottom Margin", &PrintSettings::bottomMargin, 0, 25},
    {9, "Page Width", &PrintSettings::pageWidth, 1, 250},
    {10, "Page Length", &PrintSettings::pageLength, 10, 250},
    {11, "Number of copies", &PrintSettings::copies, 1, 99},
    {13, "Print to", &PrintSettings::outputPort, 1, 6},
};

// An output opened through the platform's devices.
class DeviceSink final : public OutputSink {
 public:
  explicit DeviceSink(std::unique_ptr<OutputDevice> device) : device_(std::move(device)) {}
  bool Write(std::string_view bytes) override {
    return Taking() ? Took(device_->Write(bytes)) : error_ == 0;
  }
  bool WriteRaw(std::string_view bytes) override {
    return Taking() ? Took(device_->WriteRaw(bytes)) : error_ == 0;
  }
  bool Close() override {
    const int error = device_->Close();
    if (error_ == 0 && !givenUp_) error_ = error;
    return error_ == 0;
  }
  int Error() const override { return error_; }
  bool GivenUp() const override { return givenUp_; }

 private:
  // A wait given up for a cancel is no failure: the rest is dropped while the
  // run sees the cancel and stops.
  bool Taking() const { return error_ == 0 && !givenUp_; }
  bool Took(int error) {
    if (error == kDeviceWaitGivenUp) {
      givenUp_ = true;
    } else {
      error_ = error;
    }
    return error_ == 0;
  }

  std::unique_ptr<OutputDevice> device_;
  int error_ = 0;
  bool givenUp_ = false;
};

// An output that could not be opened: its failure shows at the first write.
class FailedSink final : public OutputSink {
 public:
  explicit FailedSink(int error) : error_(error) {}
  bool Write(std::string_view) override { return false; }
  bool Close() override { return false; }
  int Error() const override { return error_; }

 private:
  int error_;
};

// A report that does not end the program (the run ends, the menu stays).
void Report(DocumentEngine& engine, std::string text, int error) {
  if (engine.hooks.report) engine.hooks.report({std::move(text), error, {}, {}});
}

SerialSettings SerialOf(const PrintSettings& print) {
  SerialSettings serial;
  serial.baudIndex = print.baudIndex;
  serial.parityIndex = print.parityIndex;
  serial.dataBitsCode = print.dataBitsCode;
  serial.stopBits = print.stopBits;
  serial.signalWaitMs = kSignalWaitMs;
  return serial;
}

// Opens and tests a port; nullptr (reported) when the printer is not ready, or
// (with `cancelled`) when a cancel came while a serial port was opened.
std::unique_ptr<OutputSink> OpenPort(DocumentEngine& engine, const PrintSettings& print,
                                     OutputDevices& devices, const PrintRunHooks& hooks,
                                     bool& paced, bool& cancelled) {
  const int port = print.outputPort;
  const bool serial = port >= 4;
  if (serial && hooks.serialOpening) hooks.serialOpening();
  int error = 0;
  SerialSettings settings = SerialOf(print);
  settings.giveUp = hooks.cancelWhileStalled;
  std::unique_ptr<OutputDevice> device = devices.Open(port, settings, error);
  cancelled = error == kDeviceWaitGivenUp;
  if (cancelled) return nullptr;
  if (device && serial) {
    device->SetLineWidth(print.pageWidth);
  } else if (device) {
    // The test write: a blank, taken back by a backspace.
    error = device->WriteByte(' ');
    if (error == 0) error = device->WriteByte(8);
    if (error != 0) {
      device->Close();
      device.reset();
    }
  }
  if (!device) {
    Report(engine, "Printer not ready. ", error != 0 ? error : errnum::kDeviceUnavailable);
    return nullptr;
  }
  if (serial && hooks.serialOpened) hooks.serialOpened();
  paced = device->Paced();
  device->SetGiveUp(hooks.cancelWhileStalled);
  return std::make_unique<DeviceSink>(std::move(device));
}

std::unique_ptr<OutputSink> OpenDisk(DocumentEngine& engine, const PrintSettings& print,
                                     TextEncoding encoding) {
  int error = 0;
  std::unique_ptr<OutputSink> file = engine.files.CreateFile(print.diskFileName, error);
  if (!file) return std::make_unique<FailedSink>(error);
  if (encoding == TextEncoding::kCp437) return file;
  return std::make_unique<Utf8Sink>(std::move(file));
}

// The engine's hooks of an output that goes at full speed: no pause after the
// footers, Esc looked for every kFullSpeedLookStride steps, and the progress
// numbers drawn only before each look (which is when a frame may be sent) and
// before every prompt, instead of at every step. Restores the hooks when it ends.
class FullSpeedHooks {
 public:
  explicit FullSpeedHooks(EngineHooks& hooks) : hooks_(hooks), saved_(hooks) {
    hooks.pageWait = nullptr;
    hooks.interruptStride = std::max(hooks.interruptStride, kFullSpeedLookStride);
    if (!saved_.printProgress) return;
    hooks.printProgress = [this](int page, int line, int copy) {
      latest_ = {page, line, copy};
      pending_ = true;
    };
    hooks.interrupt = [this] {
      DrawProgress();
      return saved_.interrupt && saved_.interrupt();
    };
    hooks.segmentProgress = [this](int segment, int count) {
      pending_ = false;  // the segment's progress draws the whole line
      return saved_.segmentProgress && saved_.segmentProgress(segment, count);
    };
    hooks.manualFeed = [this] {
      DrawProgress();
      return !saved_.manualFeed || saved_.manualFeed();
    };
    hooks.completion = [this] {
      DrawProgress();
      if (saved_.completion) saved_.completion();
    };
  }
  ~FullSpeedHooks() {
    DrawProgress();
    hooks_ = std::move(saved_);
  }
  FullSpeedHooks(const FullSpeedHooks&) = delete;
  FullSpeedHooks& operator=(const FullSpeedHooks&) = delete;

 private:
  struct Numbers {
    int page = 0, line = 0, copy = 0;
  };
  void DrawProgress() {
    if (!pending_) return;
    pending_ = false;
    saved_.printProgress(latest_.page, latest_.line, latest_.copy);
  }

  EngineHooks& hooks_;
  EngineHooks saved_;
  Numbers latest_;
  bool pending_ = false;
};

}  // namespace

bool IsPdfFileName(std::string_view name) {
  return DosUpper(name).ends_with(".PDF");
}

bool Utf8Sink::Write(std::string_view bytes) {
  // Text without a byte from 128 up is the same in UTF-8.
  if (std::none_of(bytes.begin(), bytes.end(), [](char c) { return c & 0x80; })) {
    return sink_->Write(bytes);
  }
  converted_.clear();
  AppendCp437TextAsUtf8(converted_, bytes);
  return sink_->Write(converted_);
}

std::optional<PrintSettingsFault> ValidatePrintSettings(const PrintSettings& print) {
  for (const Range& r : kRanges) {
    const int value = print.*r.value;
    if (value >= r.low && value <= r.high) continue;
    return PrintSettingsFault{r.configLine, r.field,
                              std::string(r.field) + " in VERDANO.CFG is " + std::to_string(value) +
                                  ". Number out of range. Please enter a number between " +
                                  std::to_string(r.low) + " and " + std::to_string(r.high) + "."};
  }
  std::string codes = print.controlCodes;
  if (CheckControlCodes(codes) != 0) {
    // Two lines of the centred message box: the quoted codes, shortened, end the
    // first line whatever blanks they hold, and the explanation fills the second.
    constexpr size_t kShownCodes = 30;
    std::string shown = print.controlCodes;
    if (shown.size() > kShownCodes) shown = shown.substr(0, kShownCodes - 3) + "...";
    return PrintSettingsFault{14, "Print control codes",
                              "Print control codes in VERDANO.CFG are \"" + shown +
                                  "\". Codes must be numbers from 1 to 255, separated by commas."};
  }
  return std::nullopt;
}

std::string SerialSetupText(int port, const PrintSettings& print) {
  const auto pick = [](const auto& list, int index) -> std::string {
    return index >= 1 && index <= static_cast<int>(list.size())
               ? list[static_cast<size_t>(index - 1)]
               : "?";
  };
  return std::string(PortName(port)) + ":" + pick(kSpeedTexts, print.baudIndex) + "," +
         pick(kParityTexts, print.parityIndex).substr(0, 1) + "," +
         std::to_string(print.dataBitsCode + 6) + "," + std::to_string(print.stopBits) + "," +
         kSerialOptions;
}

PrintRunResult PrintRun(DocumentEngine& engine, const PrintSettings& print, PrintRunOutput output,
                        const PrintRunHooks& hooks) {
  if (const std::optional<PrintSettingsFault> fault = ValidatePrintSettings(print)) {
    Report(engine, fault->message, 0);
    return PrintRunResult::kRefused;
  }
  const int port = print.outputPort;
  std::optional<std::string> pdfFont;
  if (port == kDiskOutput && IsPdfFileName(print.diskFileName)) {
    std::string problem;
    pdfFont = FindPdfFont(output.pdfFont, problem);
    if (!pdfFont) {
      Report(engine, "Unable to write a PDF file. " + problem, 0);
      return PrintRunResult::kRefused;
    }
  }
  int error = 0;
  std::string failedFile;
  if (!ReadDataFiles(engine, error, &failedFile)) {
    engine.Fail(
        {"Unable to read options file. ", error, {}, failedFile, FailureKind::kOptionsFile});
    return PrintRunResult::kFailed;
  }
  engine.output.reset();
  bool paced = false;
  if (pdfFont) {
    engine.output = std::make_unique<PdfSink>(engine.files, print.diskFileName, print.pageLength,
                                              print.pageWidth, *pdfFont);
  } else if (port == kDiskOutput) {
    engine.output = OpenDisk(engine, print, output.diskEncoding);
  } else {
    bool cancelled = false;
    engine.output = OpenPort(engine, print, output.devices, hooks, paced, cancelled);
    if (cancelled) return PrintRunResult::kCancelled;
    if (!engine.output) return PrintRunResult::kNotReady;
  }
  // A cancelled run keeps the pages written so far, as a text file always did;
  // after a failure nothing replaces the old file.
  const auto finish = [&engine](PrintRunResult result) {
    if (engine.output && result == PrintRunResult::kFailed) engine.output->Discard();
    if (engine.output && result != PrintRunResult::kFailed) engine.output->Close();
    engine.output.reset();
    engine.cancelRequest = false;
    return result;
  };
  if (!engine.data.loaded && ScanHeader(engine) != RunResult::kDone) {
    return finish(PrintRunResult::kFailed);
  }

  RunResult result = RunResult::kDone;
  if (paced) {
    // The pause after every footer goes through the run's clock unless the screens
    // bring their own (which may also watch for Esc meanwhile).
    std::function<void()> ownWait = engine.hooks.pageWait;
    if (!engine.hooks.pageWait) {
      Clock& clock = output.clock;
      engine.hooks.pageWait = [&clock] { clock.SleepUntilMs(clock.NowMs() + kPagePauseMs); };
    }
    result = GenerateDocument(engine, PrintLayout(print));
    engine.hooks.pageWait = std::move(ownWait);
  } else {
    const FullSpeedHooks fullSpeed(engine.hooks);
    result = GenerateDocument(engine, PrintLayout(print));
  }
  switch (result) {
    case RunResult::kDone:
      engine.output.reset();  // closed by the writer
      return PrintRunResult::kCompleted;
    case RunResult::kCancelled:
      return finish(PrintRunResult::kCancelled);
    case RunResult::kFailed:
      break;
  }
  return finish(PrintRunResult::kFailed);
}

}  // namespace vd
