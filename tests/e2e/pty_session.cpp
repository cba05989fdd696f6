/*
 * Runs a program on a pseudo-terminal and keeps a libvterm screen of what it draws, so that a test
 * can type and look as a user would. Start puts the child on the terminal; Drain reads its output
 * and Feed hands it to the emulator, whose callbacks record cursor, mouse and screen modes. No
 * thread reads in the background: the screen advances when a call drains output, so the waits loop
 * over Drain, a check and PollOnce. Keys and mouse events drain first, because what may be sent
 * depends on modes the program has set. ScratchDir supplies a temporary directory, removed when
 * the object ends.
 */
#include "tests/e2e/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "platform/cp437.h"
#include "platform/input_event.h"

extern char** environ;

namespace vd::e2e {

struct SessionCallbacks {
  // Collects what the emulator would send to the program. Feed discards it, so the program gets no
  // answer to terminal queries; AppCursorKeys reads it to learn how the Up key is encoded.
  static void Output(const char* bytes, size_t len, void* user) {
    static_cast<PtySession*>(user)->replies_.append(bytes, len);
  }
  // Copies the modes tests ask about into the session as the emulator meets them in the output.
  // They are therefore only as fresh as the last Drain.
  static int TermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<PtySession*>(user);
    switch (prop) {
      case VTERM_PROP_CURSORVISIBLE:
        self->cursorVisible_ = value->boolean;
        break;
      case VTERM_PROP_ALTSCREEN:
        self->altScreen_ = value->boolean;
        break;
      case VTERM_PROP_MOUSE:
        self->mouseMode_ = value->number;
        break;
      case VTERM_PROP_CURSORBLINK:
        self->cursorLook_.blink = value->boolean;
        break;
      case VTERM_PROP_CURSORSHAPE:
        self->cursorLook_.shape =
            value->number == VTERM_PROP_CURSORSHAPE_UNDERLINE  ? CursorShape::kUnderline
            : value->number == VTERM_PROP_CURSORSHAPE_BAR_LEFT ? CursorShape::kBar
                                                               : CursorShape::kBlock;
        break;
      default:
        break;
    }
    // Nonzero tells libvterm that the property was accepted, also for those ignored here.
    return 1;
  }
};

