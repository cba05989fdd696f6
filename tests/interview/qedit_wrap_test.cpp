/*
 * Checks how text is broken at the margin and pulled up again when room appears, by typing, by
 * deleting, at set-up and through the two re-wrap actions. Most of the work is done by the
 * session: Open performs the set-up, which re-wraps the lines, and Run plays the queued keys until
 * its sentinel returns. Expected lists are padded to six lines with Sized, so a test also notices
 * text left over in a line that should be empty. The margin is 42 unless a test sets 20.
 */
#include <gtest/gtest.h>

#include "tests/interview/qedit_test_support.h"

namespace vd::qedit_test {
namespace {

// Uses the session unchanged, so the window is 43 columns wide, one more than the margin, and the
// cursor can stand behind a full line.
class QEditWrap : public EditorSession {};

// A text before and after the editor's re-wrap.
struct RewrapCase {
  const char* name;
  Lines before, want;
};

// The eight groups take 40 characters, so the five letters run to 45 and the last word moves down.
// The blank before it is dropped, which leaves 39 characters.
TEST_F(QEditWrap, TypingPastTheMarginMovesTheLastWordAndTheCursor) {
  Open();
  std::string words;
  for (int i = 0; i < 8; ++i) words += "aaaa ";
  Type(words + "bbbbb");
  Run();
  EXPECT_EQ(lines[0], words.substr(0, 39));
  EXPECT_EQ(lines[1], "bbbbb");
  EXPECT_EQ(params.CursorLine, 2);
  EXPECT_EQ(params.CursorColumn, 6);
  EXPECT_EQ(Row(15), Pad(words.substr(0, 39)));
  EXPECT_EQ(Row(16), Pad("bbbbb"));
  EXPECT_EQ(screen.CursorRow(), 16);
  EXPECT_EQ(screen.CursorCol(), 9);
}

// There is no blank to break at, so the first 42 letters stay and the remaining 8 go to the next
// line, with the cursor behind them in column 9.
TEST_F(QEditWrap, AWordLongerThanTheMarginIsCutAfterIt) {
  Open();
  Type(std::string(50, 'w'));
  Run();
  EXPECT_EQ(lines[0], std::string(42, 'w'));
  EXPECT_EQ(lines[1], std::string(8, 'w'));
  EXPECT_EQ(params.CursorLine, 2);
  EXPECT_EQ(params.CursorColumn, 9);
}

TEST_F(QEditWrap, AnIndentedWordBreaksAfterTheIndent) {
  // The blanks of the indentation are a break like any other: a word that fits the
  // margin moves whole; one longer than the margin is cut only once it stands alone.
  struct Case {
    const char* name;
    int letters;
    Lines want;
    int wantLine, wantCol;
  };
  // With the indent the short word would reach 10 + 35 = 45, but alone it fits. The long one first
  // moves down whole, leaving an empty line, and is then cut into 42 and 8.
  const Case cases[] = {
      {"the word fits after the indent", 35, {"", std::string(35, 'w')}, 2, 36},
      {"a word longer than the margin", 50, {"", std::string(42, 'w'), std::string(8, 'w')}, 3, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lines = Sized({});
    params.CursorLine = params.CursorColumn = 1;
    // Typing may have moved the view as well as the cursor, so both go back to the start.
    params.FirstLine = params.FirstColumn = 1;
    Open();
    Type(std::string(10, ' ') + std::string(static_cast<size_t>(c.letters), 'w'));
    Run();
    EXPECT_EQ(lines, Sized(c.want));
    EXPECT_EQ(params.CursorLine, c.wantLine);
    EXPECT_EQ(params.CursorColumn, c.wantCol);
    Close();
  }
}

// The first line is exactly 42 characters long, so the typed period makes it 43 and pushes "end."
// down. Joining puts two blanks after the period. A next line that begins with blanks counts as a
// paragraph and is not joined, so "end." gets a line of its own.
TEST_F(QEditWrap, MovedTextJoinsTheNextLineOrStartsALine) {
  struct Case {
    const char* name;
    std::string next;
    Lines want;
  };
  const std::string start = std::string(38, 'a') + " end";
  const Case cases[] = {
      {"joined with sentence spacing", "next words", {start.substr(0, 38), "end.  next words"}},
      {"before a paragraph", "  indented", {start.substr(0, 38), "end.", "  indented"}},
      {"before an empty line", "", {start.substr(0, 38), "end."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lines = Sized({start, c.next});
    params.CursorLine = 1;
    params.CursorColumn = 43;
    Open();
    Type(".");
    Run();
    EXPECT_EQ(lines, Sized(c.want));
    EXPECT_EQ(params.CursorLine, 2);
    EXPECT_EQ(params.CursorColumn, 5);
    Close();
  }
}

// Three letters, the break character and 39 more make 43, one past the margin. The line is divided
// at the break, which disappears, instead of being cut after 42.
TEST_F(QEditWrap, CharacterTwentyIsAHardBreak) {
  Open();
  Type("abc");
  Keys({16, 20});  // Ctrl-P, then character 20 as text
  Type(std::string(39, 'x'));
  Run();
  EXPECT_EQ(lines[0], "abc");
  EXPECT_EQ(lines[1], std::string(39, 'x'));
  EXPECT_EQ(params.CursorLine, 2);
  EXPECT_EQ(params.CursorColumn, 40);
}

TEST_F(QEditWrap, TextRunningPastLineNStaysThereWithStatus2) {
  const std::string full = std::string(40, 'f');
  lines = Sized({"l1", "l2", "l3", "l4", "l5", full});
  params.CursorLine = 6;
  params.CursorColumn = 41;
  Open();
  Type("abc def");
  Run();
  EXPECT_EQ(lines[5], full + "abc def");
  EXPECT_EQ(params.EditStatus, 2);
}

TEST_F(QEditWrap, AFullListNeverLosesItsLastLine) {
  // Every insertion into a list whose lines are all in use is refused; the text
  // stays where it was and EditStatus says so.
  struct Case {
    const char* name;
    int line, col;
    std::vector<int> keys;
    Lines want;
  };
  const std::string longLine = std::string(38, 'a') + " end";
  const Lines full = {longLine, "  new paragraph", "c", "d", "e", "last"};
  // With the period, the first line is 43 characters long and stays so, because the paragraph
  // below would need a new line to be inserted.
  Lines typed = full;
  typed[0] += ".";
  const Case cases[] = {
      {"ctrl-n", 3, 1, {14}, full},
      {"a wrapped word that needs a new line", 1, 43, {'.'}, typed},
      {"enter does not split", 3, 1, {key::kEnter}, full},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Run normally keeps Enter for the caller, so the editor would not see it; here it has to be
    // passed back.
    passAll = true;
    lines = full;
    params.CursorLine = c.line;
    params.CursorColumn = c.col;
    Open();
    // The terminal's count runs on through the cases, so the beep is judged against the value
    // before the key.
    const int beeps = terminal.BeepCount();
    Keys(c.keys);
    Run();
    EXPECT_EQ(lines, c.want);
    EXPECT_EQ(lines[5], "last");
    if (c.keys[0] != key::kEnter) {
      EXPECT_EQ(params.EditStatus, 2);
    }
    if (c.keys[0] == 14) {
      EXPECT_GT(terminal.BeepCount(), beeps);
    }
    Close();
  }
}

// A pull-up has to leave the line shorter than the margin: 14 + 1 + 5 = 20 is too long for a
// margin of 20, while the Backspace brings it to 19. In the second case the word would fit too,
// but taking it would empty the next line.
TEST_F(QEditWrap, PullUpFromTheStartLineTakesOneWordFromALineThatKeepsMore) {
  const RewrapCase cases[] = {
      {"one word moves up",
       {"alpha beta gam", "delta epsilon zeta"},
       {"alpha beta ga delta", "epsilon zeta"}},
      {"a single-word line stays", {"alpha beta gam", "delta"}, {"alpha beta ga", "delta"}},
  };
  params.WrapColumn = 20;
  for (const RewrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    lines = Sized(c.before);
    params.CursorLine = 1;
    params.CursorColumn = 15;
    Open();
    EXPECT_EQ(lines, Sized(c.before));  // no room for a word before the Backspace
    Keys({key::kBackspace});
    Run();
    EXPECT_EQ(lines, Sized(c.want));
    Close();
  }
}

TEST_F(QEditWrap, ReWrapAtSetUp) {
  // The start line takes nothing when it would take two words or empty the next
  // line; the lines after it are pulled up without that restriction.
  const RewrapCase cases[] = {
      {"two words would fit",
       {"abcdefghijkl", "mn op qrstuvwxyz"},
       {"abcdefghijkl", "mn op qrstuvwxyz"}},
      {"the next line would be emptied", {"ab", "cd ef gh"}, {"ab", "cd ef gh"}},
      {"following lines pulled and emptied lines removed",
       {"one two three four", "five six", "seven", "eight"},
       {"one two three four", "five six seven", "eight"}},
      {"a paragraph start stops the pull-up",
       {"one two three four", "five", "  six"},
       {"one two three four", "five", "  six"}},
      {"character 20 in the next line is removed",
       {"one two three four", "fi\x14ve"},
       {"one two three four", "five"}},
      {"an overlong line is wrapped",
       {"aaaa bbbb cccc dddd eeee ffff"},
       {"aaaa bbbb cccc dddd", "eeee ffff"}},
  };
  params.WrapColumn = 20;
  for (const RewrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    lines = Sized(c.before);
    Open();
    EXPECT_EQ(lines, Sized(c.want));
    EXPECT_EQ(params.LinesUsed, static_cast<int>(c.want.size()));
    Close();
  }
}

TEST_F(QEditWrap, Action2ReWrapsAllAndAction4OnlyFromTheCursorLine) {
  params.WrapColumn = 20;
  Open();
  const std::string overlong = "aaaa bbbb cccc dddd eeee";
  lines = Sized({overlong, "x", overlong});
  params.CursorLine = 3;
  action = kEditRewrapCursor;
  editor.EditText(lines, key, action, params);
  // EditText sets action back to the normal step itself, so a caller's loop can go on without
  // touching it.
  EXPECT_EQ(action, kEditStep);
  EXPECT_EQ(lines, Sized({overlong, "x", "aaaa bbbb cccc dddd", "eeee"}));
  EXPECT_EQ(Row(17, 4, 20), "aaaa bbbb cccc dddd ");
  key = "q";  // a pending key is dropped
  action = kEditRedraw;
  editor.EditText(lines, key, action, params);
  EXPECT_TRUE(key.empty());
  // The moved word joins "x" (no paragraph start), and the lines after it pull up.
  EXPECT_EQ(lines, Sized({"aaaa bbbb cccc dddd", "eeee x aaaa bbbb", "cccc dddd eeee"}));
  EXPECT_EQ(Row(15, 4, 20), "aaaa bbbb cccc dddd ");
}

TEST_F(QEditWrap, DelJoinsAndReWraps) {
  params.WrapColumn = 20;
  lines = Sized({"aaaa bbbb", "cccc dddd eeee"});
  params.CursorLine = 1;
  params.CursorColumn = 10;
  Open();
  Keys({key::kDel});
  passAll = true;
  Run();
  EXPECT_EQ(lines, Sized({"aaaa bbbbcccc dddd", "eeee"}));
}

}  // namespace
}  // namespace vd::qedit_test
