#pragma once
// The main program's screens: category and document menus, the mode selection,
// the new-document dialog, the existing-document picker, the exit confirmation,
// and the loop that ties them together and hands a chosen document on.

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "menu/menufile.h"
#include "menu/verdano.h"
#include "toolkit/textin.h"

namespace vd {

// Mode chosen in the mode selection.
enum DocumentMode : int { kModeCreate = 1, kModeRevise = 2, kModePrint = 3 };

// Status-line texts end with this, padded to 80 columns.
inline constexpr std::string_view kVersionTail = "\xB3 Version 2.0 ";

class MainMenu {
 public:
  // The screens draw through the program's platform, windows and colours, and
  // leave the chosen document in its fields (modeFlag, documentTitle, baseName,
  // fileSpec, documentFile, documentPassword).
  explicit MainMenu(MainProgram& program);

  // Runs until the user leaves (after the exit confirmation) or a document is
  // handed to the interview or document program through COMVAR.$$$.
  ProgramExit Loop();

  // Category menu: show 1 shows it and returns the chosen category, 0 after
  // Escape; show 0 hides it.
  int CategoryMenu(int show);
  // Document menu n (1-4): show 1 shows it, lets the user choose and runs the
  // mode selection; returns its result (1 or -1), -1 after Escape. show 0 hides.
  int DocumentMenu(int n, int show);
  // Gives mode_ and 1 (accepted) or -1 (cancelled); runs the new-document
  // dialog for the create mode.
  int SelectMode(std::string_view title, std::string_view fileSpec);
  // 1 leave, -1 stay.
  int ConfirmExit();
  // show 1: asks for the file name and the password twice; 1 or -1. show 0 hides.
  int NewDocumentDialog(int show, std::string_view fileSpec);
  // Returns true when a document was opened with its password, false after
  // Escape in the file-name field (the main loop starts over).
  bool PickExistingDocument(std::string_view title, std::string_view fileSpec);

  int Mode() const { return mode_; }

  // The menu files, read anew each time a menu is shown.
  static std::string MenuFileName(int n);

 private:
  int OverwriteWarning();

  void StatusLine(std::string_view text);
  void Prompt(std::string_view text, int attr);
  void WaitSeconds(int seconds);
  void DrawStartScreen();
  void HideAllMenus();

  MenuFile LoadMenu(int n, int entrySize, int maxEntries);
  // Shows a menu and polls it until Enter or Escape, rewriting the description
  // pane whenever the choice changes; after Enter runs `chosen` with the menu
  // still on the screen, then restores the screen under it. True after Enter.
  bool PollMenu(const MenuFile& menu, int& choice, int width, int bottomLimit, int frameAttr,
                int itemAttr, int barAttr, int descriptionRow, int descriptionCol,
                const std::function<void(int)>& chosen = {});

  // A field read with the toolkit's text input at (row, col), in capitals;
  // `firstKey` is applied as the first editing key.
  TextInputResult ReadField(std::string& text, int row, int col, int maxLength, bool hidden,
                            int exitOnNavigation, int foreground, int background, int firstKey = 0);

  // Picker pieces.
  void PickerFrame(std::string_view title);
  void ListDirectory();
  void Highlight(int name);
  // Shows the file-name field for the selection; returns its text, unpadded.
  std::string ShowPickerField();
  enum class OpenResult { kListed, kNewPass, kOpened };
  OpenResult OpenDocument(std::string text);

  MainProgram& program_;
  Screen& screen_;
  Input& input_;
  Dos& dos_;
  WindowManager& windows_;
  const ColorScheme& colors_;

  int mode_ = 0;

  bool categoryShown_ = false;
  std::array<bool, 5> documentShown_{};  // [1..4]
  bool newDocumentShown_ = false;
  bool pickerShown_ = false;

  // Picker state.
  std::string listDir_;
  std::string pickerSpec_;
  std::vector<std::string> names_;
  int selected_ = 0;  // the name under the bar: 0 the no-selection bar
};

}  // namespace vd
