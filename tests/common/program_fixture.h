#pragma once
// A program's world for one test: a temporary current directory mapped as C:,
// the headless backend on a fake clock, and the screens that were on show each
// time the program waited for input.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/platform/temp_dir.h"

namespace vd::testing {

// Records the screen shown at every wait, so that a dialog can be checked after
// it has closed.
class WaitRecordingTerminal final : public Terminal {
 public:
  explicit WaitRecordingTerminal(FakeClock& clock) : headless(clock) {}

  void Present(const ScreenBuffer& screen) override { headless.Present(screen); }
  std::optional<InputEvent> NextEvent(std::optional<int64_t> deadlineMs) override {
    atWaits.push_back(headless.Shown());
    return headless.NextEvent(deadlineMs);
  }
  bool MouseAvailable() const override { return headless.MouseAvailable(); }
  bool ColorAvailable() const override { return headless.ColorAvailable(); }
  void Beep() override { headless.Beep(); }
  void Suspend() override { headless.Suspend(); }
  void Resume() override { headless.Resume(); }
  void Finish(const std::vector<std::string>& lines) override { headless.Finish(lines); }

  HeadlessTerminal headless;
  std::vector<ScreenBuffer> atWaits;
};

inline std::string RowText(const ScreenBuffer& screen, int row, int col, int length) {
  std::string text;
  for (int c = col; c < col + length; ++c) text += static_cast<char>(screen.at(row, c).ch);
  return text;
}

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() : terminal(clock), platform(terminal, clock, DriveMap::Default(dir_.string())) {}

  void WriteFile(const std::string& name, const std::string& bytes) { temp_.Write(name, bytes); }
  std::string ReadFile(const std::string& name) const { return ReadHostFile(temp_ / name); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }
  const std::filesystem::path& Dir() const { return dir_; }

  // The screen on show at the last wait for input.
  const ScreenBuffer& AtLastWait() const { return terminal.atWaits.back(); }

 private:
  TempDir temp_;
  std::filesystem::path dir_ = temp_.path();

 protected:
  FakeClock clock;
  WaitRecordingTerminal terminal;
  Platform platform;
};

}  // namespace vd::testing
