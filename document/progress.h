#pragma once
// The two displays of long work: the print window of a print run (progress
// line, cancel notice, manual-feed and completion prompts) and the percentage
// of the text preparation in the "Preparing text" window. Each fills in the
// engine's hooks for its work, the Esc interception included.

#include "document/display.h"
#include "document/engine.h"
#include "document/printrun.h"

namespace vd {

class PrintWindow : DisplayScreen {
 public:
  explicit PrintWindow(DocumentProgram& program) : DisplayScreen(program) {}

  // Rows 9-17, columns 9-72: "PRINT DOCUMENT", the divider and "<Cancel>".
  void Open();
  void Close();
  bool IsOpen() const { return window_ != 0; }

  // The progress, cancel paths, prompts and the pause after every footer of a
  // print run on `engine`, written into `hooks` (the others stay as they are).
  void Attach(EngineHooks& hooks, const DocumentEngine& engine);
  // The notice around the opening of a serial port.
  PrintRunHooks RunHooks();

 private:
  void ProgressText();
  void Numbers(int page, int line, int copy);
  void CurrentNumbers(const DocumentEngine& engine);
  void CancelNotice();
  // A new Esc or click on <Cancel>, while the interception is on: the notice
  // at once, a cancel for Interrupted to report, and the run stopping.
  void LookForCancel();
  // For the waits of a run (the pause after a footer, a stalled printer): true
  // once a cancel was asked, for the rest of the run, so that the output
  // written on the way out does not wait for a stalled printer either.
  bool CancelAsked();
  // The Esc interception: true when a cancel was asked since the last call.
  bool Interrupted();

  int window_ = 0;
  bool intercepting_ = false;
  bool openingPort_ = false;  // a serial port's open waits for its signals
  bool cancelPending_ = false;
  bool stopping_ = false;
};

class PreparationProgress : DisplayScreen {
 public:
  explicit PreparationProgress(DocumentProgram& program) : DisplayScreen(program) {}

  // The percentage at every segment, the cancel check after the top-margin
  // lines and the Esc interception of the preparation, written into `hooks`.
  void Attach(EngineHooks& hooks);

 private:
  bool intercepting_ = false;
};

// The Esc interception's look at the keyboard: true when an Esc is waiting,
// behind other keys too (the keyboard is then emptied). Without one the keys
// stay for the cancel check of the next segment, or for what follows.
bool EscWaiting(Input& input);

}  // namespace vd
