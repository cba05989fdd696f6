#pragma once
// The main program's screens, one class each over the program's state object:
// category and document menus, the mode selection, the new-document dialog, the
// existing-document picker, and the loop with the exit confirmation that ties
// them together and hands a chosen document on.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/menufile.h"
#include "common/programscreen.h"
#include "common/reuse.h"
#include "menu/verdano.h"
#include "toolkit/textin.h"

namespace vd {

// Mode chosen in the mode selection.
enum DocumentMode : int { kModeCreate = 1, kModeRevise = 2, kModePrint = 3 };

// The numbers of the main program's windows that are opened and closed by number.
namespace main_window {
constexpr int kCategoryList = 2;
constexpr int kCategoryDescription = 3;
constexpr int kDocumentList = 4;
constexpr int kDocumentDescription = 5;
constexpr int kModeSelection = 6;
constexpr int kNewDocument = 7;
constexpr int kReuseList = 8;
constexpr int kReusePassword = 9;
}  // namespace main_window

// Status-line texts end with this, padded to 80 columns.
inline constexpr std::string_view kVersionTail = "\xB3 Version 2.0 ";

// The main program's screens: a ProgramScreen with the drives, and the field
// and the timed wait that all of them use.
class MenuScreen : protected ProgramScreen<MainProgram> {
 protected:
  explicit MenuScreen(MainProgram& program) : ProgramScreen(program), dos_(program.platform.dos) {}

  void WaitSeconds(int seconds);
  // A field read with the toolkit's text input at (row, col), in capitals;
  // `firstKey` is applied as the first editing key.
  TextInputResult ReadField(std::string& text, int row, int col, int maxLength, bool hidden,
                            int exitOnNavigation, int foreground, int background, int firstKey = 0);

  Dos& dos_;
};

// The new-document dialog: a file name, checked and completed, and a password
// typed twice; leaves documentFile and documentPassword in the program.
class NewDocumentDialog : MenuScreen {
 public:
  explicit NewDocumentDialog(MainProgram& program) : MenuScreen(program) {}
  // kShow: asks for the file name and the password twice; 1 or -1. kHide hides.
  int Run(Show show, std::string_view fileSpec);

 private:
  // The file name, checked and completed; nullopt after Escape or Cancel.
  std::optional<std::string> AskFileName(std::string_view fileSpec);
  // The password twice for `fullName`; 1 with the document in the program, -1
  // after Escape.
  int AskPassword(const std::string& fullName);
  int OverwriteWarning();
  void Prompt(std::string_view text, int attr);

  bool shown_ = false;
};

// The mode selection: create, revise or print the chosen kind of document.
class ModeSelection : MenuScreen {
 public:
  ModeSelection(MainProgram& program, NewDocumentDialog& newDocument)
      : MenuScreen(program), newDocument_(newDocument) {}
  // Gives Mode() and 1 (accepted) or -1 (cancelled); runs the new-document
  // dialog for the create mode.
  int SelectMode(std::string_view title, std::string_view fileSpec);
  int Mode() const { return mode_; }

 private:
  NewDocumentDialog& newDocument_;
  int mode_ = 0;
};

// The category menu and the four document menus, each with its description pane.
class CategoryMenus : MenuScreen {
 public:
  CategoryMenus(MainProgram& program, ModeSelection& modes) : MenuScreen(program), modes_(modes) {}
  // kShow shows it and returns the chosen category, 0 after Escape; kHide hides it.
  int CategoryMenu(Show show);
  // Document menu n (1-4): kShow shows it, lets the user choose and runs the
  // mode selection; returns its result (1 or -1), -1 after Escape. kHide hides.
  int DocumentMenu(int n, Show show);
  void HideAll();

