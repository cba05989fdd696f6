#pragma once
// The real terminal: ncursesw draws the 80 x 25 screen at the top left of the
// window; input bytes are read from the terminal itself and decoded by
// KeyDecoder, so that Esc needs no second of waiting. Every mode changed here is
// recorded and undone in reverse order on every way out: Finish, the destructor,
// exit(), std::terminate, SIGINT/SIGTERM/SIGHUP/SIGQUIT and the fatal signals;
// SIGTSTP gives the terminal back before stopping, and SIGCONT takes it again
// and draws the whole screen.
//
// A presented screen is held until the program waits for input: then only the
// cells that differ from what the terminal shows are sent, in one write. On
// terminals that take ECMA-48 sequences they are written here, continuing from
// the look and cursor the last frame left; curses only sets the terminal up.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/keydecode.h"
#include "platform/screen_buffer.h"
#include "platform/terminal.h"
#include "platform/terminal_output.h"

namespace vd {

class CursesTerminal final : public Terminal {
 public:
  // Takes over the terminal on standard input and output; `clock` times the
  // waits of NextEvent. Only one may be open at a time.
  explicit CursesTerminal(Clock& clock);
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  // False when no terminal could be taken over; OpenError() says why in a line
  // for the user. Pre for the Terminal calls: IsOpen().
  bool IsOpen() const { return open_; }
  const std::string& OpenError() const { return openError_; }

  void Present(const ScreenBuffer& screen) override;
  // While the window is smaller than 80 x 25 this keeps waiting, whatever the
  // deadline, and drops the keys typed at the request to enlarge it.
  std::optional<InputEvent> NextEvent(std::optional<int64_t> deadlineMs) override;
  bool MouseAvailable() const override { return mouse_; }
  bool ColorAvailable() const override { return depth_ != ColorDepth::kMonochrome; }
  void Beep() override;
  void Suspend() override;
  void Resume() override;
  void ClearOwnScreen() override;
  void WaitKeyOnOwnScreen(std::string_view prompt) override;
  void Finish(const std::vector<std::string>& finalLines) override;

 private:
  // Terminal modes in the order they are entered; undone from the back.
  enum class Mode : uint8_t { kFullScreen, kKeypad, kMouseReporting, kCursorShape };

  // The constructor's steps: the signal handlers (before curses, so that curses
  // installs none of its own), curses on the terminal, the terminal's own
  // strings and flags, the colour pairs of every attribute, and whether cells
  // can be written here (see ecma48_).
  void InstallSignalHandlers();
  bool StartCurses(const std::string& termName);
  void ReadTerminalStrings(const std::string& termName);
  void SetUpColours();
  bool WritesEcma48() const;
  void EnterModes();
  void RestoreModes();
  void Record(Mode mode);
  void Undo(Mode mode);
  void UpdateEmergencyRestore();
  void CheckSize();
  void ShowEnlargeRequest();
  // Sends what the program presented and the terminal does not show yet.
  void Draw();
  void DrawThroughCurses();
  void DrawCells();
  void PutCell(int row, int col, const Cell& cell);
  // After SIGCONT: the terminal's modes again, and the whole screen.
  void TakeBack();
  // Reads what is waiting without blocking; false when nothing was.
  bool ReadWaitingInput();
  void ReadInput();
  void Accept(const std::vector<InputEvent>& events);
  [[noreturn]] void InputGone();
  static void RestoreActiveAtExit();

  Clock& clock_;
  bool open_ = false;
  std::string openError_;
  void* screen_ = nullptr;  // the curses SCREEN
  int inFd_ = -1;
  int outFd_ = -1;
  bool active_ = false;  // in full-screen mode (not suspended or finished)
  bool finished_ = false;
  bool mouse_ = false;
  bool cursorShapeKnown_ = false;  // the terminal understands DECSCUSR
  bool noAlternateScreen_ = false;
  ColorDepth depth_ = ColorDepth::kMonochrome;
  std::vector<Mode> modes_;
  std::string undoKeypad_;  // terminfo strings for the undo that signals do
  std::string undoFullScreen_;
  std::string enterFullScreen_;  // and for taking the terminal back after a stop
  std::string enterKeypad_;
  std::string hideCursor_, showCursor_;
  std::string clearScreen_;
  bool ecma48_ = false;  // cells are written here rather than through curses
  MarginTraits margins_;
  TerminalPen pen_;
  bool dirty_ = false;  // presented but not sent
  bool presented_ = false;
  int64_t lastFrameMs_ = 0;
  int64_t lastWaitMs_ = 0;  // when a wait for input last ended

  struct CellLook {
    uint64_t attrs = 0;  // curses attribute bits
    short pair = 0;
    bool invisible = false;
  };
  CellLook looks_[256];

  KeyDecoder decoder_;
  std::deque<InputEvent> pending_;
  bool tooSmall_ = false;
  ScreenBuffer wanted_;  // what the program last presented
  ScreenBuffer shown_;   // what the terminal last received
  bool shownValid_ = false;
  int cursorVisible_ = -1;  // as last told to curses, -1 unknown
  std::optional<CursorStyle> cursorStyle_;
  bool resendCursorStyle_ = false;
};

}  // namespace vd
