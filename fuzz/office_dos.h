#pragma once
// A small office for the name checkers: C: and D: over scratch folders with a
// document folder, a few files and a program, and no other drive.
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "fuzz/fuzz_parts.h"
#include "platform/dos.h"

namespace vd::fuzz {

inline DriveMap OfficeDrives(const char* name) {
  const std::string& root = ScratchFolder(name);
  static const bool made = [&root] {
    for (const char* dir : {"/C", "/C/DOCS", "/C/LIBRARY", "/D", "/D/OUT"}) {
      mkdir((root + dir).c_str(), 0777);
    }
    for (const char* file :
         {"/C/VERDANO.CFG", "/C/DOCS/SMITH.WIL", "/C/LIBRARY/WILL.4", "/D/OUT/LETTER.TXT"}) {
      std::ofstream(root + file) << "x\r\n";
    }
    std::ofstream(root + "/C/WP") << "#!/bin/sh\n";
    chmod((root + "/C/WP").c_str(), 0755);
    return true;
  }();
  (void)made;
  DriveMap drives;
  drives.Set('C', root + "/C");
  drives.Set('D', root + "/D");
  return drives;
}

}  // namespace vd::fuzz
