#include "platform/curses_terminal.h"

// Wide-character curses: cchar_t and add_wch.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "platform/cp437.h"
#include "platform/ending_cleanup.h"
#include "platform/fd_write.h"

namespace vd {
namespace {

constexpr std::string_view kEnlargeRequest = "Please enlarge this window to at least 80 x 25";
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
constexpr std::string_view kCursorShapeDefault = "\x1b[0 q";
// Frames a program that looks at the keyboard without waiting sends at most.
constexpr int64_t kFrameIntervalMs = 50;

// Signals after which the terminal is given back before the process ends:
// every signal whose default action ends it.
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV,   SIGABRT,
                                  SIGBUS,  SIGFPE,  SIGILL,  SIGPIPE, SIGALRM,   SIGUSR1,
                                  SIGUSR2, SIGXCPU, SIGXFSZ, SIGSYS,  SIGVTALRM, SIGPROF};
constexpr size_t kEndingSignalCount = sizeof(kEndingSignals) / sizeof(kEndingSignals[0]);

// What a signal handler may do to give the terminal back: write prepared bytes
// and put back the terminal settings. Filled in outside signal context; `armed`
// is cleared while it changes.
struct EmergencyRestore {
  volatile sig_atomic_t armed = 0;
  int fd = -1;
  char bytes[1024] = {};
  size_t length = 0;
  termios settings{};
  bool haveSettings = false;
  // The program's own settings, saved on a stop and put back on continuing.
  termios programSettings{};
};
EmergencyRestore gEmergency;
struct sigaction gPreviousActions[kEndingSignalCount];
struct sigaction gPreviousWinch;
struct sigaction gPreviousStop;
struct sigaction gPreviousContinue;
struct sigaction gStopAction;
bool gStopHandled = false;
// Set by SIGCONT: the terminal must be taken back when next waited on.
volatile sig_atomic_t gContinued = 0;
int gWakePipe[2] = {-1, -1};
CursesTerminal* gActive = nullptr;
std::terminate_handler gPreviousTerminate = nullptr;
bool gProcessHooksInstalled = false;

// Async-signal-safe: only write() and tcsetattr().
void RestoreInEmergency() {
  if (!gEmergency.armed) return;
  gEmergency.armed = 0;
  WriteAllToFd(gEmergency.fd, std::string_view(gEmergency.bytes, gEmergency.length));
  if (gEmergency.haveSettings) tcsetattr(gEmergency.fd, TCSADRAIN, &gEmergency.settings);
}

void OnEndingSignal(int sig) {
  RemoveFilesOnEnding();
  RestoreInEmergency();
  // Put back what was there before (the default action, or a sanitizer's
  // handler) and let it act on the same signal.
  for (size_t i = 0; i < kEndingSignalCount; ++i) {
    if (kEndingSignals[i] == sig) sigaction(sig, &gPreviousActions[i], nullptr);
  }
  raise(sig);
}

void WakeUp() {
  const char byte = 1;
  [[maybe_unused]] ssize_t n = write(gWakePipe[1], &byte, 1);
}

void OnResize(int) {
  const int saved = errno;
  WakeUp();
  errno = saved;
}

// A stop from outside (kill -TSTP): the terminal goes back to the shell before
// the process stops, and the program's settings return as soon as it continues
// (keys typed before the next wait are then read raw, not echoed).
void OnStopSignal(int) {
  const int saved = errno;
  const bool taken = gEmergency.armed != 0;
  if (taken) tcgetattr(gEmergency.fd, &gEmergency.programSettings);
  RestoreInEmergency();
  struct sigaction stop {};
  sigemptyset(&stop.sa_mask);
  stop.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &stop, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(SIGTSTP);  // stops here until SIGCONT
  sigaction(SIGTSTP, &gStopAction, nullptr);
  if (taken) {
    tcsetattr(gEmergency.fd, TCSADRAIN, &gEmergency.programSettings);
    gEmergency.armed = 1;
    // Continued, or never stopped: the kernel drops the stop of a process
    // group no shell waits on. Either way the terminal is taken back.
    gContinued = 1;
    WakeUp();
  }
  errno = saved;
}

void OnContinue(int) {
  const int saved = errno;
  gContinued = 1;
  WakeUp();
  errno = saved;
}

// Puts back the signal actions found at the start and closes the wake-up pipe.
void ReleaseProcessHooks() {
  for (size_t i = 0; i < kEndingSignalCount; ++i) {
    sigaction(kEndingSignals[i], &gPreviousActions[i], nullptr);
  }
  sigaction(SIGWINCH, &gPreviousWinch, nullptr);
  if (gStopHandled) sigaction(SIGTSTP, &gPreviousStop, nullptr);
  sigaction(SIGCONT, &gPreviousContinue, nullptr);
  close(gWakePipe[0]);
  close(gWakePipe[1]);
  gWakePipe[0] = gWakePipe[1] = -1;
}

void OnTerminate() {
  RestoreInEmergency();
  if (gPreviousTerminate != nullptr) gPreviousTerminate();
  std::abort();
}

// A terminfo string without its padding specifications ("$<5>").
std::string TerminfoString(const char* name) {
  const char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  std::string out;
  for (const char* p = s; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    out.push_back(*p);
  }
  return out;
}

bool StartsWithAny(std::string_view text, std::initializer_list<std::string_view> prefixes) {
  return std::any_of(prefixes.begin(), prefixes.end(),
                     [&](std::string_view p) { return text.substr(0, p.size()) == p; });
}

// Terminals that take xterm's mouse reporting sequences.
bool XtermLike(std::string_view term) {
  return StartsWithAny(term, {"xterm", "tmux", "screen", "rxvt", "alacritty", "foot", "kitty",
                              "wezterm", "vte", "gnome", "konsole", "putty", "mintty", "st-"});
}

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// Box drawing and the other CP437 glyphs need a UTF-8 character type; the
// user's own comes first. Only the character type is taken: numbers in the
// system's files keep their one form whatever the user's locale, and loading
// the other categories only slows the start.
void ChooseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (LocaleIsUtf8()) return;
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    if (std::setlocale(LC_CTYPE, name) != nullptr && LocaleIsUtf8()) return;
  }
}

}  // namespace

