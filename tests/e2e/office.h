#pragma once
// A Verdano directory for end-to-end tests, and the main program's steps in it.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/config.h"
#include "platform/input_event.h"
#include "tests/e2e/pty_session.h"

namespace vd::e2e {

// Lines of a text file, each ended with CR LF.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// VERDANO.CFG (or `file`) of an installed colour system, its data files under `dataPath`.
inline void WriteInstalledConfig(const ScratchDir& dir, const std::string& dataPath = "",
                                 const std::string& file = "VERDANO.CFG") {
  ProgramConfig config;
  config.installType = 1;
  config.displayType = 1;
  config.dataPath = dataPath;
  dir.Write(file, FormatConfig(config));
}

// The new-document dialog's file name: `name` typed and entered.
inline void EnterNewDocumentName(PtySession& session, const std::string& name) {
  ASSERT_TRUE(session.WaitForText(13, 11, "Enter the filename for the new document"));
  session.SendText(name);
  session.SendKey(key::kEnter);
}

// The new-document dialog's password prompts: `password` typed twice, the
// second Enter not yet pressed.
inline void TypeNewDocumentPassword(PtySession& session, const std::string& password) {
  ASSERT_TRUE(session.WaitForText(13, 15, "Enter a password that will protect this new document."));
  session.SendText(password);
  session.SendKey(key::kEnter);
  ASSERT_TRUE(session.WaitForText(13, 20, "Enter your password again for verification"));
  session.SendText(password);
}

// The new-document dialog of the main program answered up to the last key: the
// file `name`, then `password` typed twice, the second Enter not yet pressed.
inline void TypeNewDocument(PtySession& session, const std::string& name,
                            const std::string& password) {
  EnterNewDocumentName(session, name);
  if (::testing::Test::HasFatalFailure()) return;
  TypeNewDocumentPassword(session, password);
}

// The new-document dialog of the main program answered: the file `name`, then
// `password` typed twice.
inline void EnterNewDocument(PtySession& session, const std::string& name,
                             const std::string& password) {
  TypeNewDocument(session, name, password);
  session.SendKey(key::kEnter);
}

// The document program's print mode menu: Write document, and the PRINT
// DOCUMENT dialog shown with its buttons.
inline ::testing::AssertionResult OpenPrintDocument(PtySession& session) {
  session.SendKey(key::kDown);
  if (auto shown = session.WaitForTextCp437(12, 28, "(\x07) Write document"); !shown) {
    return shown;
  }
  session.SendKey(key::kEnter);
  return session.WaitFor(
      [&] {
        return session.Text(9, 33, 14) == "PRINT DOCUMENT" &&
               session.Text(18, 28, 24) == "<Print>         <Cancel>";
      },
      "PRINT DOCUMENT");
}

}  // namespace vd::e2e
