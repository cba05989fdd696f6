/*
 * Connects the print window and the preparation percentage to the engine by filling its hooks with
 * lambdas that draw, poll for a cancel or prompt. In a print run a cancel can be noticed by the
 * engine's own look or during a wait, such as the pause after a footer. Both paths go through one
 * look, which records the cancel twice: once to be reported a single time to the engine, and once
 * to cut short the waits until the window closes. The lambdas hold pointers to the display object
 * and the engine, so both must outlive the hooks.
 */
#include "document/progress.h"

#include <algorithm>
#include <string>

namespace vd {
namespace {

constexpr int kTop = 9, kLeft = 9, kBottom = 17, kRight = 72;
constexpr int kProgressRow = 12;
constexpr int kNoticeRow = 13;
constexpr int kCancelRow = 16, kCancelColumn = 36, kCancelWidth = 8;
// The longest a cancel waits to be seen in the pause after a footer: a frame.
constexpr int64_t kCancelLookMs = 50;
constexpr int kPreparingAttribute = 112;
// A look at the keyboard costs a system call: while the text is prepared, one
// every 8192 characters is less than a tenth of a millisecond of work apart, so
// Esc still stops at once.
constexpr unsigned kEscLookStride = 8192;

void WriteCancelNotice(Screen& screen, int attribute) {
  screen.PrintAt("Processing CANCEL request...", kNoticeRow, 26, attribute);
}

}  // namespace

bool EscWaiting(Input& input) {
  if (!input.KeyTypedAhead(key::kEsc)) return false;
  input.FlushKeyboard();
  return true;
}

// A second call while the window is open does nothing. The level is taken straight after opening,
// because Close needs it to close this very window.
void PrintWindow::Open() {
  if (window_ != 0) return;
  const int attribute = colors_[document_slot::kPrintWindow];
  windows_.Open(0, kTop, kLeft, kBottom, kRight, attribute);
  window_ = windows_.Level();
  StatusLine(" Esc=Cancel");
  screen_.PrintAt("PRINT DOCUMENT", 10, 33, attribute);
  // 62 is the number of columns strictly between 9 and 72.
  screen_.PrintAt(BoxDivider(62), 15, kLeft, attribute);
  screen_.PrintAt("<Cancel>", kCancelRow, kCancelColumn, colors_[document_slot::kPrintButton]);
}

// Clears the cancel flags as well. Nothing else resets stopping_, so without this a cancelled run
// would cut short the waits of the next one.
void PrintWindow::Close() {
  if (window_ == 0) return;
  HidePointer();
  windows_.Close(window_);
  window_ = 0;
  intercepting_ = false;
  openingPort_ = false;
  cancelPending_ = false;
  stopping_ = false;
}

void PrintWindow::ProgressText() {
  screen_.PrintAt("Printing page       line       copy   .", kProgressRow, 20,
                  colors_[document_slot::kPrintWindow]);
}

void PrintWindow::Numbers(int page, int line, int copy) {
  // Each number fills the blanks of its gap in the text, so that a shorter one
  // (the line after a page break) leaves no digit of the one before.
  const auto number = [this](int value, int col, size_t cells) {
    // With 6 cells, 7 becomes " 7" and four blanks. Longer text is not cut, but copies up to 99
    // fit: " 99" fills columns 55 to 57 and leaves the full stop at 58 standing.
    std::string text = " " + std::to_string(value);
    if (text.size() < cells) text.resize(cells, ' ');
    screen_.PrintAt(text, kProgressRow, col, colors_[document_slot::kPrintWindow]);
  };
  number(page, 34, 6);
  number(line, 45, 6);
  number(copy, 55, 3);
}

void PrintWindow::CurrentNumbers(const DocumentEngine& engine) {
  const LayoutState& l = engine.layout;
  // The page shown is one more than pageCount, so a count of 0 reads as page 1.
  Numbers(l.pageCount + 1, l.currentLine, l.copy);
}

void PrintWindow::CancelNotice() {
  WriteCancelNotice(screen_, colors_[document_slot::kPrintWindow]);
}

void PrintWindow::LookForCancel() {
  // With neither flag set the keyboard and mouse are left alone, so that prompts still get their
  // input.
  if (!intercepting_ && !openingPort_) return;
  bool asked = EscWaiting(input_);
  int presses = 0, row = 0, col = 0;
  input_.MousePresses(button::kLeft, presses, row, col);
  // Only a press on row 16, columns 36 to 43, the eight characters of the button, counts as a
  // cancel.
  if (presses > 0 && row == kCancelRow && col >= kCancelColumn &&
      col < kCancelColumn + kCancelWidth)
    asked = true;
  if (!asked) return;
  CancelNotice();
  screen_.Flush();  // seen at once, even while the output stalls
  cancelPending_ = true;
  stopping_ = true;
}

// Leaves cancelPending_ set, so a cancel noticed during a wait still reaches the engine through
// Interrupted.
bool PrintWindow::CancelAsked() {
  LookForCancel();
  return stopping_;
}

bool PrintWindow::Interrupted() {
  LookForCancel();
  const bool asked = cancelPending_;
  cancelPending_ = false;
  return asked;
}

void PrintWindow::Attach(EngineHooks& hooks, const DocumentEngine& engine) {
  const DocumentEngine* run = &engine;
  hooks.loadingCancelled = nullptr;
  hooks.checkCancel = nullptr;
  // A print run goes at its device's pace: every step looks, so that Esc and the
  // line numbers keep up with a slow printer.
  hooks.interruptStride = 1;
  hooks.hideCursor = [this] { screen_.SetCursorVisible(false); };
  hooks.interrupt = [this] { return Interrupted(); };
  hooks.escInterception = [this](bool on) { intercepting_ = on; };
  hooks.mousePointer = [this](bool shown) {
    if (shown) {
      ShowPointer();
    } else {
      HidePointer();
    }
  };
  // The text goes first, because its blanks would wipe out numbers already drawn.
  hooks.segmentProgress = [this, run](int, int) {
    ProgressText();
    CurrentNumbers(*run);
    if (Prompts(program_).CheckCancel() == 0) return false;
    CancelNotice();
    return true;
  };
  hooks.printProgress = [this](int page, int line, int copy) { Numbers(page, line, copy); };
  hooks.manualFeed = [this, run] {
    const bool ok = Prompts(program_).ManualFeedPrompt(colors_[document_slot::kFeedWindow],
                                                       colors_[document_slot::kFeedButton]) == 1;
    if (ok) {
      ProgressText();
      CurrentNumbers(*run);
      screen_.Locate(kNoticeRow, 20);
    }
    return ok;
  };
  hooks.pageWait = [this] {
    const int64_t end = input_.NowMs() + kPagePauseMs;
    // Sleeps in slices of at most 50 ms, the last one cut to the end: at 980 ms only 20 remain.
    // Once a cancel was asked, later pauses end at once.
    while (input_.NowMs() < end && !CancelAsked()) {
      input_.WaitUntilMs(std::min(end, input_.NowMs() + kCancelLookMs));
    }
  };
  hooks.beep = [this] { input_.Beep(); };
  hooks.completion = [this] {
    Prompts(program_).CompletionPrompt(colors_[document_slot::kPrintWindow],
                                       colors_[document_slot::kPrintButton]);
  };
}

PrintRunHooks PrintWindow::RunHooks() {
  PrintRunHooks hooks;
  hooks.cancelWhileStalled = [this] { return CancelAsked(); };
  hooks.serialOpening = [this] {
    // Lets LookForCancel work while the port opens, even when the engine has not switched the
    // interception on.
    openingPort_ = true;
    const int attribute = colors_[document_slot::kPrintWindow];
    screen_.PrintAt("Attempting to initialize the COM port...please wait", kProgressRow, 16,
                    attribute);
    screen_.PrintAt("<Cancel>", kCancelRow, kCancelColumn, attribute);
    screen_.Flush();
  };
  hooks.serialOpened = [this] {
    openingPort_ = false;
    screen_.ClearArea(kProgressRow, kLeft + 1, kProgressRow, kRight - 1,
                      colors_[document_slot::kPrintWindow]);
    screen_.PrintAt("<Cancel>", kCancelRow, kCancelColumn, colors_[document_slot::kPrintButton]);
  };
  return hooks;
}

void PreparationProgress::Attach(EngineHooks& hooks) {
  // Clears the hook, so a caller with its own loading check must set it after this call.
  hooks.loadingCancelled = nullptr;
  hooks.interruptStride = kEscLookStride;
  hooks.mousePointer = nullptr;
  hooks.printProgress = nullptr;
  hooks.manualFeed = nullptr;
  hooks.pageWait = nullptr;
  hooks.completion = nullptr;
  hooks.hideCursor = [this] { screen_.SetCursorVisible(false); };
  hooks.escInterception = [this](bool on) { intercepting_ = on; };
  // The flag is tested first, so an Esc typed while the interception is off stays in the keyboard.
  hooks.interrupt = [this] { return intercepting_ && EscWaiting(input_); };
  hooks.segmentProgress = [this](int segment, int count) {
    // Whole percent, rounded down: segment 3 of 7 gives 42. A count of 0 shows 100 instead of
    // dividing by zero.
    const int percent = count > 0 ? segment * 100 / count : 100;
    std::string digits = std::to_string(percent);
    // Right-aligns to three cells: "7" gets two blanks, "100" none. The min keeps the unsigned
    // subtraction from wrapping on longer text.
    digits.insert(0, 3 - std::min<size_t>(digits.size(), 3), ' ');
    screen_.PrintAt(digits, 13, 30, kPreparingAttribute);
    screen_.PrintAt("Percent complete.", 13, 34, kPreparingAttribute);
    return false;
  };
  hooks.checkCancel = [this] {
    if (Prompts(program_).CheckCancel() == 0) return false;
    WriteCancelNotice(screen_, colors_[document_slot::kPrintWindow]);
    return true;
  };
  hooks.beep = [this] { input_.Beep(); };
}

}  // namespace vd
