#pragma once
// A main program over the headless backend and a drive C: in a temporary
// directory, with every screen that waited for input kept for the assertions.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "menu/mainmenu.h"
#include "platform/headless.h"
#include "tests/support/recording_terminal.h"
#include "tests/support/screen_text.h"
#include "tests/support/temp_dir.h"

namespace vd {

using testing::RecordingTerminal;
using testing::RowText;

class MenuFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    DriveMap drives;
    drives.Set('C', root.string());
    platform = std::make_unique<Platform>(recorder, clock, drives);
    program = std::make_unique<MainProgram>(*platform, "KTR");
    program->config.installType = 1;
    program->config.displayType = 1;
    program->colors = MainColorScheme(1);
    platform->input.MouseInit();
    menu = std::make_unique<MainMenu>(*program);
  }
  // Lines joined with carriage return and line feed.
  void WriteFile(const std::string& name, const std::vector<std::string>& lines) {
    std::ofstream out(root / name, std::ios::binary);
    for (const std::string& line : lines) out << line << "\r\n";
  }
  // The five data files of kind `base` ("WILL."), empty: the main program only
  // looks for them.
  void WriteKindFiles(const std::string& base) {
    for (int k = 1; k <= 5; ++k) WriteFile(base + std::to_string(k), {});
  }
  // A document menu entry of 18 lines.
  static std::vector<std::string> DocumentEntry(const std::string& title, const std::string& base,
                                                const std::string& spec) {
    std::vector<std::string> entry{title};
    for (int i = 1; i <= 14; ++i) entry.push_back(title + " line " + std::to_string(i));
    entry.push_back(base);
    entry.push_back(spec);
    entry.push_back("");
    return entry;
  }
  static std::vector<std::string> CategoryEntry(const std::string& title) {
    std::vector<std::string> entry{title};
    for (int i = 1; i <= 14; ++i) entry.push_back(title + " text " + std::to_string(i));
    entry.push_back("");
    return entry;
  }
  template <typename... Parts>
  static std::vector<std::string> Join(const Parts&... parts) {
    std::vector<std::string> all;
    (all.insert(all.end(), parts.begin(), parts.end()), ...);
    return all;
  }

  // Keys typed during a timed message are taken in and then dropped, so those
  // that follow one come after it.
  void TypeLater(std::string_view text, int64_t delayMs = 1) {
    for (size_t i = 0; i < text.size(); ++i) {
      terminal.Key(static_cast<unsigned char>(text[i]), 0, i == 0 ? delayMs : 0);
    }
  }
  void KeyLater(int code, int64_t delayMs = 1) { terminal.Key(code, 0, delayMs); }

  const ScreenBuffer& Now() { return platform->screen.Buffer(); }
  std::string Text(int row, int col, int length) { return RowText(Now(), row, col, length); }
  // True when some screen that waited for input showed `text` at (row, col).
  bool Saw(int row, int col, const std::string& text) const {
    return testing::AnyShows(recorder.screens, row, col, text);
  }

  // True when some screen that waited for input had attribute `attr` at (row, col).
  bool SawAttr(int row, int col, int attr) const {
    for (const ScreenBuffer& s : recorder.screens) {
      if (s.at(row, col).attr == attr) return true;
    }
    return false;
  }
  // True when some screen that waited for input showed the cursor at (row, col).
  bool SawCursor(int row, int col) const {
    for (const ScreenBuffer& s : recorder.screens) {
      if (s.cursor.visible && s.cursor.row == row && s.cursor.col == col) return true;
    }
    return false;
  }

  // True when some screen that waited for input showed `text` on any row.
  bool SawSomewhere(const std::string& text) const {
    return testing::AnyShowsSomewhere(recorder.screens, text);
  }

  // Unique per run: test programs of other builds may run at the same time.
  testing::TempDir scratch;
  std::filesystem::path root{scratch.path()};
  FakeClock clock{1000};
  HeadlessTerminal terminal{clock};
  RecordingTerminal recorder{terminal};
  std::unique_ptr<Platform> platform;
  std::unique_ptr<MainProgram> program;
  std::unique_ptr<MainMenu> menu;
};

}  // namespace vd
