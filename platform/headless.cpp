/*
 * Plays a scripted user to code that expects a terminal. The key and mouse helpers queue events
 * through Push, and NextEvent hands them out in order, moving the clock to the event's due time or
 * the caller's deadline, whichever comes first. Present keeps the latest screen and a count, which
 * the exhaustion report receives when a wait without a deadline finds the script empty.
 */
#include "platform/headless.h"

#include <cstdio>
#include <cstdlib>

namespace vd {

namespace {

HeadlessTerminal::ExhaustionReport exhaustionReport = nullptr;

void AbortOnExhaustion(const ScreenBuffer& shown, int wait) {
  std::fprintf(stderr, "headless script ran out after %d presented screens; the last:\n", wait);
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) std::fputc(shown.at(row, col).ch, stderr);
    std::fputc('\n', stderr);
  }
  std::abort();
}

}  // namespace

// The report is shared by all terminals; null brings back AbortOnExhaustion.
void HeadlessTerminal::SetExhaustionReport(ExhaustionReport report) {
  exhaustionReport = report;
}

void HeadlessTerminal::Push(const InputEvent& event, int64_t delayMs) {
  script_.push_back({event, delayMs, std::nullopt});
}

void HeadlessTerminal::Key(int code, int modifiers, int64_t delayMs) {
  Push(InputEvent::Key(code, modifiers), delayMs);
}

void HeadlessTerminal::Type(std::string_view text) {
  // The cast keeps characters above 127 from becoming negative codes where char is signed.
  for (char c : text) Key(static_cast<unsigned char>(c));
}

void HeadlessTerminal::Press(int row, int col, int whichButton, int64_t delayMs) {
  Push(InputEvent::Mouse(EventKind::kMousePress, whichButton, row, col), delayMs);
}

void HeadlessTerminal::Release(int row, int col, int whichButton, int64_t delayMs) {
  Push(InputEvent::Mouse(EventKind::kMouseRelease, whichButton, row, col), delayMs);
}

void HeadlessTerminal::Move(int row, int col, int buttonsHeld, int64_t delayMs) {
  Push(InputEvent::Mouse(EventKind::kMouseMove, buttonsHeld, row, col), delayMs);
}

void HeadlessTerminal::Click(int row, int col, int whichButton) {
  Press(row, col, whichButton);
  Release(row, col, whichButton);
}

void HeadlessTerminal::Present(const ScreenBuffer& screen) {
  shown_ = screen;
  ++presents_;
}

std::optional<InputEvent> HeadlessTerminal::NextEvent(std::optional<int64_t> deadlineMs) {
  if (script_.empty()) {
    if (deadlineMs) {
      clock_.AdvanceTo(*deadlineMs);
      return std::nullopt;
    }
    // A test whose script ran out while the code waits for input: answer Esc so
    // that dialogs unwind, and stop a loop that never does.
    // The first such wait is the one that shows where the script fell short.
    if (++exhaustedWaits_ == 1 && !exhaustionExpected_) {
      (exhaustionReport != nullptr ? exhaustionReport : AbortOnExhaustion)(shown_, presents_);
    }
    // Reached only when the first wait was expected or its report returned; 200 waits get Esc and
    // the 201st aborts.
    if (exhaustedWaits_ > 200) {
      std::fputs("headless script exhausted: the code under test keeps waiting\n", stderr);
      std::abort();
    }
    return InputEvent::Key(key::kEsc);
  }
  Scripted& front = script_.front();
  // The due time is fixed when the event is first waited for, so repeated short waits don't
  // restart its delay. At clock 100 with delay 50 it is 150; a wait with deadline 120 returns
  // nothing, and the next still delivers at 150.
  if (!front.dueMs) front.dueMs = clock_.NowMs() + front.delayMs;
  // A deadline equal to the due time still delivers the event.
  if (deadlineMs && *deadlineMs < *front.dueMs) {
    clock_.AdvanceTo(*deadlineMs);
    return std::nullopt;
  }
  clock_.AdvanceTo(*front.dueMs);
  InputEvent event = front.event;
  script_.pop_front();
  return event;
}

void HeadlessTerminal::Finish(const std::vector<std::string>& finalLines) {
  finished_ = true;
  finalLines_ = finalLines;
}

}  // namespace vd
