#pragma once
// What the three print-option dialogs share over the toolkit's OptionsDialog:
// the items of the print settings (copies, paper feed, port, control codes),
// the code error window, the status line and mouse of a dialog's run, and the
// document program's message box and pointer.

#include <string>
#include <string_view>

#include "common/config.h"
#include "document/display.h"
#include "toolkit/optionsdialog.h"

namespace vd {

class PrintOptionsDialog : protected OptionsDialog {
 protected:
  explicit PrintOptionsDialog(DocumentProgram& program)
      : OptionsDialog(program.platform.screen, program.platform.input, program.windows),
        program_(program) {}

  void RangeMessage(std::string_view message, int row, int column) override;
  void ShowPointer() override { vd::ShowPointer(program_); }
  void HidePointer() override { vd::HidePointer(program_); }

  // The radio groups of the print settings: the paper feed ("M" manual, any
  // other continuous), the port (1 to 6) and the disk format (1 or 2).
  static RadioValue FeedRadio(std::string& feed);
  static RadioValue PortRadio(int& port);
  static RadioValue FormatRadio(int& format);

  // The key help on the status line and the mouse set up, as every dialog opens.
  void BeginDialog();
  // Mouse buttons up, cursor and pointer hidden, status line cleared.
  void EndDialog();
  // Copies, paper feed, port and control codes, labelled on rows `row`, + 2
  // and + 4 from column 6, with their click zones; the items follow one another
  // from the returned one. The control codes are the last.
  int AddPrintItems(PrintSettings& settings, int row);
  // The code error window at `top` (five rows, columns 6 to 62).
  void ShowCodeError(int top);

  DocumentProgram& program_;
  Dos& dos_ = program_.platform.dos;
};

// A dialog whose window stays on the screen after its run (through the print
// run that follows, say) until the caller closes it.
class StayingDialog : protected PrintOptionsDialog {
 public:
  explicit StayingDialog(DocumentProgram& program) : PrintOptionsDialog(program) {}
  // kShow: runs the dialog unless it is open (then 0 at once) and leaves its
  // window on the screen, giving the chosen button's result. kHide closes the
  // window (0).
  int Run(Show open, PrintSettings& settings, int windowAttribute, int buttonAttribute,
          int messageAttribute);
  bool IsOpen() const { return open_; }

 protected:
  // Opens the window with its texts and adds the items over `settings`; the
  // item that has the focus first.
  virtual int SetUp(PrintSettings& settings) = 0;

 private:
  bool open_ = false;
};

}  // namespace vd
