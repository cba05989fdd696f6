// What the terminal link costs, measured through the end-to-end harness against
// two peer dialog programs (whiptail and dialog, skipped when not installed):
// bytes per typed character, bytes per changed cell for a bar move and a radio
// move, the first frame against the least its final cells need, and the time
// from exec to the first frame. Prints a table; see BENCHMARKS.md.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/figure.h"
#include "bench/peak_memory.h"
#include "platform/clock.h"
#include "platform/input_event.h"
#include "tests/e2e/office.h"
#include "tests/e2e/pty_session.h"

namespace vd::e2e {
namespace {

constexpr int kSettleMs = 150;  // trailing output of an update

struct Snapshot {
  std::vector<char32_t> chars;
  std::vector<uint8_t> colors;
};

Snapshot Take(const PtySession& s) {
  Snapshot out;
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      out.chars.push_back(s.CellChar(r, c));
      out.colors.push_back(s.CellColors(r, c));
    }
  }
  return out;
}

int Changed(const Snapshot& a, const Snapshot& b) {
  int n = 0;
  for (size_t i = 0; i < a.chars.size(); ++i) {
    n += (a.chars[i] != b.chars[i] || a.colors[i] != b.colors[i]) ? 1 : 0;
  }
  return n;
}

// The least bytes that show these cells: each glyph in UTF-8, and the
// shortest colour change (ESC [ 3 n m, 5 bytes) wherever the colours change in
// reading order.
size_t LeastBytes(const Snapshot& s) {
  size_t bytes = 0;
  for (size_t i = 0; i < s.chars.size(); ++i) {
    const char32_t c = s.chars[i];
    bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    if (i == 0 || s.colors[i] != s.colors[i - 1]) bytes += 5;
  }
  return bytes;
}

std::string ScreenText(const PtySession& s) {
  std::string out;
  for (int r = 1; r <= 25; ++r) out += s.Text(r, 1, 80) + "\n";
  return out;
}

void Settle(PtySession& s) {
  (void)s.WaitFor([] { return false; }, "settling", kSettleMs);
}

// A script that runs `command` in the directory, so that every program starts
// the same way.
std::string Script(const ScratchDir& dir, const std::string& command) {
  dir.Write("run.sh", "#!/bin/sh\nexec " + command + "\n");
  const std::string path = dir.path() + "/run.sh";
  chmod(path.c_str(), 0755);
  return path;
}

bool Installed(const char* program) {
  return access(program, X_OK) == 0;
}

// Bytes and changed cells of one step: `act`, then output until `done` holds.
struct Step {
  size_t bytes = 0;
  int cells = 0;
};
Step Measure(PtySession& s, const std::function<void()>& act, const std::function<bool()>& done) {
  Settle(s);
  const Snapshot before = Take(s);
  const size_t mark = s.BytesReceived();
  act();
  if (!s.WaitFor(done, "the step"))
    std::fprintf(stderr, "step not seen\n%s", ScreenText(s).c_str());
  Settle(s);
  return {s.BytesReceived() - mark, Changed(before, Take(s))};
}

double PerCell(const Step& step) {
  return step.cells == 0 ? 0 : static_cast<double>(step.bytes) / step.cells;
}