namespace {

// Cell contents are fetched from the screen on demand, so property changes are the one event that
// needs a callback.
constexpr VTermScreenCallbacks kScreenCallbacks = {
    .damage = nullptr,
    .moverect = nullptr,
    .movecursor = nullptr,
    .settermprop = SessionCallbacks::TermProp,
    .bell = nullptr,
    .resize = nullptr,
    .sb_pushline = nullptr,
    .sb_popline = nullptr,
};

// The VGA text palette in DOS colour order, for colours given as RGB.
constexpr std::array<std::array<int, 3>, 16> kDosRgb = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// Terminal colour 0-15 (black, red, green, yellow, blue, ...) to DOS order
// (black, blue, green, cyan, red, ...): blue and red swap, cyan and yellow swap.
int AnsiToDos(int index) {
  // Bits 0-2 are looked up and bit 3, the bright bit, is kept: blue 4 becomes 1, and bright blue
  // 12 becomes 1 | 8 = 9.
  static constexpr int kSwap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kSwap[index & 7] | (index & 8);
}

// Reduces a terminal colour to a DOS colour 0-15. Defaults become light grey 7 on black 0, the
// first 16 indexed colours are reordered, and the rest go to the nearest palette entry by squared
// RGB distance.
int DosColor(const VTermState* state, VTermColor color, bool foreground) {
  if (foreground && VTERM_COLOR_IS_DEFAULT_FG(&color)) return 7;
  if (!foreground && VTERM_COLOR_IS_DEFAULT_BG(&color)) return 0;
  if (VTERM_COLOR_IS_INDEXED(&color) && color.indexed.idx < 16) {
    return AnsiToDos(color.indexed.idx);
  }
  // Rewrites the local copy as RGB, which also covers indexed colours from 16 up; the loop below
  // reads the rgb member and needs this done first.
  vterm_state_convert_color_to_rgb(state, &color);
  int best = 0;
  long bestDistance = std::numeric_limits<long>::max();
  for (int i = 0; i < 16; ++i) {
    const long dr = color.rgb.red - kDosRgb[i][0];
    const long dg = color.rgb.green - kDosRgb[i][1];
    const long db = color.rgb.blue - kDosRgb[i][2];
    const long distance = dr * dr + dg * dg + db * db;
    // Strictly less, so on a tie the lower colour number stays.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

std::string Visible(std::string_view bytes) {
  std::string out;
  for (char ch : bytes) {
    const auto b = static_cast<uint8_t>(ch);
    if (b == 0x1b) {
      out += "\\e";
    } else if (b == '\n') {
      // The newline is shown as an escape and also kept, so that a long transcript still breaks
      // into lines.
      out += "\\n\n";
    } else if (b < 32 || b == 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", b);
      out += hex;
    } else {
      // Bytes from 128 up pass unchanged, which keeps UTF-8 characters readable.
      out += ch;
    }
  }
  return out;
}

}  // namespace

PtySession::PtySession() {
  vt_ = vterm_new(rows_, cols_);
  vterm_set_utf8(vt_, 1);
  // libvterm keeps this pointer for its callbacks, so the session must stay at the same address as
  // long as vt_ lives.
  vterm_output_set_callback(vt_, SessionCallbacks::Output, this);
  state_ = vterm_obtain_state(vt_);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  // The reset comes after the callbacks are set, so the initial cursor properties it sends out
  // reach TermProp.
  vterm_screen_reset(screen_, 1);
}

// The program is killed and reaped before its terminal is closed, so a test that fails halfway
// leaves no child behind.
PtySession::~PtySession() {
  Kill();
  if (master_ >= 0) close(master_);
  if (pidfd_ >= 0) close(pidfd_);
  vterm_free(vt_);
}

void PtySession::Kill() {
  if (!Running()) return;
  // The program leads its own session and group (forkpty); take anything it started too.
  kill(-pid_, SIGKILL);
  // Straight after the fork the child may not lead its group yet, and the group kill then finds
  // nobody; this one reaches it by its own number.
  kill(pid_, SIGKILL);
  int status = 0;
  // Waits without WNOHANG, which is bounded because SIGKILL cannot be caught; an interrupted wait
  // is repeated. The status is dropped and exitCode_ stays as it was.
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  reaped_ = true;
}

::testing::AssertionResult PtySession::Start(const std::string& program, const std::string& workDir,
                                             const Environment& extra) {
  // pid_ keeps its value after the program ends, so a session runs one program in its life and a
  // second run needs a new PtySession.
  if (pid_ > 0) return ::testing::AssertionFailure() << "a program was already started";
  if (access(program.c_str(), X_OK) != 0) {
    return ::testing::AssertionFailure() << program << " is not an executable file";
  }
  if (!std::filesystem::is_directory(workDir)) {
    return ::testing::AssertionFailure() << workDir << " is not a directory";
  }

  // The environment is built from nothing rather than inherited, so the runner's own TERM or
  // locale cannot change what the program draws.
  Environment env = {
      {"TERM", "xterm-256color"},
      {"LANG", "C.UTF-8"},
      {"LC_ALL", "C.UTF-8"},
      {"HOME", workDir},
      {"PATH", "/usr/local/bin:/usr/bin:/bin"},
  };
  // Taken from the runner where set: the search path, the places of terminal descriptions and the
  // sanitizer options.
  for (const char* name :
       {"PATH", "TERMINFO", "TERMINFO_DIRS", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = getenv(name)) env.emplace_back(name, value);
  }
  // The caller's entries go last and so override both groups above.
  env.insert(env.end(), extra.begin(), extra.end());
  // Later entries win.
  std::vector<std::string> envStrings;
  // An entry is dropped if its name occurs again further on. With PATH set in the runner, the
  // default at index 4 meets the one at index 5 and only the latter is passed.
  for (size_t i = 0; i < env.size(); ++i) {
    bool overridden = false;
    for (size_t j = i + 1; j < env.size(); ++j) overridden |= env[j].first == env[i].first;
    if (!overridden) envStrings.push_back(env[i].first + "=" + env[i].second);
  }
  std::vector<char*> envp;
  // envp points into envStrings, which must not change from here to execve. Both are finished
  // before the fork, because allocating memory in the child is not async-signal-safe.
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string argv0 = program;
  char* argv[] = {argv0.data(), nullptr};

  rows_ = startRows_;
  cols_ = startCols_;
  // Emulator and pseudo-terminal get the same size; otherwise the program would lay out its screen
  // for other dimensions than those the tests read.
  vterm_set_size(vt_, rows_, cols_);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(cols_);

  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return ::testing::AssertionFailure() << "forkpty: " << std::strerror(errno);
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec. A terminal emulator
    // starts its program with every signal at its default action and none
    // blocked, whatever the test runner ignores (a job started in the
    // background ignores SIGINT and SIGQUIT).
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    // SIGKILL and SIGSTOP cannot be changed; sigaction fails for them and the result is ignored.
    // The loop is needed because ignored signals stay ignored across execve.
    for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &defaultAction, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // _exit skips the exit handlers and stream buffers copied from the test runner. Status 126
    // means the directory could not be entered, 127 that execve failed.
    if (chdir(workDir.c_str()) != 0) _exit(126);
    execve(program.c_str(), argv, envp.data());
    static const char kMessage[] = "execve failed\r\n";
    [[maybe_unused]] auto ignored = write(2, kMessage, sizeof kMessage - 1);
    _exit(127);
  }
  pid_ = pid;
  master_ = master;
  // Close-on-exec keeps programs started by later sessions from holding this terminal open.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  // Drain relies on reads that return EAGAIN when nothing is waiting; with a blocking descriptor
  // it would hang on a quiet program.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  // A pidfd becomes readable when the program ends, so PollOnce can wait for output and exit
  // together. If the kernel refuses it the value is -1, and PollOnce wakes at least every 20 ms
  // instead.
  pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  return ::testing::AssertionSuccess();
}

void PtySession::Resize(int rows, int cols) {
  Drain();  // output written for the old size is read at the old size
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_, rows, cols);
  // Without a program just the emulator is resized, and Start later sets the size again from
  // startRows_ and startCols_.
  if (master_ < 0) return;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  // The kernel stores the new size and sends SIGWINCH to the terminal's foreground process group.
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::Signal(int signalNumber) {
  if (!Running()) {
    ADD_FAILURE() << "no running program to signal";
    return;
  }
  // Goes to the program alone, not to its group as in Kill.
  if (kill(pid_, signalNumber) != 0) ADD_FAILURE() << "kill: " << std::strerror(errno);
}

bool PtySession::LineMode() const {
  // The master side reports the settings of the terminal the program has.
  termios settings{};
  if (master_ < 0 || tcgetattr(master_, &settings) != 0) return false;
  // Line mode here means both line editing and echo are on; a program with just one of them
  // switched off counts as out of it.
  return (settings.c_lflag & ICANON) != 0 && (settings.c_lflag & ECHO) != 0;
}

void PtySession::Feed(const char* bytes, size_t len) {
  transcript_.append(bytes, len);
  vterm_input_write(vt_, bytes, len);
  replies_.clear();
}

// Says how many bytes Drain may read now. Without a rate there is no limit; with one, credit grows
// with time and Drain takes off what it read. At 100000 bytes a second, 5 ms add 500 bytes, and
// the credit stops at 1000.
size_t PtySession::DrainAllowance() {
  if (drainBytesPerSecond_ <= 0) return std::numeric_limits<size_t>::max();
  const int64_t now = clock_.NowMs();
  // At most a hundredth of a second's worth saved up, as a link's buffer holds.
  drainCredit_ = std::min(drainCredit_ + (now - lastCreditMs_) * drainBytesPerSecond_ / 1000,
                          std::max<int64_t>(drainBytesPerSecond_ / 100, 1));
  lastCreditMs_ = now;
  return static_cast<size_t>(drainCredit_);
}

// Takes the waiting output without blocking, until the terminal is empty, the credit is used up or
// the terminal is closed.
void PtySession::Drain() {
  if (master_ < 0 || masterEof_) return;
  char buffer[4096];
  for (;;) {
    const size_t allowed = std::min(sizeof buffer, DrainAllowance());
    if (allowed == 0) return;
    const ssize_t n = read(master_, buffer, allowed);
    if (n > 0) {
      if (drainBytesPerSecond_ > 0) drainCredit_ -= n;
      Feed(buffer, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      return;
    } else {
      // EIO: no process has the terminal open any more.
      masterEof_ = true;
      return;
    }
  }
}

// Collects the exit status without waiting. It must happen once, since the process number is free
// for reuse after that; reaped_ guards this.
void PtySession::TryReap() {
  if (pid_ <= 0 || reaped_) return;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return;
  reaped_ = true;
  // Follows the shell's convention: exit status 3 gives 3, death by SIGTERM (15) gives 143.
  exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Sleeps until there is output, the program ends or the time is up. It reads nothing itself; the
// caller's loop drains and reaps afterwards.
void PtySession::PollOnce(int64_t timeoutMs) {
  pollfd fds[2];
  nfds_t count = 0;
  // Output the drain rate holds back is left waiting until it may be taken.
  const bool held = DrainAllowance() == 0;
  if (held) timeoutMs = std::min<int64_t>(timeoutMs, 1);
  // A terminal that is held back or at its end is left out, because poll would report it at once
  // each time and the wait would become a busy loop.
  if (master_ >= 0 && !masterEof_ && !held) fds[count++] = {master_, POLLIN, 0};
  if (pidfd_ >= 0 && !reaped_) fds[count++] = {pidfd_, POLLIN, 0};
  // Without a pidfd the exit shows only through waitpid; look again now and then.
  if (pidfd_ < 0 && !reaped_) timeoutMs = std::min<int64_t>(timeoutMs, 20);
  if (count == 0) {
    if (held) poll(nullptr, 0, 1);
    return;
  }
  // May return early or after at most a minute; callers loop against their own deadline.
  poll(fds, count, static_cast<int>(std::clamp<int64_t>(timeoutMs, 0, 60000)));
}

std::string PtySession::EndedText() const {
  return "the program ended with status " + std::to_string(exitCode_);
}

::testing::AssertionResult PtySession::WaitFor(const std::function<bool()>& done,
                                               std::string_view what, int timeoutMs) {
  // The condition is tested after each drain, possibly many times, so it should just look at the
  // session. It is tested at least once, even with a timeout of 0.
  const int64_t deadline = clock_.NowMs() + timeoutMs;
  for (;;) {
    Drain();
    if (done()) return ::testing::AssertionSuccess();
    TryReap();
    if (Finished() || pid_ <= 0) {
      // The program may have written its last output between the drain above and its exit, so the
      // screen is brought up to date and tested once more before this counts as a failure.
      Drain();
      if (done()) return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure()
             << (pid_ <= 0 ? "no program was started" : EndedText()) << " before " << what << "\n"
             << ScreenDump();
    }
    const int64_t left = deadline - clock_.NowMs();
    if (left <= 0) {
      return ::testing::AssertionFailure() << "no " << what << " within " << timeoutMs << " ms\n"
                                           << ScreenDump();
    }
    PollOnce(left);
  }
}

::testing::AssertionResult PtySession::WaitForText(int row, int col, std::string_view utf8,
                                                   int timeoutMs) {
  // One cell per code point: count the bytes that do not continue a character.
  const int len = static_cast<int>(std::count_if(
      utf8.begin(), utf8.end(), [](char ch) { return (static_cast<uint8_t>(ch) & 0xC0) != 0x80; }));
  const std::string want(utf8);
  return WaitFor(
      [&] { return Text(row, col, len) == want; },
      "\"" + want + "\" at row " + std::to_string(row) + ", column " + std::to_string(col),
      timeoutMs);
}

::testing::AssertionResult PtySession::WaitForTextCp437(int row, int col, std::string_view cp437,
                                                        int timeoutMs) {
  return WaitForText(row, col, Cp437ToUtf8(cp437), timeoutMs);
}

// Keeps draining while it waits, since a program blocked on a full terminal could not end. On a
// timeout it records a failure and returns -1, leaving the program running.
int PtySession::WaitForExit(int timeoutMs) {
  const int64_t deadline = clock_.NowMs() + timeoutMs;
  for (;;) {
    Drain();
    TryReap();
    if (reaped_ || pid_ <= 0) break;
    const int64_t left = deadline - clock_.NowMs();
    if (left <= 0) {
      ADD_FAILURE() << "the program did not end within " << timeoutMs << " ms\n" << ScreenDump();
      return -1;
    }
    PollOnce(left);
  }
  Drain();  // what it wrote last is still in the terminal
  return exitCode_;
}

char32_t PtySession::CellChar(int row, int col) const {
  // Rows and columns count from 1, as in the tests, and libvterm's from 0. A place off the screen
  // reads as a space, as does an empty cell.
  if (row < 1 || row > rows_ || col < 1 || col > cols_) return U' ';
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
  return cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
}

// Builds a DOS attribute byte: foreground in bits 0-3, background in bits 4-6, blink in bit 7.
// Bold yellow on blue is 6 | 8 = 14 over 1, thus 0x1E.
uint8_t PtySession::CellColors(int row, int col) const {
  if (row < 1 || row > rows_ || col < 1 || col > cols_) return 7;
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
  int fg = DosColor(state_, cell.fg, true);
  int bg = DosColor(state_, cell.bg, false);
  if (cell.attrs.bold) fg |= 8;
  // Swapped after bold is added, so in a reversed cell the brightness moves to the background.
  if (cell.attrs.reverse) std::swap(fg, bg);
  // Three bits hold the background, so a bright one is expressed through the blink bit: background
  // 15 gives 7 in bits 4-6 and sets 0x80.
  const bool blink = cell.attrs.blink || bg >= 8;
  return static_cast<uint8_t>((fg & 15) | ((bg & 7) << 4) | (blink ? 0x80 : 0));
}

// The length counts cells, not bytes; past the right edge the result is filled with spaces.
std::string PtySession::Text(int row, int col, int len) const {
  std::string out;
  for (int c = col; c < col + len; ++c) AppendUtf8(out, CellChar(row, c));
  return out;
}

std::string PtySession::TextCp437(int row, int col, int len) const {
  std::string out;
  for (int c = col; c < col + len; ++c) {
    const int code = UnicodeToCp437(CellChar(row, c));
    // One byte per cell keeps positions aligned; a character that has no CP437 code becomes a
    // question mark.
    out += static_cast<char>(code < 0 ? '?' : code);
  }
  return out;
}

int PtySession::CursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(state_, &pos);
  return pos.row + 1;
}

int PtySession::CursorCol() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(state_, &pos);
  return pos.col + 1;
}

bool PtySession::AppCursorKeys() const {
  // libvterm keeps DECCKM to itself; ask it what it would send for Up.
  replies_.clear();
  vterm_keyboard_key(vt_, VTERM_KEY_UP, VTERM_MOD_NONE);
  // Up is ESC O A with application cursor keys and ESC [ A without, so the second byte decides.
  const bool app = replies_.size() >= 2 && replies_[1] == 'O';
  replies_.clear();
  return app;
}

std::string PtySession::ScreenDump() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) {
    out += (r < 10 ? " " : "") + std::to_string(r) + "|" + Text(r, 1, cols_) + "|\n";
  }
  out += "cursor at row " + std::to_string(CursorRow()) + ", column " +
         std::to_string(CursorCol()) + (cursorVisible_ ? "" : " (hidden)") + "\n";
  return out;
}

