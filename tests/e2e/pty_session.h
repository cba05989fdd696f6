#pragma once
// A program run in a pseudo-terminal and read back through libvterm, the way an
// xterm would show it. Rows and columns are 1-based.
//
// Waits block in poll() on the terminal until the screen shows what the test asks
// for; the timeout only guards against a hung program. Wait for the whole of what
// a screen must show (one predicate over all its cells), not for one piece of a
// frame that is still being drawn. Send keys only once the program shows that it
// is waiting for them: earlier bytes meet the terminal still in cooked mode.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "tests/e2e/xterm_input.h"

struct VTerm;
struct VTermScreen;
struct VTermState;

namespace vd::e2e {

constexpr int kDefaultTimeoutMs = 10000;

using Environment = std::vector<std::pair<std::string, std::string>>;

// The cursor's shape, and whether it blinks (xterm's default: a blinking block).
enum class CursorShape : uint8_t { kBlock, kUnderline, kBar };
struct CursorLook {
  CursorShape shape = CursorShape::kBlock;
  bool blink = true;
  friend bool operator==(const CursorLook&, const CursorLook&) = default;
};

class PtySession {
 public:
  PtySession();
  // Kills the program if it still runs, and reaps it.
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // The window size the next Start opens with (80 x 25 unless set).
  void SetStartSize(int rows, int cols) {
    startRows_ = rows;
    startCols_ = cols;
  }
  // Starts `program` without arguments in an 80 x 25 terminal (or the start
  // size), in `workDir`, with every signal at its default action. Its
  // environment: TERM=xterm-256color, LANG and LC_ALL C.UTF-8, HOME the work
  // directory, PATH, TERMINFO* and the sanitizer options taken over from the test,
  // then `env` (replacing any of those). Fails when a program was already started,
  // the file is not executable, the directory does not exist or forkpty() fails.
  ::testing::AssertionResult Start(const std::string& program, const std::string& workDir,
                                   const Environment& env = {});
  // The program's process id; 0 before Start.
  pid_t Pid() const { return pid_; }
  // True until the program's exit has been seen (by a wait).
  bool Running() const { return pid_ > 0 && !reaped_; }

  // Changes the window size; the program gets SIGWINCH.
  void Resize(int rows, int cols);
  // Sends the program a signal, as kill(1) does.
  void Signal(int signalNumber);
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }

  // Reads output until done() holds. Fails, with `what` and the screen in the
  // message, once the timeout passes or the program has ended without it holding.
  ::testing::AssertionResult WaitFor(const std::function<bool()>& done, std::string_view what,
                                     int timeoutMs = kDefaultTimeoutMs);
  ::testing::AssertionResult WaitForText(int row, int col, std::string_view utf8,
                                         int timeoutMs = kDefaultTimeoutMs);
  ::testing::AssertionResult WaitForTextCp437(int row, int col, std::string_view cp437,
                                              int timeoutMs = kDefaultTimeoutMs);
  // Reads output until the program exits. Its exit code, 128 + the signal number if
  // a signal ended it, or -1 (and a test failure) on timeout.
  int WaitForExit(int timeoutMs = kDefaultTimeoutMs);