CursesTerminal::CursesTerminal(Clock& clock) : clock_(clock) {
  lastFrameMs_ = clock_.NowMs();
  inFd_ = STDIN_FILENO;
  outFd_ = STDOUT_FILENO;
  if (gActive != nullptr) {
    openError_ = "The terminal is already in use by this program.";
    return;
  }
  if (!isatty(inFd_) || !isatty(outFd_)) {
    openError_ = "This program must be run in a terminal.";
    return;
  }
  ChooseUtf8Locale();
  gEmergency.fd = outFd_;
  gEmergency.haveSettings = tcgetattr(outFd_, &gEmergency.settings) == 0;

  if (pipe2(gWakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    openError_ = std::string("Cannot prepare the terminal: ") + std::strerror(errno);
    return;
  }
  InstallSignalHandlers();
  const char* term = std::getenv("TERM");
  const std::string termName = term ? term : "";
  if (!StartCurses(termName)) return;
  ReadTerminalStrings(termName);
  SetUpColours();
  ecma48_ = WritesEcma48();
  EnterModes();
}

void CursesTerminal::InstallSignalHandlers() {
  // Ours before curses starts, so that curses installs none of its own.
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnResize;
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, &gPreviousWinch);
  action.sa_handler = OnEndingSignal;
  action.sa_flags = 0;
  for (size_t i = 0; i < kEndingSignalCount; ++i) {
    sigaction(kEndingSignals[i], nullptr, &gPreviousActions[i]);
    // A signal the caller chose to ignore stays ignored.
    if (gPreviousActions[i].sa_handler == SIG_IGN) continue;
    sigaction(kEndingSignals[i], &action, nullptr);
  }
  // Curses would install a stop handler of its own, which knows nothing of the
  // modes set here.
  sigaction(SIGTSTP, nullptr, &gPreviousStop);
  gStopHandled = gPreviousStop.sa_handler != SIG_IGN;
  if (gStopHandled) {
    gStopAction = action;
    gStopAction.sa_handler = OnStopSignal;
    gStopAction.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &gStopAction, nullptr);
  }
  action.sa_handler = OnContinue;
  action.sa_flags = SA_RESTART;
  sigaction(SIGCONT, &action, &gPreviousContinue);
  gContinued = 0;
}

