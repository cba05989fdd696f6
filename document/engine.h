#pragma once
// The document engine: the loaded answers and data files, the assembly of the
// chosen segments and the page layout, in one state object per program run.
// Its operations are spread over docdata.h (loading and decoding), assembly.h
// (segments and markup) and layout.h (pages and output).

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/answerset.h"
#include "common/segcode.h"
#include "document/output.h"
#include "platform/dos_errors.h"

namespace vd {

constexpr int kMaxSegments = 110;
constexpr int kSegmentOptions = 6;

// A failed step: its fixed text (ending with a blank), followed on the screen by
// the reason when there is one, else by the error text of the error number.
// The failures the document program reports in a place of their own.
enum class FailureKind { kGeneral, kOptionsFile };

struct Failure {
  std::string text;
  int error = 0;
  std::string reason;
  // The file the step could not use, when one file is to blame.
  std::string file;
  FailureKind kind = FailureKind::kGeneral;
};

enum class RunResult { kDone, kCancelled, kFailed };

// What the document program fills in: screens, prompts, polls. Every hook may be
// left empty; an empty poll never cancels and an empty prompt answers OK.
struct EngineHooks {
  std::function<void(const Failure&)> report;
  // Loading poll (Esc while the answers are read): true cancels the loading.
  std::function<bool()> loadingCancelled;
  // The text cursor goes off before the prepared text file is created.
  std::function<void()> hideCursor;
  // CheckCancel, after each top-margin line of the preview: true = cancel asked
  // (the hook shows "Processing CANCEL request..." itself).
  std::function<bool()> checkCancel;
  // The Esc interception while an output runs, asked between steps: true sets
  // the cancel request (the preview's handler may also leave the program).
  std::function<bool()> interrupt;
  // `interrupt` is asked at every stride-th test point only (the first, and the
  // first of each segment, included), so that most test points cost a count.
  unsigned interruptStride = 1;
  std::function<void(bool on)> escInterception;
  std::function<void(bool shown)> mousePointer;
  // Start of segment s of S: the percentage of the preview, or the whole progress
  // line of a print run and its CheckCancel. True = a cancel was seen.
  std::function<bool(int segment, int segmentCount)> segmentProgress;
  // The three numbers of a print run's progress line.
  std::function<void(int page, int line, int copy)> printProgress;
  // ManualFeedPrompt before the next sheet: true = OK (the hook redraws its progress).
  std::function<bool()> manualFeed;
  // The pause after every printed footer (one second on the program's clock).
  std::function<void()> pageWait;
  std::function<void()> beep;
  // CompletionPrompt after the last copy of a print run.
  std::function<void()> completion;
  // The document's pacing: called with the PacingCount for every character laid out.
  std::function<void(int count)> pacing;
};

// Everything read from the answer set and the two data files.
struct DocumentData {
  int rowCount = 0;
  int wordCount = 0;    // M
  int answerCount = 0;  // N
  std::vector<uint16_t> stateWords;
  std::string password;
  // Answers 0 to kMaxQuestions; answer 0 and answers past N stay empty.
  std::vector<std::string> answers = std::vector<std::string>(kMaxQuestions + 1);
  std::array<int, kSegmentOptions> options{};
  int layoutMode = 0;  // 0 lines as written, 1 flowed paragraphs
  int pacingCount = 0;
  int segmentCount = 0;
  // Segment s, row r, word w at ((s - 1) * rowCount + (r - 1)) * wordCount + (w - 1).
  std::vector<uint16_t> conditionTable;
  std::string footerText;
  size_t headerByteCount = 0;
  int savedCounter = 0;
  bool loaded = false;
  std::string segmentTextFile;
  std::string segmentTableFile;
};

// Settings of one output.
struct LayoutSettings {
  bool preview = true;
  int topMargin = 3;
  int bottomMargin = 3;
  int leftMargin = 8;
  int rightMargin = 66;
  int pageLength = 66;
  // The longest line of the lines layout: the preview's line, a print run's
  // page width.
  int pageWidth = 78;
  int copies = 1;
  bool manualFeed = false;
  std::vector<uint8_t> controlCodes;
  // A print run's line end after a wrapped line of flowed text; every other
  // line ends with CR LF. The preview pads its lines and ends them all so.
  std::string wrappedLineEnd = "\r\n";
};

// State of the markup and of the writer during one output.
struct LayoutState {
  LayoutSettings settings;
  int textWidth = 0;
  int bodyEnd = 0;
  int lastTextLine = 0;
  int copy = 1;
  int pageCount = 0;
  int currentLine = 1;
  int column = 0;
  std::string word;
  bool finalPage = false;
  std::string lineBuffer;  // preview only
  // Flowed text: blanks after a word, written only when more text follows on
  // the line, so that a wrapped line ends without them.
  int heldBlanks = 0;
  // Lines as written: the line being laid out, written when it ends, wrapped
  // at the right margin.
  std::string linesText;
  // Set by the assembly, used by the layout; reset at every segment.
  int centring = 0;  // 0 off, 1 collecting, 2 complete
  int halfLine = 0;  // 0 off, 1 collecting, 2 complete
  int previous = 0;  // last character laid out, kSoftLineEnd after a soft line end
  bool segmentStart = false;
  // Kept across segments.
  bool inField = false;
  std::string field;
  int ordinal = 0;
};

// The segment text file, decoded as it is read in blocks: only one block is held.
class SegmentTextReader {
 public:
  SegmentTextReader() = default;
  // The decoder views the block: the reader stays where it was built.
  SegmentTextReader(const SegmentTextReader&) = delete;
  SegmentTextReader& operator=(const SegmentTextReader&) = delete;

