// VERDANO.CFG as the document program reads it, then a print run's layout of a
// small document with those settings when they are in range; the control-code
// entry is checked as the dialogs check it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/config.h"
#include "document/layout.h"
#include "document/printrun.h"
#include "tests/document/fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string codes(text.substr(0, 80));
  const std::string before = codes;
  if (vd::CheckControlCodes(codes) == 0) {
    std::string again = codes;
    if (vd::CheckControlCodes(again) != 0 || again != codes) std::abort();
    (void)vd::ControlCodeBytes(codes);
  } else if (codes != before) {
    std::abort();
  }
  vd::ProgramConfig config;
  int error = 0;
  int line = 0;
  if (!vd::ParseConfig(text, vd::kAllConfigFields, config, error, &line)) return 0;
  vd::PrintSettings print = config.print;
  if (vd::ValidatePrintSettings(print)) return 0;
  // Copies multiply the work without new paths.
  print.copies = 1 + print.copies % 3;
  vd::testing::DocumentBuilder doc;
  doc.answers = {"Alice Smith", "Y"};
  doc.segments = {{"I, [1], leave everything to my friends.\r\n\r\nSigned\r\n", {}}};
  vd::testing::EngineRun run(doc);
  if (run.loadResult != vd::RunResult::kDone) return 0;
  for (const int format : {1, 2}) {
    print.diskFormat = format;
    (void)run.Generate(vd::PrintLayout(print));
  }
  return 0;
}
