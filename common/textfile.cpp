#include "common/textfile.h"

#include "platform/dos_errors.h"

namespace vd {
namespace {

int ErrorOf(const Dos& dos) {
  return dos.LastDosError() != 0 ? dos.LastDosError() : errnum::kDeviceIoError;
}

}  // namespace

LoadFailure LoadWholeFile(Dos& dos, std::string_view name, std::string& text, int& error) {
  error = 0;
  const int handle = dos.FileOpen(name);
  if (handle == 0) {
    error = ErrorOf(dos);
    return LoadFailure::kOpen;
  }
  dos.FileClose(handle);
  std::optional<std::string> data = dos.ReadWholeFile(name);
  if (!data) {
    error = ErrorOf(dos);
    return LoadFailure::kRead;
  }
  text = std::move(*data);
  return LoadFailure::kNone;
}

bool SaveWholeFile(Dos& dos, std::string_view name, std::string_view text, int& error) {
  error = 0;
  if (dos.WriteFileAtomic(name, text)) return true;
  error = ErrorOf(dos);
  return false;
}

}  // namespace vd
