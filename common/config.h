#pragma once
// ProgramConfig: the 19 values of VERDANO.CFG, in file order.

#include <string>
#include <string_view>

#include "common/textfile.h"
#include "platform/devices.h"
#include "platform/dos.h"

namespace vd {

struct PrintSettings {
  int leftMargin = 0;
  int rightMargin = 0;
  int topMargin = 0;
  int bottomMargin = 0;
  int pageWidth = 0;
  int pageLength = 0;
  int copies = 0;
  std::string paperFeed;     // "M" manual feed, anything else continuous
  int outputPort = 0;        // 1 to 5 a printer port, kDiskOutput the disk file
  std::string controlCodes;  // decimal codes separated by commas
  int baudIndex = 0;
  int dataBitsCode = 0;
  int stopBits = 0;
  int parityIndex = 0;
  std::string wordProcessorCommand;
  // Per run, not stored.
  int diskFormat = 1;  // 1 standard ASCII with CR/LF, 2 document ASCII
  std::string diskFileName;
};

struct ProgramConfig {
  int installType = 0;  // 0 not installed, 1 hard disk, 2 two floppy drives
  int displayType = 0;  // -1 monochrome, 1 colour
  std::string dataPath;
  std::string helpPath;
  PrintSettings print;
};

// Reads the first `fieldCount` values (4 for the main program, 19 for the
// document program), one a line. On failure returns false with the reader's
// error number and, when `line` is given, the line of the value that failed.
bool ParseConfig(std::string_view data, int fieldCount, ProgramConfig& config, int& error,
                 int* line = nullptr);
// All 19 lines, integers in the numeric print form, fields 14 and 19 quoted;
// another string is quoted only when its plain form would not read back.
std::string FormatConfig(const ProgramConfig& config);

inline constexpr std::string_view kConfigFileName = "VERDANO.CFG";
constexpr int kMainConfigFields = 4;
constexpr int kAllConfigFields = 19;

// Reads the first `fieldCount` values of VERDANO.CFG; `config` is unchanged on
// failure and `error` holds the file layer's or the reader's error number.
LoadFailure ReadConfigFile(Dos& dos, int fieldCount, ProgramConfig& config, int& error,
                           int* line = nullptr);
// Rewrites all 19 fields, replacing the old file atomically: a failure leaves the
// old file as it was. Values that would not read back (a number beyond 16 bits)
// are refused with the reader's error before anything is written.
bool WriteConfigFile(Dos& dos, const ProgramConfig& config, int& error);

}  // namespace vd