bool CursesTerminal::StartCurses(const std::string& termName) {
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    openError_ = "Unknown terminal type \"" + termName + "\".";
    ReleaseProcessHooks();
    return false;
  }
  // A terminal that cannot place the cursor cannot show a screen of cells.
  if (TerminfoString("cup").empty()) {
    endwin();
    delscreen(screen);
    openError_ = "The terminal type \"" + termName + "\" cannot show full screens.";
    ReleaseProcessHooks();
    return false;
  }
  screen_ = screen;
  open_ = true;
  gActive = this;
  if (!gProcessHooksInstalled) {
    gProcessHooksInstalled = true;
    std::atexit(&CursesTerminal::RestoreActiveAtExit);
    gPreviousTerminate = std::set_terminate(OnTerminate);
  }
  return true;
}

void CursesTerminal::ReadTerminalStrings(const std::string& termName) {
  undoKeypad_ = TerminfoString("rmkx");
  undoFullScreen_ = TerminfoString("sgr0") + TerminfoString("op") + TerminfoString("cnorm") +
                    TerminfoString("rmcup");
  enterFullScreen_ = TerminfoString("smcup");
  enterKeypad_ = TerminfoString("smkx");
  hideCursor_ = TerminfoString("civis");
  showCursor_ = TerminfoString("cnorm");
  clearScreen_ = TerminfoString("clear");
  noAlternateScreen_ = enterFullScreen_.empty();
  margins_.autoMargin = tigetflag(const_cast<char*>("am")) > 0;
  margins_.wrapHeld = tigetflag(const_cast<char*>("xenl")) > 0;
  mouse_ = XtermLike(termName);
  cursorShapeKnown_ = !TerminfoString("Ss").empty() || StartsWithAny(termName, {"xterm", "tmux"});
}

void CursesTerminal::SetUpColours() {
  if (has_colors() && start_color() == OK) {
    if (COLORS >= 16 && COLOR_PAIRS > ColorPairCount(ColorDepth::kColors16)) {
      depth_ = ColorDepth::kColors16;
    } else if (COLORS >= 8 && COLOR_PAIRS > ColorPairCount(ColorDepth::kColors8)) {
      depth_ = ColorDepth::kColors8;
    }
  }
  // Colours of each pair, defined in ascending order afterwards: this curses
  // loses a node of its pair index when pairs are defined out of order.
  std::vector<std::pair<int, int>> pairColors(static_cast<size_t>(ColorPairCount(depth_)) + 1,
                                              {-1, -1});
  for (int attr = 0; attr < 256; ++attr) {
    const TerminalAttribute t = MapAttribute(static_cast<uint8_t>(attr), depth_);
    if (t.pair != 0) pairColors[static_cast<size_t>(t.pair)] = {t.foreground, t.background};
    CellLook& look = looks_[attr];
    attr_t bits = A_NORMAL;
    if (t.bold) bits |= A_BOLD;
    if (t.blink) bits |= A_BLINK;
    if (t.reverse) bits |= A_REVERSE;
    if (t.underline) bits |= A_UNDERLINE;
    look.attrs = bits;
    look.pair = static_cast<short>(t.pair);
    look.invisible = t.invisible;
  }
  for (size_t pair = 1; pair < pairColors.size(); ++pair) {
    if (pairColors[pair].first < 0) continue;
    init_pair(static_cast<short>(pair), static_cast<short>(pairColors[pair].first),
              static_cast<short>(pairColors[pair].second));
  }
}

