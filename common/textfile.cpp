/*
 * Loads and saves whole files through Dos and words the faults found in them. Both file functions
 * set `error` to 0 at the start and to the failure code when a step fails, and FileFaultText turns
 * such a code into a message.
 */
#include "common/textfile.h"

#include "common/errors.h"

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
  // `text` is replaced only after a complete read; on failure the caller's contents stay.
  text = std::move(*data);
  return LoadFailure::kNone;
}

bool SaveWholeFile(Dos& dos, std::string_view name, std::string_view text, int& error) {
  error = 0;
  if (dos.WriteFileAtomic(name, text)) return true;
  error = dos.FailureCode();
  return false;
}

std::string FileFaultText(std::string_view fileName, int error, int line) {
  std::string text(fileName);
  // A line of 0 or less means that no line is known, and the message names the file alone.
  if (line > 0) text += " line " + std::to_string(line);
  text += ": ";
  switch (error) {
    case errnum::kTypeMismatch:
      return text + "a number was expected";
    case errnum::kOverflow:
      return text + "the number is outside -32768 to 32767";
    case errnum::kInputPastEnd:
      return text + "the file ends where a value was expected";
    case errnum::kOutOfStringSpace:
      return text + "the file is larger than " + std::to_string(kMaxWholeFileBytes >> 20) + " MB";
    case errnum::kPathFileAccessError:
      return text + "not a plain file, or access denied";
    default:
      // MainErrorText supplies the wording when DocumentErrorText has none for the code.
      return text + DocumentErrorText(error).value_or(MainErrorText(error));
  }
}

}  // namespace vd
