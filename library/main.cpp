// verdano-lib: the document library's command-line tool.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "library/libtool.h"
#include "platform/working_directory.h"

int main(int argc, char** argv) {
  const std::optional<std::string> directory = vd::WorkingDirectory();
  if (!directory) {
    std::cerr << "verdano-lib: the current directory cannot be read\n";
    return 1;
  }
  vd::FdSink out(STDOUT_FILENO);
  std::string err;
  int status =
      vd::RunLibraryToolIn(*directory, std::vector<std::string>(argv + 1, argv + argc), out, err);
  // What is still buffered after a failure goes out too: the output keeps what was made.
  if (!out.Close() && status == 0) {
    err += "Error writing data.\n";
    status = 1;
  }
  std::cerr << err;
  return status;
}
