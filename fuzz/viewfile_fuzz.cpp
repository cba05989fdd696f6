#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "document/viewfile.h"
#include "platform/headless.h"

// Any bytes as the viewed file, paged through with every key of the viewer. The
// first byte chooses the window height, so short windows are read too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const std::string dir = [] {
    char pattern[] = "/tmp/viewfile_fuzz.XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made != nullptr ? made : "/tmp");
  }();
  std::ofstream(dir + "/VIEW.TXT", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  vd::FakeClock clock;
  vd::HeadlessTerminal terminal(clock);
  terminal.ExpectScriptExhaustion();  // the file decides how many waits the keys must cover
  vd::Screen screen(terminal);
  vd::Input input(terminal, clock, screen);
  vd::Dos dos(vd::DriveMap::Default(dir));
  vd::WindowManager windows(screen);
  vd::FileViewer viewer(screen, input, dos, windows);
  for (const int k : {vd::key::kDown, vd::key::kPgDn, vd::key::kEnd, vd::key::kUp, vd::key::kPgUp,
                      vd::key::kRight, vd::key::kRight, vd::key::kHome, vd::key::kPgDn,
                      vd::key::kEnd, vd::key::kEsc})
    terminal.Key(k);
  screen.Locate(1, 3);
  viewer.ViewFile("VIEW.TXT", 73, 1 + data[0] % 19, 0x1F, (data[0] & 1) != 0,
                  vd::ViewAction::kOpenAndClose);
  return 0;
}
