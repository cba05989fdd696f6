/*
 * Moves whole files between memory and disk through Dos, fetching the failure code right after the
 * call that failed.
 */
#include "common/textfile.h"

namespace vd {

LoadFailure LoadWholeFile(Dos& dos, std::string_view name, std::string& text, int& error) {
  error = 0;
  const int handle = dos.FileOpen(name);
  if (handle == 0) {
    error = dos.FailureCode();
    return LoadFailure::kOpen;
  }
  std::optional<std::string> data = dos.ReadToEndAndClose(handle);
  if (!data) {
    error = dos.FailureCode();
    return LoadFailure::kRead;
  }
  // The caller's text is replaced only here, so a failed load leaves it as it was.
  text = std::move(*data);
  return LoadFailure::kNone;
}

bool SaveWholeFile(Dos& dos, std::string_view name, std::string_view text, int& error) {
  error = 0;
  if (dos.WriteFileAtomic(name, text)) return true;
  error = dos.FailureCode();
  return false;
}

}  // namespace vd
