#pragma once
// VERDANO3, the document program after its common start-up: the start screen
// and the preparation of the text, then the print mode menu and what each mode
// runs, until the program leaves to the main program or restarts after the
// word processor.

#include <functional>
#include <optional>
#include <string>

#include "document/display.h"
#include "document/display_dialogs.h"
#include "document/engine.h"
#include "document/modemenu.h"
#include "document/progress.h"
#include "document/startup.h"
#include "document/viewfile.h"
#include "platform/devices.h"
#include "platform/process.h"

namespace vd {

class DocumentFlow {
 public:
  // `devices` are the ports of the print runs; `starter` runs the word processor.
  DocumentFlow(DocumentProgram& program, ProgramStarter& starter, OutputDevices& devices);
  DocumentFlow(const DocumentFlow&) = delete;
  DocumentFlow& operator=(const DocumentFlow&) = delete;

  // The start screen, the loading (Esc cancels it) and the prepared text file
  // with its percentage. nullopt: the menu may open, with the "Preparing text"
  // window still on the screen. Otherwise how the program ends.
  std::optional<ProgramExit> Prepare();
  // The menu loop; returns only when the program leaves.
  ProgramExit Run();

 private:
  void Preview();
  // A staying print-option dialog over the program's print settings; `chosen`
  // runs, the dialog's window still up, when the dialog ends with `result`.
  // Then the window closes and, unless the program ends, the menu.
  std::optional<ProgramExit> RunOptionsDialog(
      StayingDialog& dialog, int result,
      const std::function<std::optional<ProgramExit>(PrintSettings&)>& chosen);
  std::optional<ProgramExit> Write();
  std::optional<ProgramExit> PrintDocument(PrintSettings& print);
  std::optional<ProgramExit> EditPrintOptions();
  std::optional<ProgramExit> WordProcessor();
  // Step 8 of every way out: files closed, the prepared text file deleted,
  // "Returning to main menu...", then the main program (or the error handler's
  // end when it has ended the program).
  ProgramExit Leave();
  // Whether a disk output name means the document file, its state file or its
  // prepared text file.
  bool IsDocumentOwnFile(std::string_view name);
  // A file the system reads (configuration, settings, menus, common variables,
  // a library's data files) or a document's answers or states, whatever kind.
  bool IsInstallationFile(std::string_view name);
  void CloseFiles();
  // Deletes the prepared text file, only when this run created it.
  void DeletePreparedText();
  // The engine's failures in the message box, with the file to blame in a second one.
  void Report(const Failure& failure);
  // Esc waiting ends the loading; any other key is dropped with the rest.
  bool LoadingCancelled();
  EngineHooks CommonHooks();
  void CloseMenu();

  DocumentProgram& program_;
  ProgramStarter& starter_;
  OutputDevices& devices_;
  DosFileAccess files_;
  DocumentEngine engine_;
  ScreenPieces pieces_;
  Prompts prompts_;
  ModeMenu menu_;
  DefaultSettingsDialog settingsDialog_;
  PrintDocumentDialog printDialog_;
  PrintToDiskDialog diskDialog_;
  PrintWindow printWindow_;
  PreparationProgress preparation_;
  FileViewer viewer_;
  // The prepared text's line start table, built while the text is written.
  ViewLineIndex previewIndex_;
  // Set when the error handler has ended the program.
  std::optional<ProgramExit> fatal_;
};

// The document program from its start screen to its end, over the platform's
// own devices.
ProgramExit RunDocumentProgram(DocumentProgram& program, ProgramStarter& starter);

}  // namespace vd