  // The screen. Cells outside it read as blanks in attribute 7.
  char32_t CellChar(int row, int col) const;
  // The cell's colours as a DOS attribute byte: foreground in the low four bits,
  // background in bits 4-6, blink (or a bright background) in bit 7. Reverse video
  // and bold-as-bright are resolved; default colours read as light grey on black.
  uint8_t CellColors(int row, int col) const;
  // `len` cells from (row, col), as UTF-8 or as CP437 ('?' for a glyph CP437 lacks).
  std::string Text(int row, int col, int len) const;
  std::string TextCp437(int row, int col, int len) const;
  int CursorRow() const;
  int CursorCol() const;
  bool CursorVisible() const { return cursorVisible_; }
  bool AltScreen() const { return altScreen_; }
  // The cursor as DECSCUSR left it.
  CursorLook Cursor() const { return cursorLook_; }
  // True while the terminal reads lines and echoes them, as a shell leaves it
  // (ICANON and ECHO); false in the raw mode of a full-screen program.
  bool LineMode() const;
  // Mouse reporting the program asked for: 0 none, 1 clicks, 2 drags, 3 all motion.
  int MouseMode() const { return mouseMode_; }
  // True while the program has set application cursor keys (DECCKM).
  bool AppCursorKeys() const;
  // The screen as text with row numbers, and the cursor, for failure messages.
  std::string ScreenDump() const;
  // Bytes the program has written so far.
  size_t BytesReceived() const { return transcript_.size(); }
  // What the program wrote from that many bytes on, as written.
  std::string OutputSince(size_t offset) const {
    return offset < transcript_.size() ? transcript_.substr(offset) : std::string();
  }
  // Takes the program's output no faster than this (0: as fast as it comes), as
  // a slow link would; the program blocks in its writes meanwhile.
  void SetDrainRate(int64_t bytesPerSecond) {
    drainBytesPerSecond_ = bytesPerSecond;
    drainCredit_ = 0;
    lastCreditMs_ = clock_.NowMs();
  }
  // Everything the program wrote, escape sequences made visible; sanitizer reports
  // written after the screen was given back end up here.
  std::string Transcript() const;

  // Input, byte for byte as xterm sends it. Failures to send are test failures.
  void SendBytes(std::string_view bytes);
  void SendText(std::string_view utf8) { SendBytes(utf8); }
  // A key code of platform/input_event.h with mod:: bits; cursor keys follow the
  // program's DECCKM setting.
  void SendKey(int code, int modifiers = 0);
  // Mouse reports are sent only when the program has turned on reporting of that
  // kind, as xterm does; otherwise nothing is sent and the test fails.
  void SendMouse(MouseAction action, int button, int row, int col, int modifiers = 0);
  void Press(int row, int col, int button = 1) { SendMouse(MouseAction::kPress, button, row, col); }
  void Release(int row, int col, int button = 1) {
    SendMouse(MouseAction::kRelease, button, row, col);
  }
  void Drag(int row, int col, int button = 1) { SendMouse(MouseAction::kDrag, button, row, col); }
  void Click(int row, int col, int button = 1) {
    Press(row, col, button);
    Release(row, col, button);
  }

 private:
  friend struct SessionCallbacks;

  // Reads what the program has written so far (within the drain rate), without
  // blocking.
  void Drain();
  // Bytes the drain rate lets through now.
  size_t DrainAllowance();
  // Blocks until output, the program's exit, or timeoutMs.
  void PollOnce(int64_t timeoutMs);
  void TryReap();
  bool Finished() const { return reaped_ && masterEof_; }
  std::string EndedText() const;
  void Feed(const char* bytes, size_t len);
  void Kill();

  SystemClock clock_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermState* state_ = nullptr;
  static constexpr int kStartRows = 25;
  static constexpr int kStartCols = 80;
  int rows_ = kStartRows, cols_ = kStartCols;
  int startRows_ = kStartRows, startCols_ = kStartCols;
  pid_t pid_ = 0;
  int master_ = -1;
  int pidfd_ = -1;
  bool masterEof_ = false;
  bool reaped_ = false;
  int exitCode_ = -1;
  bool cursorVisible_ = true;
  bool altScreen_ = false;
  CursorLook cursorLook_;
  int mouseMode_ = 0;
  std::string transcript_;
  int64_t drainBytesPerSecond_ = 0;
  int64_t drainCredit_ = 0;
  int64_t lastCreditMs_ = 0;
  // What libvterm would answer the program; the harness answers nothing.
  mutable std::string replies_;
};

// A fresh directory under TMPDIR, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  // Writes a file (bytes as given) relative to the directory, creating folders.
  void Write(const std::string& relativePath, std::string_view bytes) const;
  // The bytes of a file relative to the directory; empty when it cannot be read.
  std::string Read(const std::string& relativePath) const;

 private:
  std::string path_;
};

// The executables under test, from the build tree.
std::string VerdanoPath();
std::string InterviewPath();
std::string DocumentPath();
// The harness's own test program (tests/e2e/e2e_fixture.cpp).
std::string FixturePath();

// The sample library as the build compiles it, its menus and the data files of
// every kind, copied into `dir`.
void CopySample(const ScratchDir& dir);

}  // namespace vd::e2e
