// The category menu (GROUP0.MNU) and the four document menus (GROUP1.MNU to
// GROUP4.MNU), each with its description pane.

#include "common/errors.h"
#include "common/startscreen.h"
#include "common/textfile.h"
#include "menu/mainmenu.h"
#include "platform/dos_errors.h"
#include "toolkit/fastfile.h"
#include "toolkit/strrest.h"
#include "toolkit/vertmenu.h"

namespace vd {
namespace {

constexpr int kEmptyFileCode = textfile_error::kEmpty;

}  // namespace

void CategoryMenus::HideAll() {
  // Hiding a menu that is not shown does nothing, so this can be called in any state. The document
  // menus go first because they lie over the category menu.
  for (int n = 1; n <= kMaxCategories; ++n) DocumentMenu(n, Show::kHide);
  CategoryMenu(Show::kHide);
}

MenuFile CategoryMenus::LoadMenu(int n, int entrySize, int maxEntries) {
  const std::string name = MenuFileName(n);
  std::vector<std::string> lines;
  const int code = ReadTextLines(dos_, name, lines);
  // Parsed before the code is looked at, so a failed read also yields a menu object, and PollMenu
  // handles one with no entries.
  MenuFile menu = ParseMenuFile(std::move(lines), entrySize, maxEntries);
  // A menu that cannot be read is shown empty, so that Escape leads back.
  if (code == errnum::kFileNotFound) {
    program_.MessageBox("Menu file " + name + " not found.", 12, 0);
  } else if (code == kEmptyFileCode || (code == 0 && menu.entries == 0)) {
    program_.MessageBox("Menu file " + name + " is empty.", 12, 0);
  } else if (code != 0) {
    program_.MessageBox("Unable to read menu file " + name + ". " + MainErrorText(code), 12, 0);
    program_.MessageBox(FileFaultText(name, code), 12, 0);  // what is wrong with it
  }
  return menu;
}

bool CategoryMenus::PollMenu(const MenuFile& menu, int& choice, int width, int bottomLimit,
                             int frameAttr, int itemAttr, int barAttr, int descriptionRow,
                             int descriptionCol, const std::function<void(int)>& chosen) {
  auto describe = [&](int entry) {
    const std::vector<std::string> description = menu.Description(entry);
    screen_.Locate(descriptionRow, descriptionCol);
    // PrintLines gets a bare pointer and a fixed count, so Description has to supply at least
    // kDescriptionLines strings.
    screen_.PrintLines(description.data(), kDescriptionLines, 1, kDescriptionWidth, frameAttr);
  };
  if (menu.entries == 0) {
    // Nothing to choose: wait for Escape (or the right button).
    screen_.SetCursorVisible(false);
    // Leaves `choice` as it was and does not run `chosen`. The callers treat the false like
    // Escape: the category menu returns 0, a document menu -1.
    for (;;) {
      int row = 0, col = 0;
      const int code = input_.WaitKeyOrClick(row, col);
      if (code == key::kEsc || code == key::kRightClick) return false;
    }
  }
  std::vector<std::string> items = menu.Titles();
  MenuColours colours{frameAttr, itemAttr, barAttr};
  VerticalMenu list(screen_, input_);
  screen_.SetCursorVisible(false);
  // The same list object and arguments serve the show, poll and restore calls. `choice` is passed
  // along each time and holds the current entry afterwards.
  MenuResult result = list.Run(items, choice, width, bottomLimit, 1, menu_action::kShow, colours);
  int described = choice;
  // The first description is written here, as the loop below reacts only to a change; a poll that
  // leaves the choice alone redraws nothing.
  describe(choice);
  while (!result.Done()) {
    result = list.Run(items, choice, width, bottomLimit, 1, menu_action::kPoll, colours);
    if (choice != described) {
      described = choice;
      describe(choice);
    }
  }
  const bool entered = result.outcome == MenuOutcome::kChosen;
  // Has to come before the restore, which takes away the menu that `chosen` opens its windows
  // over. The category menu passes no function, hence the test.
  if (entered && chosen) chosen(choice);
  list.Run(items, choice, width, bottomLimit, 1, menu_action::kRestore, colours);
  return entered;
}

int CategoryMenus::CategoryMenu(Show show) {
  if (show == Show::kHide) {
    if (categoryShown_) {
      ClearStatusLine(screen_);
      windows_.Close(main_window::kCategoryList);
      windows_.Close(main_window::kCategoryDescription);
      categoryShown_ = false;
    }
    return 0;
  }
  // A second show without a hide between them returns 0, which the caller cannot tell from Escape.
  if (categoryShown_) return 0;
  StatusLine(" \x18\x19=move selection bar  Enter=select category                     " +
             std::string(kVersionTail));
  const MenuFile menu = LoadMenu(0, kCategoryEntryLines, 99);
  categoryShown_ = true;
  windows_.Open(main_window::kCategoryDescription, 6, 39, 21, 75, colors_[main_slot::kListWindow]);
  windows_.Open(main_window::kCategoryList, 6, 2, 12, 36, colors_[main_slot::kListWindow]);
  screen_.Locate(6, 2);
  int choice = 1;
  // The limit follows the number of entries: four give 4 + 8 = 12, the bottom row of the list
  // window.
  const bool entered = PollMenu(menu, choice, 31, menu.entries + 8, colors_[main_slot::kListWindow],
                                colors_[main_slot::kListWindow], colors_[main_slot::kField], 7, 41);
  return entered ? choice : 0;
}

int CategoryMenus::DocumentMenu(int n, Show show) {
  // Also guards the index into documentShown_, whose element 0 is not used.
  if (n < 1 || n > kMaxCategories) return -1;
  if (show == Show::kHide) {
    if (documentShown_[static_cast<size_t>(n)]) {
      ClearStatusLine(screen_);
      windows_.Close(main_window::kDocumentDescription);
      windows_.Close(main_window::kDocumentList);
      documentShown_[static_cast<size_t>(n)] = false;
    }
    return -1;
  }
  if (documentShown_[static_cast<size_t>(n)]) return -1;
  StatusLine(" \x18\x19=move selection bar  Enter=select document  Escape=main menu   " +
             std::string(kVersionTail));
  // Loaded before the windows open, because the list window's height depends on the number of
  // entries.
  const MenuFile menu = LoadMenu(n, kDocumentEntryLines, kMaxDocumentEntries);
  documentShown_[static_cast<size_t>(n)] = true;
  const int attr = colors_[main_slot::kDocumentMenu];
  windows_.Open(main_window::kDocumentDescription, 7, 41, 22, 77, attr);
  // Six entries put the bottom edge on row 14, with the titles on rows 8 to 13.
  windows_.Open(main_window::kDocumentList, 7, 2, menu.entries + 8, 38, attr);
  input_.MouseShow();
  // The titles stay readable in the list window after the menu is closed.
  const std::vector<std::string> titles = menu.Titles();
  screen_.Locate(8, 4);
  screen_.PrintLines(titles.data(), menu.entries, 1, 33, attr);
  // Printing the titles used the cursor, so it is set back to the list window's corner before the
  // menu runs.
  screen_.Locate(7, 2);
  int choice = 1;
  // Stays -1 unless an entry is chosen, which covers both Escape and an empty menu.
  int result = -1;
  // The mode selection opens over the menu, bar and all.
  PollMenu(menu, choice, 33, menu.entries + 9, attr, attr, colors_[main_slot::kDocumentBar], 8, 43,
           [&](int chosen) {
             // The fields are filled before SelectMode, which is given two of them and calls
             // KindFilesPresent on the program without naming a kind. They keep these values even
             // when the mode is then cancelled. The title stays untrimmed here; SelectMode trims
             // its own copy for display.
             program_.documentTitle = menu.Line(chosen, kEntryTitleLine);
             program_.baseName = TrimBlanks(menu.Line(chosen, kEntryBaseNameLine));
             program_.fileSpec = TrimBlanks(menu.Line(chosen, kEntryFileSpecLine));
             result = modes_.SelectMode(program_.documentTitle, program_.fileSpec);
           });
  // Pairs with the MouseShow above on both ways out of PollMenu.
  input_.MouseHide();
  return result;
}

}  // namespace vd
