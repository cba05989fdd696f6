// A small full-screen program for the harness tests: draws known colours and
// glyphs, reports its window size, and shows the bytes it receives as hex.

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/e2e/fixture_protocol.h"

namespace {

using namespace vd::e2e::fixture;

// volatile sig_atomic_t is the type a signal handler may write to portably; the drawing itself
// waits for the main loop, so it cannot land inside a half-written sequence.
volatile sig_atomic_t resized = 0;

void OnWinch(int) {
  resized = 1;
}

// write() may take part of the text or be interrupted by SIGWINCH, so the rest is sent again until
// done.
void Put(const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = write(1, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) std::exit(1);
    done += static_cast<size_t>(n);
  }
}

std::string At(int row, int col) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

void ShowLine(int row, const std::string& text) {
  Put(At(row, 1) + "\x1b[2K" + text);
}

void ShowSize() {
  // Zeroed, so a failed ioctl shows as 0x0.
  winsize size{};
  ioctl(1, TIOCGWINSZ, &size);
  ShowLine(kSizeRow, std::to_string(size.ws_row) + "x" + std::to_string(size.ws_col));
}

}  // namespace

int main() {
  termios saved{};
  tcgetattr(0, &saved);
  termios raw = saved;
  // Raw mode delivers control bytes such as 0x04 as data, without echo or line buffering.
  cfmakeraw(&raw);
  tcsetattr(0, TCSANOW, &raw);

  struct sigaction action {};
  action.sa_handler = OnWinch;
  sigaction(SIGWINCH, &action, nullptr);  // no SA_RESTART: poll() returns EINTR

  std::string screen = "\x1b[?1049h\x1b[0m\x1b[2J" + At(1, 1);
  // The leading 0 resets the attributes, so no case inherits from the one before.
  for (const ColorCase& c : kColorCases) screen += "\x1b[0;" + std::string(c.sgr) + "mX";
  screen += "\x1b[0m" + At(2, 1) + kGlyphLine;
  Put(screen);
  ShowSize();
  Put(At(3, 1) + kReady);

  std::string collected;
  int published = 0;
  for (;;) {
    if (resized) {
      // Cleared before the size is read, so a resize during the drawing sets it again.
      resized = 0;
      ShowSize();
    }
    pollfd in = {0, POLLIN, 0};
    if (poll(&in, 1, -1) < 0) continue;
    char buffer[256];
    const ssize_t n = read(0, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 1;
    for (ssize_t i = 0; i < n; ++i) {
      const char b = buffer[i];
      if (b == kPublish) {
        // The running number tells this line from an earlier one with the same bytes.
        std::string line = std::to_string(++published) + ":";
        for (char ch : collected) {
          char hex[4];
          // Without the cast a signed char such as 0xC3 would print as ffffffc3; hex has room for
          // a blank, two digits and the final zero.
          std::snprintf(hex, sizeof hex, " %02x", static_cast<unsigned char>(ch));
          line += hex;
        }
        ShowLine(kBytesRow, line);
        collected.clear();
      } else if (b == kAppCursorOn) {
        Put("\x1b[?1h");
        ShowLine(kModeRow, "app cursor on");
      } else if (b == kAppCursorOff) {
        Put("\x1b[?1l");
        ShowLine(kModeRow, "app cursor off");
      } else if (b == kMouseOn) {
        Put("\x1b[?1002h\x1b[?1006h");
        ShowLine(kModeRow, "mouse on");
      } else if (b == kQuit) {
        Put("\x1b[?1002l\x1b[?1006l\x1b[?1l\x1b[?1049l");
        tcsetattr(0, TCSANOW, &saved);
        return kQuitStatus;
      } else {
        collected += b;
      }
    }
  }
}
