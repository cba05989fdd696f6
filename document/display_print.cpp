/*
 * Runs the dialogs that print a document to a port or to a disk file, and checks the name of that
 * file. Target and Choose work with item numbers, so the order in which the items are added must
 * agree with the enums. In the disk dialog a name is checked and completed when its field is left,
 * except by a click; Choose makes up for that check on Print and then asks before an existing file
 * is replaced. The flags namePresent_ and nameChecked_ carry this state from CheckText to Choose.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "document/display_dialogs.h"
#include "toolkit/messagebox.h"
#include "toolkit/windomgr.h"

namespace vd {
namespace {

constexpr std::string_view kInvalidPathname = "Invalid pathname.";
constexpr std::string_view kInvalidFilename = "Invalid filename.";
constexpr std::string_view kFilenameRequired = "A filename is required.";
// The code error window then takes rows 16 to 20 and leaves the control codes on row 15 in view.
constexpr int kCodeErrorTop = 16;
constexpr int kProblemOkAttribute = 15;
// The directory bit of a DOS file attribute. It is tested with a mask because other bits can be
// set beside it.
constexpr int kDirectoryAttribute = 16;

// Items of PRINT DOCUMENT in Tab order.
enum PrintItem : int { kPrint, kCancel, kCopies, kFeed, kPort, kCodes };
// Items of PRINT DOCUMENT TO DISK.
enum DiskItem : int { kFormat, kName, kDiskPrint, kDiskCancel };

}  // namespace

// Returns 0 and completes `name` with drive and dot, or returns 1 (path), 2 (file name) or 5 (a
// directory) with a message and leaves `name` as it was. "A:\X\REPORT" becomes "A:\X\REPORT.".
int CheckOutputFileName(Dos& dos, std::string& name, std::string& message) {
  message.clear();
  std::string drive;
  std::string_view path = name;
  if (name.size() >= 2 && name[1] == ':') {
    drive = name.substr(0, 2);
    path.remove_prefix(2);
  } else {
    drive = std::string(1, dos.CurrentDrive()) + ":";
  }
  std::string directories;
  std::string_view filePart = path;
  if (!path.empty() && path.front() == '\\') {
    const size_t last = path.rfind('\\');
    // Measures the directory names between two backslashes, which must have 1 to 11 characters.
    // For "\AB\F" the last backslash is at 3, so the one round finds a length of 3 - 0 - 1 = 2. A
    // file in the root directory has its last backslash at 0 and skips the loop.
    for (size_t at = 0; at < last;) {
      const size_t next = path.find('\\', at + 1);
      const size_t length = next - at - 1;
      if (length < 1 || length > 11) {
        message = kInvalidPathname;
        return 1;
      }
      at = next;
    }
    directories = std::string(path.substr(0, last));
    // The file part keeps its leading backslash, so it can be joined to the directories without a
    // separator. The length limits below count that backslash too.
    filePart = path.substr(last);
  }
  // In "\REPORT.TXT" the dot is at 7 and the size is 11, so the extension has 11 - 7 - 1 = 3
  // characters. Without a dot the length is 0.
  const size_t dot = filePart.find('.');
  const bool oneDot = std::count(filePart.begin(), filePart.end(), '.') <= 1;
  const size_t extensionLength = dot == std::string_view::npos ? 0 : filePart.size() - dot - 1;
  if (filePart.size() < 2 || filePart.size() > 13 || !oneDot || extensionLength > 3) {
    message = kInvalidFilename;
    return 2;
  }
  const std::string_view base = filePart.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view{} : filePart.substr(dot + 1);
  std::string full = drive + directories + std::string(base) + "." + std::string(extension);
  // The search starts anew after an erased backslash, so a longer run also shrinks to a single
  // one.
  for (size_t at; (at = full.find("\\\\")) != std::string::npos;) full.erase(at, 1);
  // A name without extension ends with the "." added here, which a directory
  // name does not have.
  std::string_view looked = full;
  if (extension.empty()) looked.remove_suffix(1);
  const std::optional<DosFileInfo> info = dos.GetFileInfo(looked);
  // A trailing backslash gets this far when the path does not begin with one: "X\" has two
  // characters and passes the length test.
  if (filePart.back() == '\\' || (info && (info->attribute & kDirectoryAttribute) != 0)) {
    message = kInvalidFilename;
    return 5;
  }
  name = std::move(full);
  return 0;
}

// The buttons are added before the print items so that they become items 0 and 1, as the enum has
// them.
int PrintDocumentDialog::SetUp(PrintSettings& settings) {
  windows_.Open(0, 8, 3, 19, 78, windowAttr_);
  screen_.PrintAt("PRINT DOCUMENT", 9, 33, windowAttr_);
  screen_.PrintAt(BoxDivider(74), 17, 3, windowAttr_);
  AddButtons(18, 28, "<Print>         <Cancel>");
  AddPrintItems(settings, 11);
  return kPrint;
}

int PrintDocumentDialog::Target(int item, int code) const {
  // The fields are left to FieldTarget; the switch below serves the two buttons. Shift+Tab on
  // Print goes to the control codes, the last field, which closes the ring.
  if (item >= kCopies) return FieldTarget(item, code, kCopies, kCodes, kPrint);
  switch (code) {
    case key::kTab:
      return item == kPrint ? kCancel : kCopies;
    case key::kShiftTab:
      return item == kPrint ? kCodes : kPrint;
    case key::kUp:
      return kCodes;
    case key::kDown:
      return kCopies;
    case key::kLeft:
    case key::kRight:
      return item == kPrint ? kCancel : kPrint;
    default:
      return kStay;
  }
}

int PrintDocumentDialog::Choose(int button, int&) {
  // The button number can be compared with an item here because the buttons are the first items.
  return button == kPrint ? kDialogPrint : kDialogCancel;
}

bool PrintDocumentDialog::CheckText(const Item&, std::string& value, Leave) {
  // The control codes are the one text item of this dialog, so the item is not looked at.
  if (CheckControlCodes(value) == 0) return true;
  ShowCodeError(kCodeErrorTop);
  return false;
}

int PrintToDiskDialog::Run(PrintSettings& settings, int windowAttribute, int buttonAttribute,
                           int messageAttribute) {
  SetAttributes(windowAttribute, buttonAttribute, messageAttribute);
  BeginDialog();
  windows_.Open(0, 9, 3, 18, 78, windowAttr_);
  screen_.PrintAt("PRINT DOCUMENT TO DISK", 10, 30, windowAttr_);
  screen_.PrintAt("Format..: ", 12, 5, windowAttr_);
  screen_.PrintAt("Filename: ", 14, 5, windowAttr_);
  screen_.PrintAt(BoxDivider(74), 16, 3, windowAttr_);
  screen_.PrintAt("( )Standard ASCII (with CR/LF)  ( )Document ASCII (generic WP)", 12, 15,
                  windowAttr_);

  Reset();
  name_ = &settings.diskFileName;
  // The offered name counts as present and checked until CheckText sees its field left.
  namePresent_ = nameChecked_ = true;
  // Format, name and buttons are added in this order to become items 0, 1, 2 and 3.
  AddRadio(12, {16, 48}, FormatRadio(settings.diskFormat));
  AddText(14, 15, 62, 15, &settings.diskFileName, true);
  AddButtons(17, 28, "<Print>         <Cancel>");
  AddZone(12, 15, 44, kFormat, 0);
  AddZone(12, 47, 76, kFormat, 1);
  AddZone(14, 15, 76, kName);
  DrawItems();

  const int result = RunItems(kDiskPrint);
  EndDialog();
  windows_.Close(0);
  return result;
}

int PrintToDiskDialog::Target(int item, int code) const {
  switch (item) {
    case kFormat:
      switch (code) {
        case key::kTab:
        case key::kShiftTab:
        case key::kUp:
        case key::kDown:
        case key::kEnter:
          return kName;
        default:
          return kStay;
      }
    case kName:
      return FieldTarget(item, code, kFormat, kName, kDiskPrint);
    case kDiskPrint:
      switch (code) {
        case key::kTab:
        case key::kLeft:
        case key::kRight:
          return kDiskCancel;
        case key::kShiftTab:
        case key::kUp:
          return kName;
        case key::kDown:
          return kFormat;
        default:
          return kStay;
      }
    // What remains is the Cancel button.
    default:
      switch (code) {
        case key::kTab:
        case key::kDown:
          return kFormat;
        case key::kUp:
          return kName;
        case key::kShiftTab:
        case key::kLeft:
        case key::kRight:
          return kDiskPrint;
        default:
          return kStay;
      }
  }
}

int PrintToDiskDialog::Choose(int button, int& focus) {
  // Buttons count from 0 within their row, so adding kDiskPrint (2) turns button 1 into item 3,
  // Cancel. Cancel is answered before the name is looked at, so a bad name cannot hold the user in
  // the dialog.
  if (button + kDiskPrint == kDiskCancel) return kDialogCancel;
  if (!namePresent_) {
    ProblemBox(kFilenameRequired);
    // The result 0 is none of the dialog's final answers; with the new focus it leads back to the
    // name.
    focus = kName;
    return 0;
  }
  // A name left by a click has not been checked yet: a name that cannot be
  // created would only fail once the print run writes to it.
  if (!nameChecked_) {
    std::string message;
    if (CheckOutputFileName(dos_, *name_, message) != 0) {
      ProblemBox(message);
      focus = kName;
      return 0;
    }
    nameChecked_ = true;
    // The check may have completed the name, with a drive for example, so the field is drawn
    // again.
    DrawItem(items_[kName]);
  }
  // Another document written to the offered name would replace this one unseen.
  const std::optional<DosFileInfo> existing = dos_.GetFileInfo(*name_);
  // The question is asked for an existing file that is no directory. A name that refused_ turns
  // down skips it and still ends in kDialogPrint.
  if (existing && (existing->attribute & kDirectoryAttribute) == 0 &&
      !(refused_ && refused_(*name_)) && !ConfirmReplace()) {
    focus = kName;
    return 0;
  }
  return kDialogPrint;
}

bool PrintToDiskDialog::ConfirmReplace() {
  constexpr std::string_view kQuestion = "File exists. Replace it?";
  // The question has 24 characters, so the width is 37, the left edge 40 - 18 = 22 and the text
  // column 25. The second line is fixed at that column and has to move if the question's length
  // changes.
  const int width = static_cast<int>(kQuestion.size()) + 13;
  const int left = 40 - width / 2;
  ShowPointer();
  MessageBoxWindow box(screen_, input_, windows_);
  box.Open(8, left, 13, left + width, messageAttr_);
  box.Print(kQuestion, 9, left + 3);
  box.Print("The file on disk would be lost.", 10, 25);
  box.Divider(11);
  // The safe answer comes first and has the focus.
  ButtonRow buttons(screen_, 12, 30, "<  No  >     < Yes  >", messageAttr_, kProblemOkAttribute);
  input_.MouseShow();
  const int answer =
      buttons.Ask(input_, 0, ButtonRow::Escape::kChooses,
                  {.before = [this] { HidePointer(); }, .after = [this] { ShowPointer(); }});
  box.Close();
  HidePointer();
  // Button 1 is Yes; with any other answer the file is kept.
  return answer == 1;
}

bool PrintToDiskDialog::CheckText(const Item&, std::string& value, Leave how) {
  namePresent_ = !value.empty();
  // A click is let through with a bad name, so that it can reach Cancel. A changed name is marked
  // as unchecked for Choose.
  if (how == Leave::kClick) {
    if (value != *name_) nameChecked_ = false;
    return true;
  }
  // An empty name may be left too; Choose refuses it on Print.
  if (value.empty()) return true;
  std::string message;
  if (CheckOutputFileName(dos_, value, message) != 0) {
    ProblemBox(message);
    return false;
  }
  nameChecked_ = true;
  return true;
}

void PrintToDiskDialog::ProblemBox(std::string_view message) {
  if (message.empty()) message = kInvalidFilename;
  // The 13 columns hold the 9 of "PROBLEM: " and the margins. "Invalid filename." has 17
  // characters and gives just the minimum of 30, from column 25 to 55.
  const int width = std::max(static_cast<int>(message.size()) + 13, 30);
  const int left = 40 - width / 2;
  MessageWindow(8, left, 13, left + width, [&](MessageBoxWindow& box) {
    box.Print("PROBLEM: " + std::string(message), 9, left + 3);
    box.Print("Please re-type your entry.", 10, 27);
    box.Divider(11);
    screen_.PrintAt("<  OK  >", 12, 36, kProblemOkAttribute);
    screen_.Locate(12, 39);
  });
}

}  // namespace vd