bool CursesTerminal::WritesEcma48() const {
  // The cells are written here when the terminal's own strings are the
  // ECMA-48 ones this writer sends.
  const char* cup = tigetstr(const_cast<char*>("cup"));
  const bool ecmaCursor = std::string_view(tiparm(cup, 4, 9)) == "\x1b[5;10H";
  const std::string setaf = TerminfoString("setaf");
  const auto foreground = [&](int color) {
    return setaf.empty() ? std::string() : std::string(tiparm(setaf.c_str(), color));
  };
  switch (depth_) {
    case ColorDepth::kMonochrome:
      return ecmaCursor && TerminfoString("rev") == "\x1b[7m";
    case ColorDepth::kColors8:
      return ecmaCursor && foreground(1) == "\x1b[31m";
    case ColorDepth::kColors16:
      return ecmaCursor && foreground(1) == "\x1b[31m" && foreground(9) == "\x1b[91m";
  }
  return false;
}

CursesTerminal::~CursesTerminal() {
  if (!open_) return;
  RestoreModes();
  delscreen(static_cast<SCREEN*>(screen_));
  ReleaseProcessHooks();
  gActive = nullptr;
}

void CursesTerminal::RestoreActiveAtExit() {
  if (gActive != nullptr) gActive->RestoreModes();
}

void CursesTerminal::EnterModes() {
  // newterm put the terminal into full-screen mode (alternate screen); on a
  // resume, the first refresh does it again.
  Record(Mode::kFullScreen);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  typeahead(-1);  // never cut a refresh short to look at input
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  // UTF-8 needs all eight bits. (Not through meta(): its terminal string makes
  // xterm send Alt as the eighth bit in place of the Esc prefix.)
  termios settings{};
  if (tcgetattr(inFd_, &settings) == 0 && (settings.c_iflag & ISTRIP) != 0) {
    settings.c_iflag &= ~static_cast<tcflag_t>(ISTRIP);
    tcsetattr(inFd_, TCSADRAIN, &settings);
  }
  keypad(stdscr, TRUE);
  Record(Mode::kKeypad);
  if (mouse_) {
    WriteAllToFd(outFd_, kMouseOn);
    Record(Mode::kMouseReporting);
  }
  active_ = true;
  shownValid_ = false;
  cursorVisible_ = -1;
  cursorStyle_.reset();
  CheckSize();
}

void CursesTerminal::Record(Mode mode) {
  modes_.push_back(mode);
  UpdateEmergencyRestore();
}

void CursesTerminal::Undo(Mode mode) {
  switch (mode) {
    case Mode::kCursorShape:
      WriteAllToFd(outFd_, kCursorShapeDefault);
      break;
    case Mode::kMouseReporting:
      WriteAllToFd(outFd_, kMouseOff);
      break;
    case Mode::kKeypad:
      keypad(stdscr, FALSE);
      break;
    case Mode::kFullScreen:
      // Without an alternate screen the cells would stay under the shell's prompt.
      if (noAlternateScreen_) {
        clearok(curscr, TRUE);
        erase();
        refresh();
      }
      if (ecma48_ && cursorVisible_ == 0) WriteAllToFd(outFd_, showCursor_);
      endwin();
      break;
  }
}

void CursesTerminal::RestoreModes() {
  active_ = false;
  while (!modes_.empty()) {
    const Mode mode = modes_.back();
    modes_.pop_back();
    UpdateEmergencyRestore();
    Undo(mode);
  }
}

