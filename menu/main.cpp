// VERDANO: the main program.
#include <iostream>
#include <string_view>

#include "common/chain.h"
#include "menu/verdano.h"

namespace {

const char kUsage[] =
    "usage: verdano [--help | --version]\n"
    "Prepares legal documents by interview. Run it in a directory set up by\n"
    "verdano-install: it reads VERDANO.CFG and the menu files there.\n";

}  // namespace

int main(int argc, char** argv) {
  // Everything else comes from the current directory.
  if (argc > 1) {
    const std::string_view arg = argv[1];
    // The count is tested too, so "--help" with a further argument prints the usage to the error
    // stream and returns 2.
    if (argc == 2 && arg == "--help") {
      std::cout << kUsage;
      return 0;
    }
    if (argc == 2 && arg == "--version") {
      std::cout << "verdano " VERDANO_VERSION "\n";
      return 0;
    }
    std::cerr << kUsage;
    return 2;
  }
  return vd::RunChainedProgram([](vd::Platform& platform, const std::string& passwordKey) {
    vd::MainProgram program(platform, passwordKey);
    // Run has ended before FinishRun starts, as its result is an argument. The callback holds the
    // program by reference, so the program must stay alive until FinishRun returns.
    return vd::FinishRun(platform, program.Run(), [&program](const std::string& message) {
      program.MessageBox(message, 12, 0);
    });
  });
}
