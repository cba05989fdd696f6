// verdano-lib: the document library's command-line tool.
#include <iostream>
#include <string>
#include <vector>

#include "library/libtool.h"
#include "platform/working_directory.h"

// Runs one library command from the current directory and exits with the tool's status, or 1 if
// that directory cannot be read. Output is collected first, then written and flushed before the
// messages.
int main(int argc, char** argv) {
  const std::optional<std::string> directory = vd::WorkingDirectory();
  if (!directory) {
    std::cerr << "verdano-lib: the current directory cannot be read\n";
    return 1;
  }
  std::string out;
  std::string err;
  const int status =
      vd::RunLibraryToolIn(*directory, std::vector<std::string>(argv + 1, argv + argc), out, err);
  std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
  std::cout.flush();
  std::cerr << err;
  return status;
}