void CursesTerminal::UpdateEmergencyRestore() {
  gEmergency.armed = 0;
  std::string bytes;
  for (auto it = modes_.rbegin(); it != modes_.rend(); ++it) {
    switch (*it) {
      case Mode::kCursorShape:
        bytes += kCursorShapeDefault;
        break;
      case Mode::kMouseReporting:
        bytes += kMouseOff;
        break;
      case Mode::kKeypad:
        bytes += undoKeypad_;
        break;
      case Mode::kFullScreen:
        bytes += undoFullScreen_;
        break;
    }
  }
  gEmergency.length = std::min(bytes.size(), sizeof(gEmergency.bytes));
  std::memcpy(gEmergency.bytes, bytes.data(), gEmergency.length);
  // Curses took the settings over with full-screen mode; without it there is
  // nothing to give back.
  const bool fullScreen =
      std::find(modes_.begin(), modes_.end(), Mode::kFullScreen) != modes_.end();
  gEmergency.armed = fullScreen ? 1 : 0;
}

void CursesTerminal::CheckSize() {
  winsize size{};
  if (ioctl(outFd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      (size.ws_row != LINES || size.ws_col != COLS)) {
    resizeterm(size.ws_row, size.ws_col);
  }
  tooSmall_ = LINES < kScreenRows || COLS < kScreenCols;
  margins_.widerThanScreen = COLS > kScreenCols;
  // After any change of size the whole window is drawn again.
  clearok(curscr, TRUE);
  erase();
  if (ecma48_) refresh();  // the clear, flushed before the cells written here
  pen_.Forget();
  shownValid_ = false;
  // Until the program presents a screen, the cleared one stands.
  dirty_ = presented_;
  cursorVisible_ = -1;
  resendCursorStyle_ = true;
  // Otherwise the screen is sent whole when the program next waits.
  if (tooSmall_) ShowEnlargeRequest();
}

void CursesTerminal::ShowEnlargeRequest() {
  attrset(A_NORMAL);
  mvaddnstr(0, 0, kEnlargeRequest.data(), std::min<int>(COLS, kEnlargeRequest.size()));
  curs_set(0);
  refresh();
}

void CursesTerminal::Present(const ScreenBuffer& screen) {
  wanted_ = screen;
  dirty_ = true;
  presented_ = true;
}

void CursesTerminal::PutCell(int row, int col, const Cell& cell) {
  const CellLook& look = looks_[cell.attr];
  const wchar_t text[2] = {look.invisible ? L' ' : static_cast<wchar_t>(Cp437Glyph(cell.ch)),
                           L'\0'};
  cchar_t c;
  setcchar(&c, text, static_cast<attr_t>(look.attrs), look.pair, nullptr);
  // The bottom right cell cannot move the cursor on; curses still draws it.
  mvadd_wch(row - 1, col - 1, &c);
}

void CursesTerminal::Draw() {
  if (!dirty_ || !active_ || tooSmall_) return;
  dirty_ = false;
  lastFrameMs_ = clock_.NowMs();
  if (ecma48_) {
    DrawCells();
  } else {
    DrawThroughCurses();
  }
}

void CursesTerminal::DrawCells() {
  std::string out;
  const CursorState& cursor = wanted_.cursor;
  const int visible = cursor.visible ? 1 : 0;
  if (visible == 0 && cursorVisible_ != 0) out += hideCursor_;
  AppendCells(out, pen_, shownValid_ ? &shown_ : nullptr, wanted_, depth_, margins_);
  shown_ = wanted_;
  shownValid_ = true;
  // A hidden cursor may stay where the last cell left it.
  if (visible == 1) {
    AppendMove(out, pen_, std::clamp(cursor.row, 1, kScreenRows),
               std::clamp(cursor.col, 1, kScreenCols), false);
    // Showing the cursor (xterm's cnorm) also stops it blinking: the shape is
    // sent again after it.
    if (cursorVisible_ != 1) {
      out += showCursor_;
      resendCursorStyle_ = true;
    }
    if (cursorShapeKnown_) {
      const CursorStyle style = CursorStyleFor(cursor);
      if (style != cursorStyle_ || resendCursorStyle_) {
        if (!cursorStyle_) Record(Mode::kCursorShape);
        // Blinking, as the display adapter's cursor does.
        out += style == CursorStyle::kBlock ? "\x1b[1 q" : "\x1b[3 q";
        cursorStyle_ = style;
        resendCursorStyle_ = false;
      }
    }
  }
  cursorVisible_ = visible;
  WriteAllToFd(outFd_, out);
}

void CursesTerminal::DrawThroughCurses() {
  for (const CellRun& run : PlanChanges(shownValid_ ? &shown_ : nullptr, wanted_)) {
    for (int col = run.col; col < run.col + run.length; ++col) {
      PutCell(run.row, col, wanted_.at(run.row, col));
    }
  }
  shown_ = wanted_;
  shownValid_ = true;
  const CursorState& cursor = wanted_.cursor;
  const int visible = cursor.visible ? 1 : 0;
  // Showing the cursor (xterm's cnorm) also stops it blinking: the shape is
  // sent again after it.
  bool styleLost = false;
  if (visible != cursorVisible_) {
    curs_set(visible);
    cursorVisible_ = visible;
    styleLost = visible == 1;
  }
  styleLost = styleLost || resendCursorStyle_;
  resendCursorStyle_ = false;
  move(std::clamp(cursor.row, 1, kScreenRows) - 1, std::clamp(cursor.col, 1, kScreenCols) - 1);
  refresh();
  if (cursorShapeKnown_ && cursor.visible) {
    const CursorStyle style = CursorStyleFor(cursor);
    if (style != cursorStyle_ || styleLost) {
      if (!cursorStyle_) Record(Mode::kCursorShape);
      // Blinking, as the display adapter's cursor does.
      WriteAllToFd(outFd_, style == CursorStyle::kBlock ? "\x1b[1 q" : "\x1b[3 q");
      cursorStyle_ = style;
    }
  }
}

void CursesTerminal::Accept(const std::vector<InputEvent>& events) {
  for (const InputEvent& e : events) {
    const bool mouse = e.kind == EventKind::kMousePress || e.kind == EventKind::kMouseRelease ||
                       e.kind == EventKind::kMouseMove;
    if (mouse && !mouse_) continue;
    // Keys typed at the request to enlarge the window were typed blind; a
    // release still counts, so that no button stays down.
    if (tooSmall_ && e.kind != EventKind::kMouseRelease) continue;
    // A press beside the 80 x 25 screen hits nothing.
    if (e.kind == EventKind::kMousePress && (e.row > kScreenRows || e.col > kScreenCols)) continue;
    pending_.push_back(e);
  }
}

bool CursesTerminal::ReadWaitingInput() {
  pollfd fd = {inFd_, POLLIN, 0};
  if (poll(&fd, 1, 0) <= 0 || (fd.revents & (POLLIN | POLLHUP | POLLERR)) == 0) return false;
  ReadInput();
  return true;
}

void CursesTerminal::ReadInput() {
  char buffer[512];
  const ssize_t n = read(inFd_, buffer, sizeof buffer);
  if (n > 0) {
    Accept(decoder_.Feed(std::string_view(buffer, static_cast<size_t>(n)), clock_.NowMs()));
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    InputGone();
  }
}

void CursesTerminal::InputGone() {
  // The terminal has hung up: give it back and end as a hang-up would.
  RestoreModes();
  RemoveFilesOnEnding();
  signal(SIGHUP, SIG_DFL);
  raise(SIGHUP);
  std::_Exit(128 + SIGHUP);
}

std::optional<InputEvent> CursesTerminal::NextEvent(std::optional<int64_t> deadlineMs) {
  if (!active_) return InputEvent::Key(key::kEsc);
  for (;;) {
    if (!pending_.empty()) {
      const InputEvent event = pending_.front();
      pending_.pop_front();
      return event;
    }
    if (gContinued) {
      gContinued = 0;
      TakeBack();
    }
    // Keys typed ahead come before any drawing, and before a held Esc is
    // taken alone: the rest of its sequence may be among them.
    if (ReadWaitingInput()) continue;
    const int64_t now = clock_.NowMs();
    const std::optional<int64_t> escDeadline = decoder_.DeadlineMs();
    if (escDeadline && now >= *escDeadline) {
      Accept(decoder_.Feed({}, now));
      continue;
    }
    // A look at the keyboard without waiting draws only when the program has
    // been busy for a while since it last drew or waited: a long run still shows
    // its progress, and the work that follows a key reaches the terminal as one
    // frame at the next wait.
    const bool waits = !deadlineMs || *deadlineMs > now;
    if (waits || now - std::max(lastFrameMs_, lastWaitMs_) >= kFrameIntervalMs) Draw();
    std::optional<int64_t> wake = tooSmall_ ? std::nullopt : deadlineMs;
    if (!tooSmall_ && wake && now >= *wake) return std::nullopt;
    if (escDeadline) wake = wake ? std::min(*wake, *escDeadline) : *escDeadline;
    const int timeoutMs =
        wake ? static_cast<int>(std::clamp<int64_t>(*wake - now, 0, INT_MAX)) : -1;
    pollfd fds[2] = {{inFd_, POLLIN, 0}, {gWakePipe[0], POLLIN, 0}};
    const int ready = poll(fds, 2, timeoutMs);
    if (timeoutMs != 0) lastWaitMs_ = clock_.NowMs();
    if (ready < 0) {
      if (errno == EINTR) continue;
      InputGone();
    }
    if (fds[1].revents & POLLIN) {
      char drain[64];
      while (read(gWakePipe[0], drain, sizeof drain) > 0) {
      }
      if (gContinued) {
        gContinued = 0;
        TakeBack();
      } else {
        CheckSize();
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) ReadInput();
  }
}

void CursesTerminal::Beep() {
  // The bell in the output stream, after the frame it belongs to.
  Draw();
  WriteAllToFd(outFd_, "\a");
}

void CursesTerminal::TakeBack() {
  if (!active_) return;
  // The stop handler put the program's settings back; the modes it undid were
  // left on the list, and are entered again in their order.
  std::string out;
  for (const Mode mode : modes_) {
    switch (mode) {
      case Mode::kFullScreen:
        out += enterFullScreen_;
        break;
      case Mode::kKeypad:
        out += enterKeypad_;
        break;
      case Mode::kMouseReporting:
        out += kMouseOn;
        break;
      case Mode::kCursorShape:
        break;  // sent with the next frame
    }
  }
  WriteAllToFd(outFd_, out);
  CheckSize();
}

void CursesTerminal::Suspend() {
  if (!active_) return;
  Draw();  // the last frame is seen before the terminal is given away
  RestoreModes();
}

void CursesTerminal::Resume() {
  if (!open_ || active_ || finished_) return;
  refresh();  // curses takes the terminal back
  EnterModes();
}

void CursesTerminal::ClearOwnScreen() {
  if (!open_ || active_ || finished_) return;
  WriteAllToFd(outFd_, clearScreen_.empty() ? std::string("\x1B[H\x1B[2J") : clearScreen_);
}

void CursesTerminal::WaitKeyOnOwnScreen(std::string_view prompt) {
  if (!open_ || active_ || finished_) return;
  WriteAllToFd(outFd_, "\r\n" + Cp437ToUtf8(prompt));
  termios saved{};
  if (tcgetattr(inFd_, &saved) != 0) return;
  termios oneKey = saved;
  oneKey.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  oneKey.c_cc[VMIN] = 1;
  oneKey.c_cc[VTIME] = 0;
  tcsetattr(inFd_, TCSANOW, &oneKey);
  char byte = 0;
  while (read(inFd_, &byte, 1) < 0 && errno == EINTR) {
  }
  // The rest of a key's sequence would reach the program as keys of its own.
  tcflush(inFd_, TCIFLUSH);
  tcsetattr(inFd_, TCSANOW, &saved);
}

void CursesTerminal::Finish(const std::vector<std::string>& finalLines) {
  if (!open_) return;
  RestoreModes();
  finished_ = true;
  for (const std::string& line : finalLines) WriteAllToFd(outFd_, Cp437ToUtf8(line) + "\n");
}

}  // namespace vd
