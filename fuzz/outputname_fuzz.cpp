// Any text as the disk output's file name in the PRINT TO DISK dialog.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "document/display_dialogs.h"
#include "fuzz/office_dos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vd::Dos dos(vd::fuzz::OfficeDrives("outputname_fuzz"));
  std::string name(reinterpret_cast<const char*>(data), size);
  std::string message;
  const int state = vd::CheckOutputFileName(dos, name, message);
  if (state == 0 && name.find('.') == std::string::npos) std::abort();
  if (state != 0 && message.empty()) std::abort();
  return 0;
}
