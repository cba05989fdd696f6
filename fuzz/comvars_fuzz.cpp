// COMVAR.$$$ as a whole, read as each program reads it; what reads back is
// written and read again to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/comvars.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const int fields : {1, 8, 16}) {
    vd::CommonVars vars;
    int error = 0;
    int line = 0;
    if (!vd::ParseCommonVars(text, fields, vars, error, &line)) {
      if (error == 0) std::abort();
      continue;
    }
    if (fields < 16) continue;
    vd::CommonVars again;
    if (!vd::ParseCommonVars(vd::FormatCommonVars(vars), 16, again, error) || again != vars)
      std::abort();
    (void)vd::UnscramblePassword(vars.documentPassword, "KTR");
  }
  return 0;
}
