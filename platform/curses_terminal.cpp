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
#include "platform/fd_write.h"

namespace vd {
namespace {

constexpr std::string_view kEnlargeRequest = "Please enlarge this window to at least 80 x 25";
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
constexpr std::string_view kCursorShapeDefault = "\x1b[0 q";

// Signals after which the terminal is given back before the process ends.
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                  SIGABRT, SIGBUS,  SIGFPE, SIGILL};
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
};
EmergencyRestore gEmergency;
struct sigaction gPreviousActions[kEndingSignalCount];
struct sigaction gPreviousWinch;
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
  RestoreInEmergency();
  // Put back what was there before (the default action, or a sanitizer's
  // handler) and let it act on the same signal.
  for (size_t i = 0; i < kEndingSignalCount; ++i) {
    if (kEndingSignals[i] == sig) sigaction(sig, &gPreviousActions[i], nullptr);
  }
  raise(sig);
}

void OnResize(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] ssize_t n = write(gWakePipe[1], &byte, 1);
  errno = saved;
}

// Puts back the signal actions found at the start and closes the wake-up pipe.
void ReleaseProcessHooks() {
  for (size_t i = 0; i < kEndingSignalCount; ++i) {
    sigaction(kEndingSignals[i], &gPreviousActions[i], nullptr);
  }
  sigaction(SIGWINCH, &gPreviousWinch, nullptr);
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

// Box drawing and the other CP437 glyphs need a UTF-8 locale; the user's own
// comes first.
void ChooseUtf8Locale() {
  std::setlocale(LC_ALL, "");
  if (LocaleIsUtf8()) return;
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    if (std::setlocale(LC_CTYPE, name) != nullptr && LocaleIsUtf8()) return;
  }
}

}  // namespace

CursesTerminal::CursesTerminal(Clock& clock) : clock_(clock) {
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

  const char* term = std::getenv("TERM");
  const std::string termName = term ? term : "";
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    openError_ = "Unknown terminal type \"" + termName + "\".";
    ReleaseProcessHooks();
    return;
  }
  // A terminal that cannot place the cursor cannot show a screen of cells.
  if (TerminfoString("cup").empty()) {
    endwin();
    delscreen(screen);
    openError_ = "The terminal type \"" + termName + "\" cannot show full screens.";
    ReleaseProcessHooks();
    return;
  }
  screen_ = screen;
  open_ = true;
  gActive = this;
  if (!gProcessHooksInstalled) {
    gProcessHooksInstalled = true;
    std::atexit(&CursesTerminal::RestoreActiveAtExit);
    gPreviousTerminate = std::set_terminate(OnTerminate);
  }

  undoKeypad_ = TerminfoString("rmkx");
  undoFullScreen_ = TerminfoString("sgr0") + TerminfoString("op") + TerminfoString("cnorm") +
                    TerminfoString("rmcup");
  noAlternateScreen_ = TerminfoString("smcup").empty();
  mouse_ = XtermLike(termName);
  cursorShapeKnown_ = !TerminfoString("Ss").empty() || StartsWithAny(termName, {"xterm", "tmux"});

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
  EnterModes();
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
  clearok(curscr, TRUE);
  erase();
  refresh();  // flushes curses' output before ours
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
        erase();
        refresh();
      }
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
  // After any change of size the whole window is drawn again.
  clearok(curscr, TRUE);
  erase();
  shownValid_ = false;
  cursorVisible_ = -1;
  if (tooSmall_) {
    ShowEnlargeRequest();
  } else {
    Draw();
  }
}

void CursesTerminal::ShowEnlargeRequest() {
  attrset(A_NORMAL);
  mvaddnstr(0, 0, kEnlargeRequest.data(), std::min<int>(COLS, kEnlargeRequest.size()));
  curs_set(0);
  refresh();
}

void CursesTerminal::Present(const ScreenBuffer& screen) {
  wanted_ = screen;
  if (!active_ || tooSmall_) return;
  Draw();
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
    const int64_t now = clock_.NowMs();
    const std::optional<int64_t> escDeadline = decoder_.DeadlineMs();
    if (escDeadline && now >= *escDeadline) {
      Accept(decoder_.Feed({}, now));
      continue;
    }
    std::optional<int64_t> wake = tooSmall_ ? std::nullopt : deadlineMs;
    if (!tooSmall_ && wake && now >= *wake) return std::nullopt;
    if (escDeadline) wake = wake ? std::min(*wake, *escDeadline) : *escDeadline;
    const int timeoutMs =
        wake ? static_cast<int>(std::clamp<int64_t>(*wake - now, 0, INT_MAX)) : -1;
    pollfd fds[2] = {{inFd_, POLLIN, 0}, {gWakePipe[0], POLLIN, 0}};
    const int ready = poll(fds, 2, timeoutMs);
    if (ready < 0) {
      if (errno == EINTR) continue;
      InputGone();
    }
    if (fds[1].revents & POLLIN) {
      char drain[64];
      while (read(gWakePipe[0], drain, sizeof drain) > 0) {
      }
      CheckSize();
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) ReadInput();
  }
}

void CursesTerminal::Beep() {
  if (active_) {
    beep();
  } else {
    WriteAllToFd(outFd_, "\a");
  }
}

void CursesTerminal::Suspend() {
  if (!active_) return;
  RestoreModes();
}

void CursesTerminal::Resume() {
  if (!open_ || active_ || finished_) return;
  refresh();  // curses takes the terminal back
  EnterModes();
}

void CursesTerminal::Finish(const std::vector<std::string>& finalLines) {
  if (!open_) return;
  RestoreModes();
  finished_ = true;
  for (const std::string& line : finalLines) WriteAllToFd(outFd_, Cp437ToUtf8(line) + "\n");
}

}  // namespace vd
