/*
 * Drives the editor with simulated keys through marking, cutting and pasting blocks, then checks
 * the text, the paste buffer, the parameter record and the screen cells. A test places the cursor,
 * opens a session, queues keys and runs them, or calls EditText itself where single calls matter.
 * Marking that starts sideways gives a column block and marking that starts downwards gives a
 * stream, so the order of the shifted arrows matters. The marked text reaches the buffer when a
 * later key or request captures it, and pastes read it from there.
 */
#include <gtest/gtest.h>

#include "tests/interview/qedit_test_support.h"

namespace vd::qedit_test {
namespace {

class QEditBlocks : public EditorSession {
 protected:
  void SetUp() override {
    EditorSession::SetUp();
    // Zero turns the margin off, so nothing is wrapped. The base SetUp has to be called by hand,
    // and comes first so that these values replace what it left.
    params.WrapColumn = 0;
    lines = Sized({"abcdefgh", "ijklmnop", "qrstuvwx"});
  }
  void At(int line, int col) {
    params.CursorLine = line;
    params.CursorColumn = col;
  }
  void Shift(const std::vector<int>& codes) { Keys(codes, mod::kShift); }
};

TEST_F(QEditBlocks, ShiftRightThenDownMarksAColumnThatDelRemoves) {
  At(1, 2);
  Open();
  // Three steps right from column 2 leave the cursor on column 5, which is outside the block. The
  // block covers columns 2 to 4, drawn at screen columns 5 to 7.
  Shift({key::kRight, key::kRight, key::kRight, key::kDown, key::kDown});
  Run();
  EXPECT_TRUE(editor.Marking());
  for (int row = 15; row <= 17; ++row) {
    EXPECT_EQ(screen.CellAt(row, 4).attr, 31);
    for (int col = 5; col <= 7; ++col) EXPECT_EQ(screen.CellAt(row, col).attr, 112);
    EXPECT_EQ(screen.CellAt(row, 8).attr, 31);
  }
  Keys({key::kDel});
  Run();
  EXPECT_FALSE(editor.Marking());
  EXPECT_EQ(lines, Sized({"aefgh", "imnop", "quvwx"}));
  EXPECT_EQ(editor.PasteBuffer(), (Lines{"bcd", "jkl", "rst"}));
  EXPECT_EQ(params.BlockIsColumn, -1);
  // The block's coordinates stay in the record after the deletion and describe the text as it was
  // before it.
  EXPECT_EQ(params.BlockFirstLine, 1);
  EXPECT_EQ(params.BlockFirstColumn, 2);
  EXPECT_EQ(params.BlockLastLine, 3);
  EXPECT_EQ(params.BlockLastColumn, 4);
  EXPECT_EQ(params.CursorLine, 1);
  EXPECT_EQ(params.CursorColumn, 2);
  EXPECT_EQ(params.Changed, -1);
  EXPECT_EQ(screen.CellAt(15, 5).attr, 31);
  EXPECT_EQ(Row(15, 4, 6), "aefgh ");
  EXPECT_TRUE(callerKeys.empty());
}

TEST_F(QEditBlocks, MarkingKeysComeBackAsHandled) {
  At(1, 1);
  Open();
  terminal.Key(key::kRight, mod::kShift);
  // One call both reads the shifted arrow and marks with it, unlike an ordinary key, which is
  // returned first and acted on by the next call.
  editor.EditText(lines, key, action, params);
  EXPECT_EQ(key, std::string("\0\x01", 2));
  EXPECT_EQ(params.CursorColumn, 2);
  EXPECT_TRUE(editor.Marking());
}

TEST_F(QEditBlocks, ShiftDownThenRightMarksAStreamThatALetterCaptures) {
  At(1, 2);
  Open();
  Shift({key::kDown, key::kRight});
  Type("Z");
  Run();
  EXPECT_FALSE(editor.Marking());
  EXPECT_EQ(editor.PasteBuffer(), (Lines{"bcdefgh", "ij"}));
  EXPECT_EQ(params.BlockIsColumn, 0);
  EXPECT_EQ(lines, Sized({"abcdefgh", "ijZklmnop", "qrstuvwx"}));
}

TEST_F(QEditBlocks, EscEndsMarkingAndKeepsTextAndBuffer) {
  At(1, 1);
  Open();
  Keys({key::kCtrlY});  // fills the buffer with line 1
  Shift({key::kRight, key::kRight});
  Keys({key::kEsc});
  Run();
  EXPECT_FALSE(editor.Marking());
  EXPECT_EQ(lines, Sized({"ijklmnop", "qrstuvwx"}));
  // Had Esc captured the marked text, the buffer would hold "ij" instead of the deleted line.
  EXPECT_EQ(editor.PasteBuffer(), Lines{"abcdefgh"});
  EXPECT_TRUE(callerKeys.empty());  // the Esc was consumed
  EXPECT_EQ(screen.CellAt(15, 4).attr, 31);
}

TEST_F(QEditBlocks, CtrlYThenShiftInsPutsTheLineBackElsewhere) {
  lines = Sized({"first", "second", "third"});
  At(1, 1);
  Open();
  Keys({key::kCtrlY, key::kDown, key::kDown});
  Shift({key::kIns});
  Run();
  EXPECT_EQ(lines, Sized({"second", "third", "first"}));
}

TEST_F(QEditBlocks, CtrlYKeepsALineItCannotCapture) {
  // The final 5 is what is left for the line, less than the 8 it needs, so Ctrl-Y must not delete
  // what it could not give back.
  QEdit tight{platform, 50000 + 36 + 5};  // the text takes 36, the line 8
  At(2, 1);
  screen.Locate(15, 4);
  action = kEditSetUp;
  tight.EditText(lines, key, action, params);
  terminal.Key(key::kCtrlY);
  terminal.Key(sentinel);
  // The first call returns Ctrl-Y; the second acts on it and returns the sentinel.
  for (int i = 0; i < 2; ++i) tight.EditText(lines, key, action, params);
  EXPECT_EQ(EditKeyCode(key), sentinel);
  EXPECT_EQ(lines, Sized({"abcdefgh", "ijklmnop", "qrstuvwx"}));
  EXPECT_EQ(params.EditStatus, 1);
  EXPECT_EQ(params.BlockFirstLine, 0);
  EXPECT_TRUE(tight.PasteBuffer().empty());
  EXPECT_EQ(params.Changed, 0);
  EXPECT_EQ(terminal.BeepCount(), 1);
}

TEST_F(QEditBlocks, APasteWithNothingCapturedBeepsWithStatus1) {
  struct Case {
    const char* name;
    bool request;  // PasteRequest instead of Shift-Ins
  };
  for (const Case& c : {Case{"shift-ins", false}, Case{"paste request", true}}) {
    SCOPED_TRACE(c.name);
    Open();
    // The count runs on across both cases, so each compares with its own starting value.
    const int beeps = terminal.BeepCount();
    if (c.request) {
      params.PasteRequest = 1;
      editor.EditText(lines, key, action, params);
    } else {
      Shift({key::kIns});
      Run();
    }
    EXPECT_EQ(lines, Sized({"abcdefgh", "ijklmnop", "qrstuvwx"}));
    EXPECT_EQ(params.EditStatus, 1);
    EXPECT_EQ(terminal.BeepCount(), beeps + 1);
    Close();
  }
}

TEST_F(QEditBlocks, KeypadDigitsWithShiftMarkDeleteAndPaste) {
  At(1, 2);
  Open();
  Shift({'6', '6', '2'});  // Right, Right, Down
  Shift({'.'});            // Shift with the keypad full stop: cut
  Keys({key::kDown, key::kDown, key::kDown});
  Shift({'0'});  // Shift with the keypad 0: paste
  Run();
  EXPECT_EQ(lines, Sized({"adefgh", "ilmnop", "qrstuvwx", " bc", " jk"}));
}

TEST_F(QEditBlocks, StreamDeleteJoinsFirstAndLastLines) {
  At(1, 3);
  Open();
  Shift({key::kDown, key::kDown});
  Keys({key::kDel});
  Run();
  // The ab before the block's start is joined to the stuvwx after its end, and the line between
  // them goes.
  EXPECT_EQ(lines, Sized({"abstuvwx"}));
  EXPECT_EQ(editor.PasteBuffer(), (Lines{"cdefgh", "ijklmnop", "qr"}));
  EXPECT_EQ(params.CursorLine, 1);
  EXPECT_EQ(params.CursorColumn, 3);
  EXPECT_EQ(params.LinesUsed, 1);
}

TEST_F(QEditBlocks, CutRequestDeletesWhenTheBlockIsCaptured) {
  At(1, 1);
  Open();
  Shift({key::kRight, key::kRight});
  Run();
  // Set while marking is still on, the request waits for the key that captures the block, and is
  // then cleared.
  params.CutRequest = 1;
  Type("x");  // captures, deletes, and is consumed
  Run();
  EXPECT_EQ(params.CutRequest, 0);
  EXPECT_EQ(lines[0], "cdefgh");
  EXPECT_EQ(editor.PasteBuffer(), Lines{"ab"});
}

TEST_F(QEditBlocks, ColumnPasteOfSeveralLinesInItsThreeWays) {
  lines = Sized({"XY", "ZW", "", "", "ab", "     tail", "words here"}, 10);
  At(1, 1);
  Open();
  Shift({key::kRight, key::kRight, key::kDown});
  Keys({key::kUp});  // captures the block, then moves
  Run();
  ASSERT_EQ(editor.PasteBuffer(), (Lines{"XY", "ZW"}));
  params.CursorLine = 5;
  params.CursorColumn = 4;
  params.PasteRequest = 1;
  editor.EditText(lines, key, action, params);
  EXPECT_EQ(key, std::string("\0\x01", 2));
  EXPECT_EQ(params.PasteRequest, 0);
  // Line 5 is shorter than the cursor: appended; line 6 is blank under the block:
  // written over.
  EXPECT_EQ(lines[4], "ab XY");
  // ZW replaces the blanks in columns 4 and 5, so tail stays at column 6.
  EXPECT_EQ(lines[5], "   ZWtail");
  params.CursorLine = 7;
  params.CursorColumn = 3;
  params.PasteRequest = 1;
  editor.EditText(lines, key, action, params);
  // Text under the block: a new line goes in before it for each block line.
  EXPECT_EQ(lines,
            Sized({"XY", "ZW", "", "", "ab XY", "   ZWtail", "  XY", "  ZW", "words here"}, 10));
}

TEST_F(QEditBlocks, StreamPasteWithAndWithoutWrap) {
  lines = Sized({"one two", "three four"});
  At(1, 5);
  params.WrapColumn = 42;
  Open();
  Shift({key::kDown});
  Keys({key::kEnd});  // captures "two" / "thre" and goes to the end of line 2
  // With a margin set, the pieces flow into the line with a blank between them instead of keeping
  // their line break.
  Shift({key::kIns});
  Run();
  EXPECT_EQ(editor.PasteBuffer(), (Lines{"two", "thre"}));
  // Pasted at the cursor just after "four"; the first piece carries its spacing.
  EXPECT_EQ(lines, Sized({"one two", "three fourtwo thre"}));
  Close();

  lines = Sized({"abcdef", "ghijkl"});
  params.WrapColumn = 0;
  At(1, 3);
  Open();
  Shift({key::kDown});
  Keys({key::kUp});
  Shift({key::kIns});
  Run();
  EXPECT_EQ(params.BlockFirstColumn, 3);
  // Without a margin the pieces go in as lines of their own above the cursor's line. Two blanks
  // keep cdef at column 3, where the block began.
  EXPECT_EQ(lines, Sized({"  cdef", "gh", "abcdef", "ghijkl"}));
}

TEST_F(QEditBlocks, APasteIntoAFullListIsRefusedWhole) {
  lines = Sized({"abcdef", "ghijkl", "3", "4", "5", "6"});
  At(1, 3);
  Open();
  Shift({key::kDown});
  Keys({key::kUp});
  Shift({key::kIns});
  Run();
  EXPECT_EQ(lines, Sized({"abcdef", "ghijkl", "3", "4", "5", "6"}));
  // Status 2 reports a full list; an empty buffer or too little memory gives 1.
  EXPECT_EQ(params.EditStatus, 2);
  EXPECT_GE(terminal.BeepCount(), 1);
}

TEST_F(QEditBlocks, AColumnBlockPastedNearLineNDropsTheLinesBeyondIt) {
  At(1, 1);
  Open();
  Shift({key::kRight, key::kRight, key::kDown, key::kDown});
  Keys({key::kUp});
  Run();
  ASSERT_EQ(editor.PasteBuffer(), (Lines{"ab", "ij", "qr"}));
  params.CursorLine = 5;
  params.CursorColumn = 1;
  params.PasteRequest = 1;
  const int beeps = terminal.BeepCount();
  editor.EditText(lines, key, action, params);
  EXPECT_EQ(lines, Sized({"abcdefgh", "ijklmnop", "qrstuvwx", "", "ab", "ij"}));
  EXPECT_EQ(params.EditStatus, 2);
  EXPECT_EQ(terminal.BeepCount(), beeps + 1);
  EXPECT_EQ(editor.PasteBuffer(), (Lines{"ab", "ij", "qr"}));
}

TEST_F(QEditBlocks, APasteRequestWhileMarkingCapturesThenPastes) {
  At(1, 1);
  Open();
  Shift({key::kRight, key::kRight});
  Run();
  params.PasteRequest = 1;
  editor.EditText(lines, key, action, params);
  EXPECT_EQ(key, std::string("\0\x01", 2));
  EXPECT_FALSE(editor.Marking());
  EXPECT_EQ(editor.PasteBuffer(), Lines{"ab"});
  // A one-line block is inserted into the line and pushes the rest to the right, with no new line
  // made for it.
  EXPECT_EQ(lines[0], "ababcdefgh");
}

TEST_F(QEditBlocks, ABlockTooLargeForMemoryIsNotCaptured) {
  QEdit tight{platform, 40000 + 36 + 5};  // the text takes 36, the block 10
  lines = Sized({"abcdefgh", "ijklmnop", "qrstuvwx"});
  params.CursorLine = params.CursorColumn = 1;
  screen.Locate(15, 4);
  action = kEditSetUp;
  tight.EditText(lines, key, action, params);
  terminal.Key(key::kDown, mod::kShift);
  terminal.Key(key::kDel);
  terminal.Key(sentinel);
  // The calls take the marking key, Del and the sentinel in turn. Del must capture before it
  // deletes, so the refused capture leaves the text whole.
  for (int i = 0; i < 3; ++i) tight.EditText(lines, key, action, params);
  EXPECT_EQ(EditKeyCode(key), sentinel);
  EXPECT_EQ(params.EditStatus, 1);
  EXPECT_EQ(params.BlockFirstLine, 0);
  EXPECT_TRUE(tight.PasteBuffer().empty());
  EXPECT_EQ(lines[0], "abcdefgh");
  EXPECT_EQ(terminal.BeepCount(), 1);
}

}  // namespace
}  // namespace vd::qedit_test