std::string PtySession::Transcript() const {
  return Visible(transcript_);
}

void PtySession::SendBytes(std::string_view bytes) {
  if (master_ < 0) {
    ADD_FAILURE() << "no program to send input to";
    return;
  }
  // One deadline covers the whole string, however many partial writes it takes.
  const int64_t deadline = clock_.NowMs() + kDefaultTimeoutMs;
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = write(master_, bytes.data() + sent, bytes.size() - sent);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) {
      ADD_FAILURE() << "writing to the terminal: " << std::strerror(errno);
      return;
    }
    // The program is not reading; keep taking its output so that it can.
    Drain();
    const int64_t left = deadline - clock_.NowMs();
    if (left <= 0) {
      ADD_FAILURE() << "the program took no input for " << kDefaultTimeoutMs << " ms";
      return;
    }
    pollfd fd = {master_, POLLOUT, 0};
    poll(&fd, 1, static_cast<int>(left));
  }
}

void PtySession::SendKey(int code, int modifiers) {
  Drain();  // a DECCKM change the program has written counts
  // The same arrow key has different bytes in the two cursor key modes, so the mode is asked for
  // at each key.
  const auto bytes = XtermKeyBytes(code, modifiers, AppCursorKeys());
  if (!bytes) {
    ADD_FAILURE() << "no key sends code " << code;
    return;
  }
  SendBytes(*bytes);
}