// Milliseconds from exec to a first frame that satisfies `ready`, median of runs.
double FirstFrameMs(const std::string& command,
                    const std::function<void(const ScratchDir&)>& prepare,
                    const std::function<bool(const PtySession&)>& ready) {
  std::vector<double> times;
  for (int run = 0; run < 7; ++run) {
    ScratchDir dir;
    prepare(dir);
    PtySession s;
    // Microseconds: a whole start-up takes a few milliseconds.
    const auto start = std::chrono::steady_clock::now();
    if (!s.Start(Script(dir, command), dir.path())) return -1;
    if (!s.WaitFor([&] { return ready(s); }, "the first frame")) return -1;
    const auto took = std::chrono::steady_clock::now() - start;
    times.push_back(std::chrono::duration<double, std::milli>(took).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void Row(const char* what, const char* program, double value) {
  std::printf("%-44s %-10s %8.2f\n", what, program, value);
  Figure("terminal", what, program, value);
}

// Typed character, bar move, first frame and peak memory of a peer: its input
// box and its menu, each started by the same script.
void PeerFigures(const char* program) {
  const std::string path = std::string("/usr/bin/") + program;
  {
    ScratchDir dir;
    PtySession s;
    ASSERT_TRUE(s.Start(Script(dir, path + " --inputbox Name 10 60"), dir.path()));
    ASSERT_TRUE(s.WaitFor([&] { return ScreenText(s).find("Name") != std::string::npos; },
                          "the input box"));
    size_t bytes = 0;
    const std::string typed = "contract";
    for (size_t i = 0; i < typed.size(); ++i) {
      const std::string want = typed.substr(0, i + 1);
      bytes += Measure(
                   s, [&] { s.SendText(typed.substr(i, 1)); },
                   [&] { return ScreenText(s).find(want) != std::string::npos; })
                   .bytes;
    }
    Row("typed character: bytes", program, static_cast<double>(bytes) / typed.size());
  }
  const std::string menu = path + " --menu Pick 15 60 4 a one b two c three d four";
  {
    ScratchDir dir;
    PtySession s;
    ASSERT_TRUE(s.Start(Script(dir, menu), dir.path()));
    ASSERT_TRUE(
        s.WaitFor([&] { return ScreenText(s).find("four") != std::string::npos; }, "the menu"));
    Settle(s);
    Row("peak memory at the menu: KiB", program, static_cast<double>(PeakKiB(s.Pid())));
    const Snapshot before = Take(s);
    const Step bar = Measure(
        s, [&] { s.SendKey(key::kDown); }, [&] { return Changed(before, Take(s)) > 0; });
    Row("bar move: bytes per changed cell", program, PerCell(bar));
  }
  Row("exec to first frame: ms (median of 7)", program,
      FirstFrameMs(
          menu, [](const ScratchDir&) {},
          [](const PtySession& s) { return ScreenText(s).find("four") != std::string::npos; }));
}

TEST(TerminalBench, Figures) {
  // The compiled sample library in an office set up as the installer does.
  const auto sample = [](const ScratchDir& dir) {
    CopySample(dir);
    WriteInstalledConfig(dir);
  };
  const auto menuShown = [](const PtySession& s) {
    return s.Text(7, 4, 17) == "Wills and estates" && s.Text(25, 67, 13) == "\u2502 Version 2.0";
  };

  // Ours: first frame, bar move, radio move, typing.
  {
    ScratchDir dir;
    sample(dir);
    PtySession s;
    ASSERT_TRUE(s.Start(Script(dir, VerdanoPath()), dir.path()));
    ASSERT_TRUE(s.WaitFor([&] { return menuShown(s); }, "the category menu"));
    Settle(s);
    const Snapshot first = Take(s);
    Row("first frame bytes / least", "verdano",
        static_cast<double>(s.BytesReceived()) / static_cast<double>(LeastBytes(first)));
    Row("first frame bytes", "verdano", static_cast<double>(s.BytesReceived()));
    Row("peak memory at the menu: KiB", "verdano", static_cast<double>(PeakKiB(s.Pid())));
    const uint8_t item = s.CellColors(8, 4);
    const Step bar = Measure(
        s, [&] { s.SendKey(key::kDown); }, [&] { return s.CellColors(7, 4) == item; });
    Row("bar move: bytes per changed cell", "verdano", PerCell(bar));
    s.SendKey(key::kUp);
    Settle(s);
    s.SendKey(key::kEnter);
    ASSERT_TRUE(s.WaitForText(8, 4, "Simple will"));
    s.SendKey(key::kEnter);
    ASSERT_TRUE(s.WaitForTextCp437(11, 24, "(\x07)"));
    const Step radio = Measure(
        s, [&] { s.SendKey(key::kDown); }, [&] { return s.TextCp437(12, 24, 3) == "(\x07)"; });
    Row("radio move: bytes per changed cell", "verdano", PerCell(radio));
    s.SendKey(key::kUp);
    ASSERT_TRUE(s.WaitForTextCp437(11, 24, "(\x07)"));
    s.SendKey(key::kEnter);
    ASSERT_TRUE(s.WaitForText(13, 11, "Enter the filename for the new document"));
    size_t bytes = 0;
    const std::string typed = "contract";
    for (size_t i = 0; i < typed.size(); ++i) {
      std::string want = "C:\\";
      for (size_t j = 0; j <= i; ++j) want += static_cast<char>(typed[j] - 'a' + 'A');
      bytes += Measure(
                   s, [&] { s.SendText(typed.substr(i, 1)); },
                   [&] { return s.Text(9, 17, static_cast<int>(want.size())) == want; })
                   .bytes;
    }
    Row("typed character: bytes", "verdano", static_cast<double>(bytes) / typed.size());
  }
  Row("exec to first frame: ms (median of 7)", "verdano",
      FirstFrameMs(VerdanoPath(), sample, menuShown));

  // The peers, each measured right after ours in the same run.
  for (const char* peer : {"whiptail", "dialog"}) {
    if (Installed((std::string("/usr/bin/") + peer).c_str())) PeerFigures(peer);
  }
  if (Installed("/usr/bin/whiptail")) {
    ScratchDir dir;
    PtySession s;
    ASSERT_TRUE(
        s.Start(Script(dir, "whiptail --radiolist Pick 15 60 3 a one on b two off c three off"),
                dir.path()));
    ASSERT_TRUE(s.WaitFor([&] { return ScreenText(s).find("three") != std::string::npos; },
                          "the radio list"));
    Settle(s);
    // A move of the choice there takes Down and Space.
    const Snapshot before = Take(s);
    const size_t mark = s.BytesReceived();
    s.SendKey(key::kDown);
    Settle(s);
    s.SendText(" ");
    Settle(s);
    const Step radio{s.BytesReceived() - mark, Changed(before, Take(s))};
    Row("radio move: bytes per changed cell", "whiptail", PerCell(radio));
  }
}

}  // namespace
}  // namespace vd::e2e
