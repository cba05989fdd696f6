/*
 * Runs the dialog of the default settings, turns a word processor command into program arguments
 * and saves the configuration. SetUp ties the items to the caller's settings, and its order of
 * adding gives the item numbers that Target and CheckText rely on. CheckText accepts a command
 * when WordProcessorArguments can resolve it. SaveDefaults works apart from the dialog and writes
 * the program's configuration as it stands.
 */
#include <array>

#include "common/valuefile.h"
#include "document/display_dialogs.h"
#include "platform/process.h"
#include "toolkit/windomgr.h"

namespace vd {
namespace {

// The error window then takes rows 9 to 13, just below the control codes on row 8.
constexpr int kCodeErrorTop = 9;

constexpr std::string_view kRange0To250 =
    "Number out of range. Please enter a number between 0 and 250.";
constexpr std::string_view kRange50To250 =
    "Number out of range. Please enter a number between 50 and 250.";
constexpr std::string_view kRange0To25 =
    "Number out of range. Please enter a number between 0 and 25.";
constexpr std::string_view kRange1To250 =
    "Number out of range. Please enter a number between 1 and 250.";
constexpr std::string_view kRange10To250 =
    "Number out of range. Please enter a number between 10 and 250.";

// Items of DEFAULT SETTINGS in Tab order.
enum SettingsItem : int {
  kCopies,
  kFeed,
  kPort,
  kCodes,
  kLeft,
  kRight,
  kTop,
  kBottom,
  kWidth,
  kLength,
  kCommand,
  kAccept,
  kSave,
  kCancel
};

}  // namespace

// Splits the command at spaces, without quoting, and replaces the first word by the host path of
// the program. The result is nullopt for a blank command, a wildcard in the first word or a
// program that is not found; the other words are passed on unchecked.
std::optional<std::vector<std::string>> WordProcessorArguments(Dos& dos, std::string_view command) {
  std::vector<std::string> words;
  for (size_t at = 0; (at = command.find_first_not_of(' ', at)) != command.npos;) {
    // For the last word `end` is npos: substr then takes the rest, and the next search from npos
    // ends the loop.
    const size_t end = command.find(' ', at);
    words.emplace_back(command.substr(at, end - at));
    at = end;
  }
  if (words.empty() || words[0].find_first_of("*?") != std::string::npos) return std::nullopt;
  // A DOS name of an existing file, else a host path or a command on PATH.
  std::optional<std::string> host;
  // A slash marks a host path, so such a word is not tried as a DOS name.
  if (words[0].find('/') == std::string::npos && dos.FileExists(words[0])) {
    host = dos.HostPath(words[0]);
  } else {
    host = FindHostProgram(words[0]);
  }
  if (!host) return std::nullopt;
  words[0] = std::move(*host);
  return words;
}

// A returned exit means that the program has to end. nullopt means carry on, and it comes after a
// failed save that was reported as well as after a good one.
std::optional<ProgramExit> SaveDefaults(DocumentProgram& program) {
  int error = 0;
  if (WriteConfigFile(program.platform.dos, program.config, error)) return std::nullopt;
  if (std::optional<ProgramExit> fatal = program.HandleError(error)) return fatal;
  program.MessageBox("Unable to save configuration file. " + program.errorText, 12, 0);
  return std::nullopt;
}

int DefaultSettingsDialog::SetUp(PrintSettings& settings) {
  windows_.Open(0, 1, 3, 23, 78, windowAttr_);
  const auto print = [&](std::string_view text, int row, int col) {
    screen_.PrintAt(text, row, col, windowAttr_);
  };
  print("DEFAULT SETTINGS", 2, 32);
  print(BoxDivider(74), 21, 3);
  print("If you have word processing software or other text editor you would like", 16, 5);
  print("to access while using Verdano, enter the command to start the", 17, 5);
  print("program below.  Please include the drive letter and path where it is", 18, 5);
  print("installed (i.e. C:\\WP\\WP.EXE).", 19, 5);
  print("Left Margin..........:                     Right Margin..........:", 10, 6);
  print("Top Margin...........:                     Bottom Margin.........:", 12, 6);
  print("Page Width...........:                     Page Length...........:", 14, 6);

  // The shared print items come first and become items 0 to 3; the margins, page sizes, command
  // and buttons follow in enum order.
  AddPrintItems(settings, 4);
  AddNumber(10, 29, &settings.leftMargin, 0, 250, kRange0To250);
  AddNumber(10, 72, &settings.rightMargin, 50, 250, kRange50To250);
  AddNumber(12, 29, &settings.topMargin, 0, 25, kRange0To25);
  AddNumber(12, 72, &settings.bottomMargin, 0, 25, kRange0To25);
  AddNumber(14, 29, &settings.pageWidth, 1, 250, kRange1To250);
  AddNumber(14, 72, &settings.pageLength, 10, 250, kRange10To250);
  // Host commands and their arguments are case-sensitive: kept as typed.
  AddText(20, 8, 66, 8, &settings.wordProcessorCommand, false);
  AddButtons(22, 19, "<Accept>      <Save defaults>      <Cancel>");
  AddZone(10, 29, 32, kLeft);
  AddZone(10, 72, 75, kRight);
  AddZone(12, 29, 32, kTop);
  AddZone(12, 72, 75, kBottom);
  AddZone(14, 29, 32, kWidth);
  AddZone(14, 72, 75, kLength);
  AddZone(20, 8, 73, kCommand);
  return kAccept;
}

int DefaultSettingsDialog::Target(int item, int code) const {
  // Items 0 to 10 are fields. The buttons are 11 to 13 in a row, which lets the switch below step
  // with item + 1 and item - 1 and treat just the ends apart.
  if (item < kAccept) return FieldTarget(item, code, kCopies, kCommand, kAccept);
  switch (code) {
    case key::kTab:
      return item == kCancel ? kCopies : item + 1;
    case key::kShiftTab:
      return item == kAccept ? kCommand : item - 1;
    // The key:: prefix matters: plain kRight and kLeft are the margin items here.
    case key::kRight:
      return item == kCancel ? kAccept : item + 1;
    case key::kLeft:
      return item == kAccept ? kCancel : item - 1;
    case key::kDown:
      return kCopies;
    case key::kUp:
      return kCommand;
    default:
      return kStay;
  }
}

int DefaultSettingsDialog::Choose(int button, int&) {
  static constexpr std::array<int, 3> kResults = {kDialogAccept, kDialogSaveDefaults,
                                                  kDialogCancel};
  // The table follows the order of the labels on the button row, so a new button needs its entry
  // at the same place.
  return kResults[static_cast<size_t>(button)];
}

bool DefaultSettingsDialog::CheckText(const Item& item, std::string& value, Leave) {
  // The item is told by its address, so the reference must point into items_. The other text item
  // is the command.
  if (&item == &items_[kCodes]) {
    if (CheckControlCodes(value) == 0) return true;
    ShowCodeError(kCodeErrorTop);
    return false;
  }
  // An empty command is accepted and leaves the word processor unset.
  if (value.empty() || WordProcessorArguments(dos_, value)) return true;
  ShowWindowMessage(17, 6, 19, 58, {"Invalid path/filename. Please retype your entry."}, 8);
  return false;
}

}  // namespace vd