void PtySession::SendMouse(MouseAction action, int button, int row, int col, int modifiers) {
  Drain();
  // The libvterm mouse modes rise from none through click and drag to move, and each includes the
  // ones below. A press or release needs click; a drag is also reported in move mode.
  const int needed = action == MouseAction::kMove   ? VTERM_PROP_MOUSE_MOVE
                     : action == MouseAction::kDrag ? VTERM_PROP_MOUSE_DRAG
                                                    : VTERM_PROP_MOUSE_CLICK;
  // A real terminal would send nothing here, so the test fails instead of feeding the program
  // events a user could not cause.
  if (mouseMode_ < needed) {
    ADD_FAILURE() << "the program has not turned on the mouse reports this needs (mode "
                  << mouseMode_ << ", needs " << needed << ")";
    return;
  }
  SendBytes(XtermMouseBytes(action, button, row, col, modifiers));
}

ScratchDir::ScratchDir() {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/verdano-e2e-XXXXXX";
  // mkdtemp replaces the X characters in the string itself, so pattern holds the real name
  // afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
  }
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // With an error code the removal does not throw on a file system error, which in a destructor
  // would end the test run.
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::Write(const std::string& relativePath, std::string_view bytes) const {
  const std::filesystem::path file = std::filesystem::path(path_) / relativePath;
  // Makes missing parents, so writing CLIENTS/NOTES.TXT also creates CLIENTS. An existing file is
  // replaced.
  std::filesystem::create_directories(file.parent_path());
  // Binary mode, here and in Read, keeps the CR LF line ends byte for byte.
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << file;
}

// A file that cannot be opened reads as an empty string without recording a failure.
std::string ScratchDir::Read(const std::string& relativePath) const {
  std::ifstream in(std::filesystem::path(path_) / relativePath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string VerdanoPath() {
  // The paths here and below are macros that the build must define as strings.
  return VD_E2E_VERDANO;
}
std::string InterviewPath() {
  return VD_E2E_INTERVIEW;
}
std::string DocumentPath() {
  return VD_E2E_DOCUMENT;
}
std::string FixturePath() {
  return VD_E2E_FIXTURE;
}

void CopySample(const ScratchDir& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(VD_E2E_LIBRARY)) {
    // Copies the top level only; subdirectories are skipped.
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    dir.Write(entry.path().filename().string(),
              std::string(std::istreambuf_iterator<char>(in), {}));
  }
}

}  // namespace vd::e2e
