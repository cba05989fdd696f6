/*
 * Turns a typed document name into a full DOS path and finds out what that path stands for.
 * ParseDocumentName judges the text alone and takes the current directory through a callback;
 * CheckDocumentPath runs it first and asks the drive about a name that has passed. Both report
 * PathState values with a message beside them. The caller's name is replaced for a new file, an
 * existing file or a directory, and stays as typed after a refusal.
 */
#include "menu/docpath.h"

#include <algorithm>

#include "platform/dos_errors.h"

namespace vd {
namespace {

constexpr int kMaxDirectoryName = 11;
constexpr int kMaxLastPart = 13;  // backslash, 8 + full stop + 3
constexpr uint8_t kDirectoryAttribute = 16;

// Wildcards, separators and the characters a DOS name cannot hold: on the host
// they would match other files or reach outside the drive.
bool BadNameCharacter(unsigned char c) {
  // The unsigned parameter matters: as a signed char, a byte above 127 would be negative and be
  // refused here as a control character.
  if (c < 32 || c == 127) return true;
  static constexpr std::string_view kBad = "*?/|<>\"+,;=[]";
  return kBad.find(static_cast<char>(c)) != std::string_view::npos;
}

std::string CollapseBackslashes(std::string text) {
  // The search resumes where it erased, so a run of three backslashes shrinks to one and not to
  // two.
  for (size_t at = text.find("\\\\"); at != std::string::npos; at = text.find("\\\\", at)) {
    text.erase(at, 1);
  }
  return text;
}

ParsedDocumentName Refuse(int state, const char* message) {
  ParsedDocumentName parsed;
  parsed.state = state;
  parsed.errorText = message;
  return parsed;
}

}  // namespace

std::string KindExtension(std::string_view fileSpec) {
  const size_t dot = fileSpec.rfind('.');
  if (dot == std::string_view::npos) return {};
  return std::string(fileSpec.substr(dot + 1, 3));
}

std::string DocumentDirectory(const Dos& dos) {
  const char drive = dos.CurrentDrive();
  std::string dir = std::string(1, drive) + ":" + dos.CurrentDirectory(drive);
  if (dir.back() != '\\') dir += '\\';
  return dir;
}

ParsedDocumentName ParseDocumentName(std::string_view name, std::string_view kindExtension,
                                     char currentDrive,
                                     const std::function<std::string(char)>& currentDirectoryOf) {
  // Blanks need their own test, since BadNameCharacter starts refusing below 32 and lets 32
  // through.
  if (name.find(' ') != std::string_view::npos) {
    return Refuse(kPathBadName, "Invalid character in filename");
  }
  std::string drive;
  std::string rest;
  if (name.size() >= 2 && name[1] == ':') {
    drive = std::string(name.substr(0, 2));
    rest = std::string(name.substr(2));
  } else {
    drive = std::string(1, currentDrive) + ":";
    rest = std::string(name);
  }
  // Runs before the current directory is added, so it judges just the typed text. A colon left in
  // the rest is a second one, as in "C:A:B".
  if (std::any_of(
          rest.begin(), rest.end(),
          [](char c) { return c == ':' || BadNameCharacter(static_cast<unsigned char>(c)); }) ||
      BadNameCharacter(static_cast<unsigned char>(drive[0]))) {
    return Refuse(kPathBadName, "Invalid character in filename");
  }
  if (rest.empty() || rest[0] != '\\') {
    // Relative to the drive's current directory: the same rules apply to the
    // whole path, and the document file gets a full name.
    std::string current = currentDirectoryOf(drive[0]);
    // An empty rest ends up as the directory itself: "C:" with current directory "\DOCS" becomes
    // "\DOCS\".
    if (current.empty() || current.back() != '\\') current += '\\';
    rest = current + rest;
  }

  const size_t lastBackslash = rest.rfind('\\');
  // The rest now starts with a backslash, so both searches succeed. "\DOCS\WILL" has its last
  // backslash at 5: one pass measures 5 - 0 - 1 = 4 characters and stops. "\WILL" has it at 0 and
  // skips the loop; a doubled backslash gives length 0 and is refused.
  for (size_t from = 0; from < lastBackslash;) {
    const size_t next = rest.find('\\', from + 1);
    const size_t length = next - from - 1;
    if (length < 1 || length > kMaxDirectoryName) return Refuse(kPathRefused, "Invalid pathname");
    from = next;
  }
  const std::string directoryPart = rest.substr(0, lastBackslash);
  // Keeps its leading backslash, which kMaxLastPart counts: "\CONTRACT.WIL" is 1 + 8 + 1 + 3 = 13.
  const std::string lastPart = rest.substr(lastBackslash);

  if (lastPart.size() > kMaxLastPart || std::count(lastPart.begin(), lastPart.end(), '.') > 1) {
    return Refuse(kPathBadName, "Invalid filename");
  }
  std::string base = lastPart;
  std::string extension(kindExtension);
  if (const size_t dot = lastPart.find('.'); dot != std::string::npos) {
    base = lastPart.substr(0, dot);
    extension = lastPart.substr(dot + 1);
  }
  // A name without a full stop passes with the kind's own extension. "WILL." has an empty one and
  // is refused unless the kind's is empty too.
  if (DosUpper(extension) != DosUpper(kindExtension))
    return Refuse(kPathRefused, "Invalid file extension");

  ParsedDocumentName parsed;
  // The last part begins at the last backslash, so it can end in one just when it is nothing else.
  if (lastPart.back() == '\\') {
    parsed.isDirectory = true;
    parsed.fullName = CollapseBackslashes(drive + directoryPart + lastPart);
    parsed.isRoot = parsed.fullName.size() == 3;
  } else {
    std::string full = drive + directoryPart + base;
    if (!extension.empty()) full += "." + extension;
    parsed.fullName = CollapseBackslashes(full);
  }
  return parsed;
}

int CheckDocumentPath(Dos& dos, std::string& name, std::string_view fileSpec,
                      std::string& errorText,
                      const std::function<std::string(int)>& fileErrorText) {
  errorText.clear();
  ParsedDocumentName parsed =
      ParseDocumentName(name, KindExtension(fileSpec), dos.CurrentDrive(),
                        [&dos](char drive) { return dos.CurrentDirectory(drive); });
  if (parsed.state != kPathNew) {
    errorText = parsed.errorText;
    return parsed.state;
  }
  const std::string& full = parsed.fullName;
  auto fileError = [&](int code) {
    errorText = fileErrorText(code);
    return kPathRefused;
  };

  if (!parsed.isDirectory) {
    if (dos.FileExists(full)) {
      name = full;
      return kPathExists;
    }
    // A name the layer refuses (longer than 8.3) names no file at all.
    if (dos.LastDosError() != errnum::kFileNotFound) return fileError(dos.LastDosError());
    // The name is new: prove that it can be created, touching no existing entry
    // and leaving nothing behind.
    if (!dos.CanCreateFile(full)) {
      // Already-exists is the one code that goes on to the message below; other failures are
      // reported under their own code.
      if (dos.LastDosError() != errnum::kFileAlreadyExists) return fileError(dos.LastDosError());
      // An entry that FileExists skipped: a directory, a pipe, a device or a
      // dangling link, none of which can hold a document.
      errorText = full + ": " + fileErrorText(errnum::kPathFileAccessError);
      return kPathRefused;
    }
    name = full;
    return kPathNew;
  }

  if (parsed.isRoot) {
    const int handle = dos.FileOpen(full);
    // Taken before FileClose, so that it is the result of the open. An access error still counts
    // as a drive that answers.
    const int code = dos.LastDosError();
    if (handle != 0) dos.FileClose(handle);
    if (handle == 0 && code != 0 && code != errnum::kPathFileAccessError) return fileError(code);
  } else {
    // The answer is ignored; the call is made for its error code, which tells a missing path from
    // an existing directory.
    dos.FileExists(full + "*.*");
    if (dos.LastDosError() == errnum::kPathNotFound) {
      errorText = "Invalid path";
      return kPathBadName;
    }
    // The final backslash is cut off: "C:\DOCS\" is asked about as "C:\DOCS". The root has its own
    // branch, as this would leave it "C:".
    const std::optional<DosFileInfo> info = dos.GetFileInfo(full.substr(0, full.size() - 1));
    if (!info) return fileError(dos.LastDosError());
    if ((info->attribute & kDirectoryAttribute) == 0) {
      errorText = "Invalid path";
      return kPathBadName;
    }
  }
  name = full;
  // Set although the name is accepted, so a caller that needs a file has its message ready.
  errorText = "Invalid filename";
  return kPathDirectory;
}

}  // namespace vd
