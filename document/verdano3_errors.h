#pragma once
// The document program's error handler, its message box for every file and
// device problem, and the fatal box for errors outside its table.

#include <string>
#include <string_view>
#include <vector>

namespace vd {

struct DocumentProgram;

// ErrorText for a failure: the table text, or "Problem accessing " + the device
// for a device error outside the table. False when neither applies: the fatal
// box must follow.
bool DocumentErrorTextFor(int code, std::string_view deviceName, std::string& errorText);

// The message box: one or two lines (split where the text passes column 77),
// a separator and "<  OK  >" in 112, until Enter, Esc or a click on OK.
void DocumentMessageBox(DocumentProgram& session, std::string_view text, int row, int column);

// "* PROBLEM *" with the error number until a key is pressed; then the screen
// is cleared in 7 on 0 and all files are closed. Returns the lines of the box
// that stay readable after the program has ended.
std::vector<std::string> DocumentFatalBox(DocumentProgram& session, int code);

}  // namespace vd