  // Reads `source` from its start with the decoder counter at `counter`.
  void Open(std::unique_ptr<InputSource> source, int counter = 0);
  // Open and nothing read yet.
  bool AtStart() const { return source_ != nullptr && block_.empty() && error_ == 0; }
  // One character; false at the end of the file or on a read failure (Error()).
  bool Next(SegmentChar& ch) {
    while (!decoder_.Next(ch)) {
      if (!Refill()) return false;
    }
    return true;
  }
  // SegmentDecoder::AppendTextWhileNot over the block in hand (the next block is
  // left for Next).
  int AppendTextWhileNot(std::string& text, const std::array<bool, 128>& stops) {
    return decoder_.AppendTextWhileNot(text, stops);
  }
  // Takes a plain blank that comes next in the block in hand (false: none).
  bool TakeBlank() { return decoder_.TakeBlank(); }
  // Drops `bytes` stored bytes without decoding them; false when the file is shorter.
  bool Skip(size_t bytes);
  int Counter() const { return decoder_.Counter(); }
  // The layer's error number of a failed read, 0 at a plain end of the file.
  int Error() const { return error_; }

 private:
  bool Refill();

  std::unique_ptr<InputSource> source_;
  std::string block_;
  SegmentDecoder decoder_;
  int error_ = 0;
};

struct DocumentEngine {
  DocumentEngine(DocumentFileAccess& filesIn, EngineHooks hooksIn)
      : files(filesIn), hooks(std::move(hooksIn)) {}
  DocumentEngine(const DocumentEngine&) = delete;
  DocumentEngine& operator=(const DocumentEngine&) = delete;

  DocumentFileAccess& files;
  EngineHooks hooks;
  DocumentData data;
  SegmentTextReader segmentText;
  // The segment table file and how far its values have been read.
  std::string segmentTable;
  size_t tableOffset = 0;
  // The open output (the prepared text file, a port or a disk file).
  std::unique_ptr<OutputSink> output;
  // Bytes made and not yet handed to the output (at most about one block).
  std::string pendingOutput;
  bool outputFailed = false;
  // Name of the prepared text file once this engine has created it.
  std::string createdOutputFile;
  LayoutState layout;
  bool cancelRequest = false;
  bool failed = false;

  // Reports the failure once; every later step stops.
  void Fail(Failure failure);
  // A cancel test point: asks the Esc interception, then tells whether to stop.
  bool Stopped() {
    if (cancelRequest || failed) return true;
    if (!hooks.interrupt || --interruptCountdown_ != 0) return false;
    interruptCountdown_ = std::max(hooks.interruptStride, 1u);
    return AskInterrupt();
  }
  // The next test point asks the interrupt.
  void AskInterruptNext() { interruptCountdown_ = 1; }

 private:
  bool AskInterrupt();

  unsigned interruptCountdown_ = 1;
};

}  // namespace vd
