#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "document/viewfile.h"
#include "platform/headless.h"

// Any bytes as the viewed file, paged through with every key of the viewer, with
// and without the line index of the same bytes. The first byte chooses the
// window height, so short windows are read too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const std::string dir = [] {
    char pattern[] = "/tmp/viewfile_fuzz.XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made != nullptr ? made : "/tmp");
  }();
  std::ofstream(dir + "/VIEW.TXT", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  // Once reading line after line and once with the index of the bytes: the
  // screens and positions must be the same.
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  vd::ViewLineIndex index;
  for (size_t at = 0; at < text.size(); at += 1 + at % 97) index.Feed(text.substr(at, 1 + at % 97));
  index.Finish();
  std::string seen[2];
  for (const bool indexed : {false, true}) {
    vd::FakeClock clock;
    vd::HeadlessTerminal terminal(clock);
    terminal.ExpectScriptExhaustion();  // the file decides how many waits the keys must cover
    vd::Screen screen(terminal);
    vd::Input input(terminal, clock, screen);
    vd::Dos dos(vd::DriveMap::Default(dir));
    vd::WindowManager windows(screen);
    vd::FileViewer viewer(screen, input, dos, windows);
    viewer.UseLineIndex(indexed ? &index : nullptr);
    for (const int k : {vd::key::kDown, vd::key::kPgDn, vd::key::kEnd, vd::key::kUp, vd::key::kPgUp,
                        vd::key::kRight, vd::key::kRight, vd::key::kHome, vd::key::kPgDn,
                        vd::key::kEnd, vd::key::kEsc})
      terminal.Key(k);
    screen.Locate(1, 3);
    viewer.ViewFile("VIEW.TXT", 73, 1 + data[0] % 19, 0x1F, (data[0] & 1) != 0,
                    vd::ViewAction::kOpen);
    for (int row = 1; row <= vd::kScreenRows; ++row) seen[indexed] += screen.TextAt(row, 1, 80);
    seen[indexed] += std::to_string(viewer.NextLine()) + " " + std::to_string(viewer.LongestLine());
    viewer.ViewFile("", 0, 0, 0, false, vd::ViewAction::kClose);
  }
  if (seen[0] != seen[1]) __builtin_trap();
  return 0;
}
