/*
 * Gathers COLORTERM and the terminfo colour count in TerminalShowsColour and leaves the decision
 * to ShowsColour.
 */
#include "platform/terminal_colours.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>

namespace vd {

bool ShowsColour(std::string_view colorterm, int terminfoColours) {
  return !colorterm.empty() || terminfoColours >= 8;
}

int TerminfoColours(const char* term) {
  if (term == nullptr || *term == '\0') return -1;
  // Given a status pointer, setupterm returns on failure; with a null one it would print a message
  // and exit.
  int status = 0;
  // The entry is only read: nothing is sent to the terminal.
  if (setupterm(term, STDOUT_FILENO, &status) != OK) return -1;
  const int colours = tigetnum(const_cast<char*>("colors"));
  del_curterm(cur_term);
  return colours;
}

bool TerminalShowsColour() {
  const char* colorterm = std::getenv("COLORTERM");
  return ShowsColour(colorterm != nullptr ? colorterm : "", TerminfoColours(std::getenv("TERM")));
}

}  // namespace vd
