#include "document/verdano3_errors.h"

#include "common/errors.h"
#include "common/valuefile.h"
#include "document/startup.h"
#include "toolkit/messagebox.h"

namespace vd {

bool DocumentErrorTextFor(int code, std::string_view deviceName, std::string& errorText) {
  if (std::optional<std::string> text = DocumentErrorText(code)) {
    errorText = std::move(*text);
    return true;
  }
  if (!deviceName.empty()) {
    errorText = "Problem accessing " + std::string(deviceName);
    return true;
  }
  return false;
}

std::vector<std::string> DocumentFatalBox(DocumentProgram& session, int code) {
  Screen& screen = session.platform.screen;
  const int attr = session.colors[slot::kMessageBox];
  std::vector<std::string> lines = {
      "* PROBLEM *", "An error has occurred while trying to complete this operation.",
      "Please note this number (" + NumberField(code) + ") and contact technical support.",
      "Press any key to end."};
  MessageBoxWindow box(screen, session.platform.input, session.windows);
  box.Open(10, 8, 15, 72, attr);
  box.Print(lines[0], 11, 35);
  box.Print(lines[1], 12, 10);
  box.Print(lines[2], 13, 11);
  box.Print(lines[3], 14, 29);
  box.WaitForKey();
  box.Close();
  screen.Cls(kPlainAttribute);
  session.platform.dos.CloseAll();
  screen.Flush();
  lines.pop_back();
  return lines;
}

}  // namespace vd