 private:
  MenuFile LoadMenu(int n, int entrySize, int maxEntries);
  // Shows a menu and polls it until Enter or Escape, rewriting the description
  // pane whenever the choice changes; after Enter runs `chosen` with the menu
  // still on the screen, then restores the screen under it. True after Enter.
  bool PollMenu(const MenuFile& menu, int& choice, int width, int bottomLimit, int frameAttr,
                int itemAttr, int barAttr, int descriptionRow, int descriptionCol,
                const std::function<void(int)>& chosen = {});

  ModeSelection& modes_;
  bool categoryShown_ = false;
  std::array<bool, kMaxCategories + 1> documentShown_{};  // [1..kMaxCategories]
};

// The existing-document picker: a grid of the kind's documents, a file-name
// field that follows the highlight, and the password check.
class DocumentPicker : MenuScreen {
 public:
  // Escape closes the menus too, through `menus`.
  DocumentPicker(MainProgram& program, CategoryMenus& menus) : MenuScreen(program), menus_(menus) {}
  // Returns true when a document was opened with its password, false after
  // Escape in the file-name field (the main loop starts over).
  bool PickExistingDocument(std::string_view title, std::string_view fileSpec);

 private:
  void PickerFrame(std::string_view title);
  void ListDirectory();
  void Highlight(int name);
  // Shows the file-name field for the selection; returns its text, unpadded.
  std::string ShowPickerField();
  enum class OpenResult { kListed, kNewPass, kOpened };
  OpenResult OpenDocument(std::string text);

  CategoryMenus& menus_;
  bool shown_ = false;
  std::string listDir_;
  std::string pickerSpec_;
  std::vector<std::string> names_;
  int selected_ = 0;  // the name under the bar: 0 the no-selection bar
};

// After the new-document dialog: the offer to start from the answers of a
// document of the office that shares question names with the new kind, under
// that document's own password; the chosen answers go to the interview in
// REUSE.$$$. Shows nothing when the kind has no names or no document shares one.
class ReuseOffer : MenuScreen {
 public:
  explicit ReuseOffer(MainProgram& program) : MenuScreen(program) {}
  // Always removes an old REUSE.$$$; offers the answers only when `creating`.
  void Offer(bool creating);

 private:
  // The chosen candidate (1 on), 0 for "Start empty" or Escape.
  int Choose(const std::vector<ReuseCandidate>& candidates, int choice);
  // False after Escape.
  bool AskPassword(std::string_view name, std::string& typed);
  void ShowPasswordWindow(std::string_view name, std::string_view message);
};

// The main loop over the screens, with the exit confirmation; the screens'
// operations are offered here under their own names.
class MainMenu : MenuScreen {
 public:
  // The screens draw through the program's platform, windows and colours, and
  // leave the chosen document in its fields (modeFlag, documentTitle, baseName,
  // fileSpec, documentFile, documentPassword).
  explicit MainMenu(MainProgram& program);

  // Runs until the user leaves (after the exit confirmation) or a document is
  // handed to the interview or document program through COMVAR.$$$.
  ProgramExit Loop();
  // 1 leave, -1 stay.
  int ConfirmExit();

  int CategoryMenu(Show show) { return menus_.CategoryMenu(show); }
  int DocumentMenu(int n, Show show) { return menus_.DocumentMenu(n, show); }
  int SelectMode(std::string_view title, std::string_view fileSpec) {
    return modes_.SelectMode(title, fileSpec);
  }
  int NewDocumentDialog(Show show, std::string_view fileSpec) {
    return newDocument_.Run(show, fileSpec);
  }
  bool PickExistingDocument(std::string_view title, std::string_view fileSpec) {
    return picker_.PickExistingDocument(title, fileSpec);
  }
  int Mode() const { return modes_.Mode(); }
  void OfferReuse(bool creating) { reuse_.Offer(creating); }

 private:
  void DrawStartScreen();

  vd::NewDocumentDialog newDocument_;
  ModeSelection modes_;
  CategoryMenus menus_;
  DocumentPicker picker_;
  ReuseOffer reuse_;
};

}  // namespace vd
