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
#include "tests/support/recording_terminal.h"
#include "tests/support/screen_text.h"
#include "tests/support/temp_dir.h"

namespace vd::testing {

class ProgramTest : public ::testing::Test {
 protected:
  // Every program switches its mouse on at start; without this, scripted
  // clicks would be dropped unseen.
  ProgramTest() : platform(terminal, clock, DriveMap::Default(dir_.string())) {
    platform.input.MouseInit();
  }

  void WriteFile(const std::string& name, const std::string& bytes) { temp_.Write(name, bytes); }
  std::string ReadFile(const std::string& name) const { return ReadHostFile(temp_ / name); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }
  const std::filesystem::path& Dir() const { return dir_; }

  // The screen on show at the last wait for input.
  const ScreenBuffer& AtLastWait() const { return terminal.AtLastWait(); }

 private:
  TempDir temp_;
  std::filesystem::path dir_ = temp_.path();

 protected:
  FakeClock clock;
  HeadlessTerminal headless{clock};
  RecordingTerminal terminal{headless, RecordingTerminal::Keep::kEvery};  // one a wait
  Platform platform;
};

}  // namespace vd::testing
