// The existing-document picker: the documents of one kind in a directory as a
// grid of names, a file-name field that follows the highlight, and the password
// check before a document is handed on.

#include <algorithm>

#include "common/answerset.h"
#include "common/comvars.h"
#include "common/errors.h"
#include "common/textfile.h"
#include "common/valuefile.h"
#include "menu/docpath.h"
#include "menu/mainmenu.h"
#include "menu/pickgrid.h"
#include "toolkit/strrest.h"
#include "toolkit/windomgr.h"

namespace vd {
namespace {

// Lets the user choose an existing document from a grid or by typing its path, and checks its
// password before program_ receives the file. PickExistingDocument runs passes: each starts in the
// document directory, draws the frame, lists the files and then reads the filename field, turning
// its exits into moves, clicks or attempts to open. OpenDocument answers with kListed to stay in
// the pass with another directory, kNewPass to start over, or kOpened to finish. The methods share
// listDir_, names_ and selected_, which is 1-based, with 0 for no highlighted name.
constexpr int kFieldRow = 20, kFieldCol = 13, kFieldWidth = 56;
constexpr int kPasswordRow = 22, kPasswordWidth = 11;
// Messages share row 22 with the password field, which covers columns 13 to 23.
constexpr int kMessageRow = 22, kMessageCol = 30;
constexpr int kBarWidth = 10;

constexpr int kExitAccept = input_exit::kAccept;
constexpr int kExitEscape = input_exit::kEscape;
constexpr int kExitClick = input_exit::kClick;

// A name without a full stop comes back whole, since find then gives npos.
std::string BeforeFullStop(const std::string& name) {
  return name.substr(0, name.find('.'));
}

}  // namespace

void DocumentPicker::PickerFrame(std::string_view title) {
  const int attr = colors_[main_slot::kListWindow];
  if (!shown_) {
    windows_.Open(0, 1, 1, 23, 80, attr);
    shown_ = true;
    // Shown once for the picker's life: a driver's pointer does not count up
    // past visible, and closing hides it once.
    input_.MouseShow();
  }
  const std::string rule = BoxDivider(78);
  for (int row : {3, 19, 21}) screen_.PrintAt(rule, row, 1, attr);
  StatusLine(" Esc=Cancel  Enter=Accept Selection");
  const std::string heading = " " + TrimBlanks(title) + " ";
  screen_.PrintAt(heading, 1, CentredColumn(heading), attr);
  screen_.PrintAt("Filename:", kFieldRow, 3, attr);
  screen_.PrintAt("Password:", kPasswordRow, 3, attr);
  screen_.PrintAt(std::string(kPasswordWidth, ' '), kPasswordRow, kFieldCol,
                  colors_[main_slot::kField]);
}

void DocumentPicker::Highlight(int name) {
  auto bar = [&](int i, int attr) {
    if (i < 1 || i > static_cast<int>(names_.size())) {
      screen_.PrintAt(std::string(kBarWidth, ' '), 4, 3, attr);
      return;
    }
    std::string text = " " + BeforeFullStop(names_[static_cast<size_t>(i - 1)]);
    text.resize(kBarWidth, ' ');
    screen_.PrintAt(text, GridScreenRow(i), GridScreenColumn(i) - 1, attr);
  };
  bar(selected_, colors_[main_slot::kListWindow]);
  bar(name, colors_[main_slot::kField]);
  selected_ = name;
}

void DocumentPicker::ListDirectory() {
  const int attr = colors_[main_slot::kListWindow];
  screen_.PrintAt(std::string(75, ' '), 2, 2, attr);
  const std::string heading = "List of Files in " + listDir_ + pickerSpec_;
  screen_.PrintAt(heading, 2, CentredColumn(heading), attr);
  screen_.ClearArea(4, 2, 18, 79, attr);

  const std::string spec = listDir_ + pickerSpec_;
  if (dos_.CountFiles(spec) > kMaxListedFiles) {
    screen_.PrintAt("* Not enough memory to show all files *", kMessageRow, kMessageCol, attr);
  }
  names_ = dos_.ReadFileNames(spec, kMaxListedFiles);
  for (std::string& name : names_) name = name.substr(0, name.find(' '));
  std::sort(names_.begin(), names_.end());
  for (int i = 1; i <= static_cast<int>(names_.size()); ++i) {
    screen_.PrintAt(BeforeFullStop(names_[static_cast<size_t>(i - 1)]), GridScreenRow(i),
                    GridScreenColumn(i), attr);
  }
  screen_.PrintAt(" " + std::to_string(names_.size()) + " Files Found ", 19, 32, attr);
  selected_ = 0;
  screen_.PrintAt(std::string(kBarWidth, ' '), 4, 3, colors_[main_slot::kField]);
  if (!names_.empty()) Highlight(1);
}

std::string DocumentPicker::ShowPickerField() {
  std::string text = listDir_;
  if (selected_ > 0) text += names_[static_cast<size_t>(selected_ - 1)];
  std::string shown = text;
  shown.resize(kFieldWidth, ' ');
  screen_.PrintAt(shown, kFieldRow, kFieldCol, colors_[main_slot::kField]);
  return text;
}

DocumentPicker::OpenResult DocumentPicker::OpenDocument(std::string text) {
  text = TrimBlanks(text);
  const int state = CheckDocumentPath(dos_, text, pickerSpec_, program_.errorText, MainErrorText);
  if (state == kPathDirectory) {
    listDir_ = text;
    ListDirectory();
    return OpenResult::kListed;
  }
  if (state == kPathRefused || state == kPathBadName) {
    program_.MessageBox(program_.errorText, 21, 11);
    return OpenResult::kNewPass;
  }
  if (state == kPathNew) {
    std::string shown = text;
    shown.resize(kFieldWidth, ' ');
    screen_.PrintAt(shown, kFieldRow, kFieldCol, colors_[main_slot::kField]);
    program_.MessageBox("  File not found.  ", 21, 15);
    return OpenResult::kNewPass;
  }
  // A save of this document cut short is finished before its files are looked at.
  if (!dos_.FinishFileSet(text)) {
    const int error = dos_.FailureCode();
    program_.errorText = MainErrorText(error);
    program_.MessageBox("Unable to read document file. " + program_.errorText, 21, 0);
    program_.MessageBox(UnfinishedSaveText(text, error), 21, 0);
    return OpenResult::kNewPass;
  }
  std::string support = text;
  support.back() = '$';
  if (!dos_.FileExists(support)) {
    input_.Beep();
    screen_.PrintAt("* Support file not found (" + support.substr(support.size() - 4) + ")",
                    kMessageRow, kMessageCol, colors_[main_slot::kListWindow]);
    WaitSeconds(2);
    return OpenResult::kNewPass;
  }

  if (!program_.LockChosenDocument(text, false, 21, 0)) return OpenResult::kNewPass;
  // The lock is kept only once the document is opened.
  struct Unlock {
    Dos& dos;
    const std::string& name;
    bool keep = false;
    ~Unlock() {
      if (!keep) dos.UnlockDocument(name);
    }
  } unlock{dos_, text};
  program_.errorText.clear();
  const std::optional<std::string> data = dos_.ReadWholeFile(text);
  std::optional<std::string> stored;
  int error = dos_.FailureCode();
  int line = 0;
  if (data) {
    ValueReader reader(*data);
    stored = reader.ReadString();
    error = reader.Error();
    line = reader.ErrorLine();
  }
  if (!stored) {
    program_.errorText = MainErrorText(data ? errnum::kFileNotFound : error);
    program_.MessageBox("Unable to read document file. " + program_.errorText, 21, 0);
    // Then which file and what is wrong with it.
    program_.MessageBox(FileFaultText(text, error, line), 21, 0);
    return OpenResult::kNewPass;
  }
  const std::string documentPassword = UnscramblePassword(*stored, program_.passwordKey);

  screen_.PrintAt("* Enter password *                           ", kMessageRow, kMessageCol,
                  colors_[main_slot::kListWindow]);
  int fg = 0, bg = 0;
  Screen::SplitAttribute(colors_[main_slot::kField], fg, bg);
  std::string typed;
  const int exit =
      ReadField(typed, kPasswordRow, kFieldCol, kPasswordWidth, true, 0, fg, bg).inputExit;
  const std::string blanks(kPasswordWidth, ' ');
  if (exit == kExitEscape) {
    screen_.PrintAt(blanks, kPasswordRow, kFieldCol, colors_[main_slot::kField]);
    return OpenResult::kNewPass;
  }
  typed = TrimBlanks(typed);
  if (typed.empty()) typed = std::string(kNoPasswordPlaceholder);
  if (typed != documentPassword) {
    input_.Beep();
    screen_.PrintAt("* Invalid password *                        ", kMessageRow, kMessageCol,
                    colors_[main_slot::kListWindow]);
    WaitSeconds(2);
    screen_.PrintAt(std::string(44, ' '), kMessageRow, kMessageCol,
                    colors_[main_slot::kListWindow]);
    screen_.PrintAt(blanks, kPasswordRow, kFieldCol, colors_[main_slot::kField]);
    return OpenResult::kNewPass;
  }
  program_.documentFile = text;
  program_.documentPassword = documentPassword;
  unlock.keep = true;
  return OpenResult::kOpened;
}

bool DocumentPicker::PickExistingDocument(std::string_view title, std::string_view fileSpec) {
  pickerSpec_ = std::string(fileSpec);
  int fg = 0, bg = 0;
  Screen::SplitAttribute(colors_[main_slot::kField], fg, bg);
  auto closeEverything = [&] {
    for (int i = 0; i < kMaxWindows; ++i) windows_.Close(0);
    shown_ = false;
    menus_.HideAll();
    input_.MouseHide();
  };

  for (;;) {  // one pass
    listDir_ = DocumentDirectory(dos_);
    PickerFrame(title);
    ListDirectory();
    bool newPass = false;
    while (!newPass) {
      std::string field = ShowPickerField();
      if (static_cast<int>(field.size()) > kFieldWidth) {
        // A directory too deep for the field with a name in it: the field could
        // not be edited, so it is refused like a bad path.
        program_.MessageBox("Invalid pathname", 21, 11);
        break;
      }
      TextInputResult ended = ReadField(field, kFieldRow, kFieldCol, kFieldWidth, false,
                                        names_.empty() ? 0 : 1, fg, bg);
      if (ended.inputExit == key::kBackspace || ended.inputExit == key::kCtrlY ||
          ended.inputExit == key::kCtrlR) {
        // The field takes the key as an editing key; from then on only Down
        // leads back to the list.
        Highlight(0);
        ended =
            ReadField(field, kFieldRow, kFieldCol, kFieldWidth, false, 2, fg, bg, ended.inputExit);
      }
      const int exit = ended.inputExit;
      const int clickRow = ended.clickRow, clickCol = ended.clickCol;
      const int count = static_cast<int>(names_.size());
      switch (exit) {
        case kExitEscape:
          closeEverything();
          return false;
        case kExitAccept: {
          const OpenResult result = OpenDocument(field);
          if (result == OpenResult::kOpened) {
            closeEverything();
            return true;
          }
          newPass = result == OpenResult::kNewPass;
          break;
        }
        case kExitClick: {
          const int clicked = GridClick(count, clickRow, clickCol);
          if (clicked == -1) {
            Highlight(0);
          } else if (clicked > 0 && clicked == selected_) {
            const OpenResult result =
                OpenDocument(listDir_ + names_[static_cast<size_t>(clicked - 1)]);
            if (result == OpenResult::kOpened) {
              closeEverything();
              return true;
            }
            newPass = result == OpenResult::kNewPass;
          } else if (clicked > 0) {
            Highlight(clicked);
          }
          break;
        }
        default:
          Highlight(GridNavigate(count, selected_, exit));
          break;
      }
    }
  }
}

}  // namespace vd
