#pragma once
// The print-option dialogs of DISPLAY: DEFAULT SETTINGS, PRINT DOCUMENT and
// PRINT DOCUMENT TO DISK, and the checks of their fields. Each dialog changes
// the PrintSettings in place: a value that passed its check when the user left
// its field stays in force whatever button ends the dialog.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/chain.h"
#include "common/config.h"
#include "document/display_options.h"
#include "document/layout.h"

namespace vd {

// An output file name: drive (the current one when none is given), directories
// of 1 to 11 characters, a file part of at most one "." and a 3-character
// extension. Valid (0): `name` becomes the full name, always with its ".".
// Invalid: 1 (a directory name), 2 or 5 (the file part, or an existing
// directory), with the message to show.
int CheckOutputFileName(Dos& dos, std::string& name, std::string& message);

// The word processor's command as it is started, without a shell: cut at its
// blanks, the program first, given by its host path. nullopt when the command
// is empty or its program part names no existing file (a wildcard names none).
// The DEFAULT SETTINGS dialog and "Shell to word processor" both ask this.
std::optional<std::vector<std::string>> WordProcessorArguments(Dos& dos, std::string_view command);

// Writes all 19 fields of VERDANO.CFG from the program's configuration, fields
// 1 to 4 as they were read; the old file is replaced only by a complete new one.
// A failure is shown in the message box and the old file stays; nullopt unless
// the error handler ends the program.
std::optional<ProgramExit> SaveDefaults(DocumentProgram& program);

// DEFAULT SETTINGS: every editable option, and the choice to save them. Run
// gives kDialogAccept, kDialogSaveDefaults or kDialogCancel.
class DefaultSettingsDialog : public StayingDialog {
 public:
  using StayingDialog::StayingDialog;

 private:
  int SetUp(PrintSettings& settings) override;
  int Target(int item, int code) const override;
  int Choose(int button, int& focus) override;
  bool CheckText(const Item& item, std::string& value, Leave how) override;
};

// PRINT DOCUMENT: copies, paper feed, port and control codes before a print.
// Run gives kDialogPrint or kDialogCancel; the window stays open during the
// print run.
class PrintDocumentDialog : public StayingDialog {
 public:
  using StayingDialog::StayingDialog;

 private:
  int SetUp(PrintSettings& settings) override;
  int Target(int item, int code) const override;
  int Choose(int button, int& focus) override;
  bool CheckText(const Item& item, std::string& value, Leave how) override;
};

// PRINT DOCUMENT TO DISK: the format and the name of the output file
// (settings.diskFormat, settings.diskFileName). Closes its own window:
// kDialogPrint or kDialogCancel.
class PrintToDiskDialog : PrintOptionsDialog {
 public:
  explicit PrintToDiskDialog(DocumentProgram& program) : PrintOptionsDialog(program) {}
  int Run(PrintSettings& settings, int windowAttribute, int buttonAttribute, int messageAttribute);
  // Names the print run refuses whatever the answer: no question is asked
  // for them.
  void SetRefusedNames(std::function<bool(std::string_view)> refused) {
    refused_ = std::move(refused);
  }

 private:
  int Target(int item, int code) const override;
  int Choose(int button, int& focus) override;
  bool CheckText(const Item& item, std::string& value, Leave how) override;
  // "PROBLEM: " and the message, over the dialog, until a key or click.
  void ProblemBox(std::string_view message);
  // "File exists. Replace it?" for the name chosen; true for Yes.
  bool ConfirmReplace();

  // Whether the name counts as present, and whether it has passed the check
  // since it was last changed.
  bool namePresent_ = true;
  bool nameChecked_ = true;
  std::string* name_ = nullptr;
  std::function<bool(std::string_view)> refused_;
};

}  // namespace vd
