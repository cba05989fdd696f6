// The main program's one-line fields over the toolkit's text input.

#include "menu/mainmenu.h"

namespace vd {

TextInputResult MenuScreen::ReadField(std::string& text, int row, int col, int maxLength,
                                      bool hidden, int exitOnNavigation, int foreground,
                                      int background, int firstKey) {
  TextInputOptions options;
  options.maxLength = maxLength;
  options.capitals = true;
  options.hideInput = hidden;
  options.exitOnNavigation = exitOnNavigation;
  options.foreground = foreground;
  options.background = background;
  // Password fields refuse the double quote (the document file quotes its
  // password line) and characters the scrambler cannot move.
  if (hidden) options.passwordKey = program_.passwordKey;
  options.firstKey = firstKey;
  screen_.Locate(row, col);
  screen_.SetCursorVisible(true);
  return TextInput(screen_, input_, text, options);
}

}  // namespace vd
