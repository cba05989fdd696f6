#pragma once
// A print run: checks the print settings, opens and tests the output (a parallel
// or serial port, or a disk file), writes every copy through the output writer
// and closes it. The screens drive it through the engine's hooks (progress,
// cancel, manual feed, the pause after every footer) and the few below.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/config.h"
#include "document/engine.h"
#include "platform/clock.h"
#include "platform/devices.h"

namespace vd {

// A print setting of VERDANO.CFG outside the range the dialogs accept.
struct PrintSettingsFault {
  int configLine = 0;   // the field's line in VERDANO.CFG (5 to 19)
  std::string field;    // its name in the DEFAULT SETTINGS dialog
  std::string message;  // the whole text for the message box
};

// The first print setting outside its range (copies 1 to 99, margins, page size,
// the output port 1 to 6, control codes as CheckControlCodes takes them), so that
// nothing runaway is printed; nullopt when all are in range. The serial settings,
// which no dialog edits, are checked when a serial port is opened.
std::optional<PrintSettingsFault> ValidatePrintSettings(const PrintSettings& print);

// "COM1:1200,N,8,1,CS9000,DS9000,LF,ASC": the port's set-up text.
std::string SerialSetupText(int port, const PrintSettings& print);

enum class PrintRunResult {
  kCompleted,  // every copy written
  kCancelled,  // Esc, Cancel or the manual-feed prompt: back to the mode menu
  kNotReady,   // the printer could not be opened or tested ("Printer not ready. ")
  kRefused,    // a print setting out of range (ValidatePrintSettings) or no font for a
               // PDF: nothing opened
  kFailed,     // a read or write failure: the program leaves to the main program
};

struct PrintRunHooks {
  // Around the opening of a serial port, which may wait up to 2 x 9000 ms:
  // "Attempting to initialize the COM port...please wait" and the Cancel button.
  std::function<void()> serialOpening;
  std::function<void()> serialOpened;
  // Asked at every step of a wait for a printer that takes no output: true
  // when a cancel was asked, which the run's next look for Esc then sees.
  std::function<bool()> cancelWhileStalled;
};

struct PrintRunOutput {
  OutputDevices& devices;
  // Waits of the run: the one-second pause after every printed footer when the
  // engine has no pageWait hook of its own.
  Clock& clock;
  // The text of a disk file (VERDANO.INI DISK.Encoding).
  TextEncoding diskEncoding = TextEncoding::kUtf8;
  // The font of a PDF file (VERDANO.INI PDF.Font; empty: where it is found).
  std::string pdfFont;
};

// A disk file name that asks for a PDF: it ends with ".PDF" in either case.
bool IsPdfFileName(std::string_view name);

// Pre: the document inputs are loaded (LoadDocumentInputs). Refuses settings
// that ValidatePrintSettings faults (reporting its message), rereads the data
// files and their options, opens the output of print.outputPort (6: creates
// print.diskFileName in print.diskFormat; a PDF of those pages when
// IsPdfFileName, refused when it has no font), runs ScanHeader when the data
// are not loaded yet, and writes all copies: a paced device with the pause after
// every footer, a disk file or spooler at full speed. Failures go to the engine's report hook with
// their text ("Unable to read options file. ", "Printer not ready. ", "Error
// writing data. ") and the error number. The output is closed in every case.
PrintRunResult PrintRun(DocumentEngine& engine, const PrintSettings& print, PrintRunOutput output,
                        const PrintRunHooks& hooks = {});

// The pause after every footer printed on a paced device (OutputDevice::Paced):
// a disk file and a spooler command go at full speed.
constexpr int64_t kPagePauseMs = 1000;
// At full speed Esc is looked for every this many steps (a few dozen
// microseconds of work apart), and the progress numbers drawn then.
constexpr unsigned kFullSpeedLookStride = 8192;

// An output whose text is written as UTF-8 (bytes below 128 unchanged) to `sink`.
class Utf8Sink final : public OutputSink {
 public:
  explicit Utf8Sink(std::unique_ptr<OutputSink> sink) : sink_(std::move(sink)) {}
  bool Write(std::string_view bytes) override;
  bool WriteRaw(std::string_view bytes) override { return sink_->WriteRaw(bytes); }
  bool Close() override { return sink_->Close(); }
  void Discard() override { sink_->Discard(); }
  int Error() const override { return sink_->Error(); }

 private:
  std::unique_ptr<OutputSink> sink_;
  std::string converted_;
};

}  // namespace vd
