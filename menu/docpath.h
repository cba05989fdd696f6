#pragma once
// Checking and completing the name of a user's document file, shared by the
// new-document dialog and the existing-document picker.

#include <functional>
#include <string>
#include <string_view>

#include "platform/dos.h"

namespace vd {

// Results of CheckDocumentPath.
enum PathState : int {
  kPathNew = 0,        // valid, does not exist yet, can be created
  kPathRefused = 1,    // bad directory name, extension, or a file error
  kPathBadName = 2,    // bad character, bad file name, or no such path
  kPathExists = 4,     // valid name of an existing file
  kPathDirectory = 5,  // the name of a directory
};

// The three characters after the full stop of a file specification ("*.WIL").
std::string KindExtension(std::string_view fileSpec);

// Drive letter, colon, backslash, the current directory and a final backslash
// ("C:\" in the root).
std::string DocumentDirectory(const Dos& dos);

// What the name rules make of an entry before the file system is asked.
struct ParsedDocumentName {
  int state = kPathNew;   // kPathNew when the name passed the rules
  std::string errorText;  // the refusal's message
  std::string fullName;   // drive, directory and name, or a directory ending in "\"
  bool isDirectory = false;
  bool isRoot = false;  // "X:\"
};

// The name rules alone: characters, drive, directory names, last part and
// extension. A name without a leading backslash is taken as relative to the
// drive's current directory, which `currentDirectoryOf` gives ("\" or "\DIR").
ParsedDocumentName ParseDocumentName(std::string_view name, std::string_view kindExtension,
                                     char currentDrive,
                                     const std::function<std::string(char)>& currentDirectoryOf);

// Checks `name` (blanks already removed at both ends) against the kind of
// `fileSpec`: adds the drive and the kind's extension, refuses bad names, and
// tells a new file from an existing one or a directory. A new name is tested by
// creating a file of that name exclusively and deleting it (Dos::CanCreateFile); an entry of
// that name that is not a regular file is refused as the file error 75, named. With kPathNew,
// kPathExists and kPathDirectory `name` becomes the full name; `errorText` is set as the state
// requires, file errors through `fileErrorText`.
int CheckDocumentPath(Dos& dos, std::string& name, std::string_view fileSpec,
                      std::string& errorText, const std::function<std::string(int)>& fileErrorText);

}  // namespace vd
