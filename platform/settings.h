#pragma once
// The optional platform settings file VERDANO.INI beside VERDANO.CFG: the drive
// map, the output-device map and the password key. Every entry has a default, so
// a directory without the file works. One entry per line:
//
//   ; a comment (whole lines only)
//   A: = /media/floppy         drive letter to a host directory; empty removes it
//   LPT1 = | lp -d office      port to a spooler command (split at blanks, "..." groups)
//   COM1 = /dev/ttyS0          port to a device or a plain file; empty: unavailable
//   DISK.Encoding = CP437      text of an output (LPT1-3, COM1-2, DISK): CP437 or UTF-8
//   PDF.Font = /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf   font of PDF files
//   PasswordKey = KTR          1 to 8 printable characters
//
// Names are taken in either case; blanks around names and values are dropped.

#include <optional>
#include <string>
#include <string_view>

#include "platform/devices.h"
#include "platform/dos.h"

namespace vd {

inline constexpr char kDefaultPasswordKey[] = "KTR";

struct PlatformSettings {
  DriveMap drives;
  DeviceMap devices;
  std::string passwordKey;
  // The TrueType font of PDF files; empty: DejaVu Sans Mono where it is found.
  std::string pdfFont;

  static PlatformSettings Defaults(const std::string& startDirectory);
};

// Settings, or the first problem as "VERDANO.INI line N: <what is wrong>".
struct SettingsResult {
  std::optional<PlatformSettings> settings;
  std::string error;
};

// Parses the text of VERDANO.INI over the defaults for `startDirectory`.
SettingsResult ParsePlatformSettings(std::string_view text, const std::string& startDirectory);

// Reads VERDANO.INI (any case) from `startDirectory`; a missing file gives the defaults.
SettingsResult LoadPlatformSettings(const std::string& startDirectory);

}  // namespace vd
