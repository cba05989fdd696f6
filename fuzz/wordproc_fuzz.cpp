// Any text as the word processor's command, cut into its program and arguments.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "document/display_dialogs.h"
#include "fuzz/office_dos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view command(reinterpret_cast<const char*>(data), size);
  vd::Dos dos(vd::fuzz::OfficeDrives("wordproc_fuzz"));
  const auto args = vd::WordProcessorArguments(dos, command);
  if (args && (args->empty() || args->front().empty())) std::abort();
  return 0;
}
