/*
 * Gives the print-option dialogs their shared parts: radio groups bound to settings, the common
 * print items with their click zones, and the cycle of a window that outlives its run. The radio
 * groups hold references into the caller's settings, so these must live as long as the items do. A
 * staying dialog opens and adds its items in SetUp, draws them, runs them and cleans up, and its
 * window remains until a hide request.
 */
#include "document/display_options.h"

namespace vd {

OptionsDialog::RadioValue PrintOptionsDialog::FeedRadio(std::string& feed) {
  return {[&feed] { return feed == "M" ? 0 : 1; },
          [&feed](int option) { feed = option == 0 ? "M" : "C"; },
          // Any value but "M" counts as continuous and so becomes "M".
          [&feed](int) { feed = feed == "M" ? "C" : "M"; }};
}

namespace {

// The option of a 1-based number among `count`, -1 when it is out of range.
int NumberOption(int value, int count) {
  // With a count of 6, the number 3 gives 2, while 0 and 7 give -1 and so match no option.
  return value >= 1 && value <= count ? value - 1 : -1;
}

}  // namespace

OptionsDialog::RadioValue PrintOptionsDialog::PortRadio(int& port) {
  return {[&port] { return NumberOption(port, kOutputCount); },
          [&port](int option) { port = option + 1; },
          [&port](int delta) {
            // The step wraps at both ends: from 6 a delta of 1 gives 7 and so 1, from 1 a delta of
            // -1 gives 0 and so 6.
            int stepped = port + delta;
            if (stepped > kOutputCount) stepped = 1;
            if (stepped < 1) stepped = kOutputCount;
            port = stepped;
          }};
}

OptionsDialog::RadioValue PrintOptionsDialog::FormatRadio(int& format) {
  return {[&format] { return NumberOption(format, 2); },
          [&format](int option) { format = option + 1; },
          [&format](int) { format = format == 1 ? 2 : 1; }};
}

void PrintOptionsDialog::RangeMessage(std::string_view message, int row, int column) {
  MessageBox(program_, message, row, column);
}

int StayingDialog::Run(Show open, PrintSettings& settings, int windowAttribute, int buttonAttribute,
                       int messageAttribute) {
  // Hiding twice is harmless: the window is closed only while open_ is set, so a second request
  // cannot close some other window.
  if (open == Show::kHide) {
    if (open_) windows_.Close(0);
    open_ = false;
    return 0;
  }
  if (open_) return 0;
  // Stays set after the run, which is what makes a second show return 0 until the window is
  // hidden.
  open_ = true;
  SetAttributes(windowAttribute, buttonAttribute, messageAttribute);
  BeginDialog();
  Reset();
  const int focus = SetUp(settings);
  DrawItems();
  const int result = RunItems(focus);
  EndDialog();
  return result;
}

void PrintOptionsDialog::BeginDialog() {
  ShowStatusLine(screen_, " Tab=next setting  Enter=accept selection  Escape=cancel");
  SetUpDocumentMouse(program_);
}

void PrintOptionsDialog::EndDialog() {
  // Waits for the release first, so that the click which ended the dialog is not still held when
  // the next screen reads the mouse.
  input_.WaitButtonsUp();
  screen_.SetCursorVisible(false);
  HidePointer();
  ShowStatusLine(screen_, {});
}

int PrintOptionsDialog::AddPrintItems(PrintSettings& settings, int row) {
  screen_.PrintAt("Number of copies.....:           Paper feed..: ( )Manual ( )Continuous", row, 6,
                  windowAttr_);
  screen_.PrintAt("Print to.............: ( )LPT1 ( )LPT2 ( )LPT3 ( )COM1 ( )COM2 ( )DISK", row + 2,
                  6, windowAttr_);
  screen_.PrintAt("Print control codes..:", row + 4, 6, windowAttr_);
  // The order of the four Add calls is fixed: the dialogs' item enums count on copies, feed, port
  // and codes following one another.
  const int copies =
      AddNumber(row, 29, &settings.copies, 1, 99,
                "Number out of range. Please enter a number between 1 and 99.", true);
  const int feed = AddRadio(row, {54, 64}, FeedRadio(settings.paperFeed));
  const int port = AddRadio(row + 2, {30, 38, 46, 54, 62, 70}, PortRadio(settings.outputPort));
  const int codes = AddText(row + 4, 29, 47, 29, &settings.controlCodes, false);
  AddZone(row, 29, 32, copies);
  AddZone(row, 53, 61, feed, 0);
  AddZone(row, 63, 75, feed, 1);
  // The labels lie 8 columns apart: option 2 gets columns 45 to 51, around its mark at 46.
  for (int option = 0; option < kOutputCount; ++option) {
    AddZone(row + 2, 29 + 8 * option, 35 + 8 * option, port, option);
  }
  AddZone(row + 4, 29, 75, codes);
  return copies;
}

void PrintOptionsDialog::ShowCodeError(int top) {
  ShowWindowMessage(top, 6, top + 4, 62,
                    {"Invalid code format.  Codes must be entered as sets",
                     "of numbers in the range of 1 to 255 with each set ",
                     "separated by commas.  Please retype your entry."},
                    8);
}

}  // namespace vd
