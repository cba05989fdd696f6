#include "document/viewfile.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/headless_fixture.h"
#include "tests/support/screen_text.h"
#include "tests/support/temp_dir.h"

namespace vd {
namespace {

// The preview's geometry: cursor at row 1, column 3, 73 x 19 text cells. Text
// rows 2 to 20, text columns 4 to 76, the scroll bar in column 77, the buttons
// on row 22.
constexpr int kWidth = 73;
constexpr int kHeight = 19;
constexpr int kBarCol = 77;

class ViewFileTest : public testing::HeadlessInputTest {
 protected:
  ViewFileTest()
      : dos(DriveMap::Default(tmp.path())), windows(screen), viewer(screen, input, dos, windows) {}

  // Numbered lines "line 1" ... "line n", CR LF each.
  void WriteLines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\r\n";
    tmp.Write("DOC.TXT", text);
  }

  // Views DOC.TXT with the keys pushed so far, then Esc.
  void View(const char* name = "doc.txt ") {
    terminal.Key(key::kEsc);
    screen.Locate(1, 3);
    viewer.ViewFile(name, kWidth, kHeight, 0x1F, false, ViewAction::kOpen);
  }

  std::string Row(int row, int length = 12) { return screen.TextAt(row, 4, length); }
  // The first shown line's number, read back from the screen.
  std::string TopLine() { return Row(2); }
  int ThumbRow() {
    for (int row = 3; row <= 1 + kHeight - 1; ++row)
      if (screen.CellAt(row, kBarCol).ch == ' ') return row;
    return 0;
  }

  vd::testing::TempDir tmp;
  Dos dos;
  WindowManager windows;
  FileViewer viewer;
};

TEST_F(ViewFileTest, LongLinesTabsAndTheEndOfFileMark) {
  const std::string longLine(200, 'x');
  tmp.Write("DOC.TXT", longLine + "\r\n\tA\r\nabc\tX\r\nlast\x1A");
  View();
  // 200 characters read as 82, 82 and 36 bytes: one line, one table entry.
  EXPECT_EQ(viewer.LineStart(2), 1u + 200 + 2);
  EXPECT_EQ(viewer.LineStart(3), 203u + 2 + 2);
  EXPECT_EQ(viewer.ScreenLines()[1], longLine);
  EXPECT_EQ(viewer.ScreenLines()[2], "        A");
  EXPECT_EQ(viewer.ScreenLines()[3], "abc     X");
  EXPECT_EQ(viewer.ScreenLines()[4], "last");
  EXPECT_EQ(viewer.LongestLine(), 200);
  EXPECT_EQ(Row(5, 6), "last  ");
  EXPECT_EQ(viewer.NextLine(), 5);

  // Right stops once the start passes the longest line; Ctrl-Left goes home.
  for (int i = 0; i < 210; ++i) terminal.Key(key::kRight);
  screen.Locate(1, 3);
  terminal.Key(key::kEsc);
  viewer.ViewFile("", 0, 0, 0, false, ViewAction::kView);
  EXPECT_EQ(viewer.HorizontalStart(), 201);
  terminal.Key(key::kCtrlLeft);
  terminal.Key(key::kEsc);
  viewer.ViewFile("", 0, 0, 0, false, ViewAction::kView);
  EXPECT_EQ(viewer.HorizontalStart(), 1);
  viewer.ViewFile("", 0, 0, 0, false, ViewAction::kClose);
}

TEST_F(ViewFileTest, PagingThroughAFileLongerThanTheWindow) {
  WriteLines(100);
  struct Step {
    int key;
    const char* top;  // first text row
    int next;
    // The thumb: row 3 + (top line's start x 17 / 892 bytes), row 19 at the end.
    int thumbRow;
  };
  const Step steps[] = {
      {key::kDown, "line 2      ", 21, 3},   {key::kDown, "line 3      ", 22, 3},
      {key::kUp, "line 2      ", 21, 3},     {key::kPgDn, "line 21     ", 40, 6},
      {key::kPgDn, "line 40     ", 59, 9},   {key::kPgUp, "line 21     ", 40, 6},
      {key::kEnd, "line 82     ", 101, 19},  {key::kDown, "line 82     ", 101, 19},
      {key::kUp, "line 81     ", 100, 16},  // read back through the table
      {key::kHome, "line 1      ", 20, 3},   {key::kPgUp, "line 1      ", 20, 3},
      {key::kPgDn, "line 20     ", 39, 6},   {key::kPgDn, "line 39     ", 58, 9},
      {key::kPgDn, "line 58     ", 77, 12},  {key::kPgDn, "line 77     ", 96, 15},
      {key::kPgDn, "line 82     ", 101, 19},  // the last full screen
      {key::kPgDn, "line 82     ", 101, 19},
  };
  screen.Locate(1, 3);
  terminal.Key(key::kEsc);
  viewer.ViewFile("DOC.TXT", kWidth, kHeight, 0x1F, false, ViewAction::kOpen);
  EXPECT_EQ(TopLine(), "line 1      ");
  EXPECT_EQ(Row(20), "line 19     ");
  EXPECT_EQ(ThumbRow(), 3);
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message() << "key " << s.key << " to " << s.top);
    terminal.Key(s.key);
    terminal.Key(key::kEsc);
    viewer.ViewFile("", 0, 0, 0, false, ViewAction::kView);
    EXPECT_EQ(TopLine(), s.top);
    EXPECT_EQ(viewer.NextLine(), s.next);
    EXPECT_EQ(ThumbRow(), s.thumbRow);
    // Only one screenful is held.
    EXPECT_EQ(viewer.ScreenLines().size(), static_cast<size_t>(kHeight) + 1);
  }
  EXPECT_EQ(Row(20), "line 100    ");
  viewer.ViewFile("", 0, 0, 0, false, ViewAction::kClose);
}

TEST_F(ViewFileTest, AShortFileStaysWhereItIs) {
  WriteLines(5);
  for (int k : {key::kDown, key::kUp, key::kPgDn, key::kPgUp, key::kEnd, key::kHome})
    terminal.Key(k);
  View();
  EXPECT_EQ(TopLine(), "line 1      ");
  EXPECT_EQ(Row(6), "line 5      ");
  EXPECT_EQ(Row(7), "            ");
  EXPECT_EQ(viewer.NextLine(), 6);
  EXPECT_EQ(ThumbRow(), 3);
  viewer.ViewFile("", 0, 0, 0, false, ViewAction::kClose);
}

TEST_F(ViewFileTest, ButtonsFocusAndClicks) {
  WriteLines(100);
  terminal.Key(key::kTab);
  terminal.Key(key::kShiftTab);
  terminal.Key(key::kShiftTab);  // wraps to End
  View();
  EXPECT_EQ(viewer.FocusedButton(), 7);
  EXPECT_EQ(screen.TextAt(22, 67, 7), "< End >");
  EXPECT_EQ(screen.CellAt(22, 67).attr, 15);
  EXPECT_EQ(screen.CellAt(22, 7).attr, 0x1F);
  EXPECT_EQ(screen.TextAt(21, 3, 2), "\xC3\xC4");

  // A click on PgDn focuses it and pages; Enter repeats the focused action.
  terminal.Click(22, 48);
  terminal.Key(key::kEnter);
  terminal.Key(key::kEsc);
  viewer.ViewFile("", 0, 0, 0, false, ViewAction::kView);
  EXPECT_EQ(viewer.FocusedButton(), 5);
  EXPECT_EQ(TopLine(), "line 39     ");
  // Exit by the last cell of its button, past which a click does nothing;
  // kClose takes the window away.
  terminal.Click(22, 15);
  terminal.Press(22, 14, button::kLeft, 1000);  // not a double click
  terminal.Release(22, 14);
  viewer.ViewFile("", 0, 0, 0, false, ViewAction::kView);
  EXPECT_EQ(viewer.FocusedButton(), 1);
  input.TakeWaitingEvents();  // the release of the click on Exit
  EXPECT_TRUE(terminal.ScriptEmpty());
  viewer.ViewFile("", 0, 0, 0, false, ViewAction::kClose);
  EXPECT_EQ(windows.Level(), 0);
}

// The preview opens the same viewer again each time: Exit has the focus anew,
// on the screen as for Enter.
TEST_F(ViewFileTest, EveryOpeningFocusesExit) {
  WriteLines(30);
  terminal.Key(key::kTab);
  terminal.Key(key::kTab);
  View();
  EXPECT_EQ(viewer.FocusedButton(), 3);
  viewer.ViewFile("", 0, 0, 0, false, ViewAction::kClose);
  for (const char* name : {"DOC.TXT", "NONE.TXT"}) {
    SCOPED_TRACE(name);
    View(name);
    EXPECT_EQ(viewer.FocusedButton(), 1);
    EXPECT_EQ(screen.CellAt(22, 7).attr, 15);
    EXPECT_EQ(screen.CellAt(22, 27).attr, 0x1F);
    viewer.ViewFile("", 0, 0, 0, false, ViewAction::kClose);
    terminal.Key(key::kTab);
    terminal.Key(key::kTab);
    terminal.Key(key::kEsc);
    screen.Locate(1, 3);
    viewer.ViewFile("DOC.TXT", kWidth, kHeight, 0x1F, false, ViewAction::kOpenAndClose);
  }
}

TEST_F(ViewFileTest, HeldDownArrowScrollsAboutNineLinesASecond) {
  WriteLines(200);
  terminal.Press(kHeight + 1, kBarCol);
  terminal.Release(kHeight + 1, kBarCol, button::kLeft, 1000);
  View();
  const int scrolled = viewer.NextLine() - kHeight - 1;
  EXPECT_GE(scrolled, 9);
  EXPECT_LE(scrolled, 11);
  EXPECT_GE(clock.NowMs(), 1000);

  // Held on the up arrow at the top, it waits for the release without scrolling.
  terminal.Key(key::kHome);
  terminal.Press(2, kBarCol);
  terminal.Release(2, kBarCol, button::kLeft, 500);
  terminal.Key(key::kEsc);
  viewer.ViewFile("", 0, 0, 0, false, ViewAction::kView);
  EXPECT_EQ(TopLine(), "line 1      ");
  viewer.ViewFile("", 0, 0, 0, false, ViewAction::kClose);
}

TEST_F(ViewFileTest, AFileThatCannotBeOpenedGivesAnEmptyWindowAndReturnsAtOnce) {
  // kOpen and kOpenAndClose alike: no key is read and the window stays until kClose.
  for (const ViewAction action : {ViewAction::kOpen, ViewAction::kOpenAndClose}) {
    SCOPED_TRACE(static_cast<int>(action));
    screen.PrintAt("under", 5, 10, 7);
    terminal.Key('x');
    screen.Locate(1, 3);
    viewer.ViewFile("NONE.TXT", kWidth, kHeight, 0x1F, false, action);
    EXPECT_EQ(Row(2), "            ");
    EXPECT_EQ(screen.TextAt(22, 7, 6), "< Exit");
    EXPECT_EQ(windows.Level(), 1);
    EXPECT_EQ(input.ReadKey(), 'x');
    viewer.ViewFile("", 0, 0, 0, false, ViewAction::kClose);
    EXPECT_EQ(windows.Level(), 0);
    EXPECT_EQ(screen.TextAt(5, 10, 5), "under");
  }
}

// What one step of the key loop shows: the whole screen and the positions.
struct Shown {
  testing::WindowSnapshot screen;
  int next, hStart, longest;
  bool operator==(const Shown&) const = default;
};

// The line start table built from the bytes as they are written, in pieces of
// any size, gives every screen that reading line after line gives; End then
// reads one screen of the file instead of every line before it.
TEST_F(ViewFileTest, TheIndexOfTheWrittenFileShowsTheSameScreensAndReadsLittle) {
  std::mt19937 random(7);
  std::string noise;
  for (int i = 0; i < 30000; ++i) {
    const char kinds[] = {'a', 'b', '\r', '\n', '\t', '\x1A', ' ', '\x82'};
    noise += kinds[random() % sizeof kinds];
  }
  std::string preview;  // the prepared text's lines, past the viewer's limit
  for (int i = 1; i <= 17000; ++i) {
    std::string line = "line " + std::to_string(i);
    line.resize(78, i % 97 == 0 ? '\t' : ' ');
    preview += line + "\r\n";
  }
  std::string marks;  // a byte 26 at the end of a read of 82 and before a CR
  for (int i = 0; i < 60; ++i) marks += std::string(81, 'm') + "\x1A" + "end\x1A\r\nx\r\n";
  const struct {
    const char* what;
    std::string text;
  } files[] = {
      {"preview", preview},
      {"end-of-file marks", marks},
      {"long lines, bare CRs, no last CR",
       std::string(500, 'L') + "\r\nA\rB\r\n\t\tC" + std::string(164, 'z')},
      {"a last CR", std::string(40, 'q') + "\r\n" + "r\r"},
      {"noise", noise},
      {"empty", ""},
  };
  const int keys[] = {key::kEnd,   key::kUp,   key::kRight, key::kRight, key::kPgUp,
                      key::kEnd,   key::kHome, key::kPgDn,  key::kEnd,   key::kDown,
                      key::kRight, key::kEnd,  key::kLeft};
  for (const auto& file : files) {
    SCOPED_TRACE(file.what);
    tmp.Write("DOC.TXT", file.text);
    ViewLineIndex index;
    for (size_t at = 0, piece = 1; at < file.text.size(); at += piece, piece = piece * 7 % 5000 + 1)
      index.Feed(std::string_view(file.text).substr(at, piece));
    index.Finish();
    ASSERT_TRUE(index.Usable());
    std::vector<Shown> shown[2];
    int64_t endBytes[2] = {};
    for (const bool indexed : {false, true}) {
      viewer.UseLineIndex(indexed ? &index : nullptr);
      terminal.Key(key::kEsc);
      screen.Locate(1, 3);
      viewer.ViewFile("DOC.TXT", kWidth, kHeight, 0x1F, false, ViewAction::kOpen);
      for (size_t k = 0; k < std::size(keys); ++k) {
        const int64_t before = viewer.BytesRead();
        terminal.Key(keys[k]);
        terminal.Key(key::kEsc);
        viewer.ViewFile("", 0, 0, 0, false, ViewAction::kView);
        if (k == 0) endBytes[indexed] = viewer.BytesRead() - before;
        shown[indexed].push_back(
            {testing::Snapshot(screen.Buffer(), 1, 1, kScreenRows, kScreenCols), viewer.NextLine(),
             viewer.HorizontalStart(), viewer.LongestLine()});
      }
      viewer.ViewFile("", 0, 0, 0, false, ViewAction::kClose);
    }
    for (size_t k = 0; k < std::size(keys); ++k) {
      SCOPED_TRACE(::testing::Message() << "after key " << k);
      EXPECT_EQ(shown[0][k].screen, shown[1][k].screen);
      EXPECT_TRUE(shown[0][k] == shown[1][k]);
    }
    if (file.text.size() > 1000000) {
      EXPECT_EQ(shown[1][0].next, kViewMaxLines);
      EXPECT_LE(endBytes[1], 8192);
      EXPECT_GT(endBytes[0], 1000000);
    }
  }
}

// Reading line after line goes through blocks: a few reads per screen, and
// End without an index reads the file in blocks of up to 64 KiB.
TEST_F(ViewFileTest, LinesAreReadInBlocks) {
  WriteLines(20000);
  terminal.Key(key::kPgDn);
  View();
  EXPECT_LE(viewer.Reads(), 2);
  terminal.Key(key::kEnd);
  terminal.Key(key::kEsc);
  viewer.ViewFile("", 0, 0, 0, false, ViewAction::kView);
  EXPECT_EQ(viewer.NextLine(), kViewMaxLines);
  EXPECT_LT(viewer.Reads(), 40);  // about 180 KB
  viewer.ViewFile("", 0, 0, 0, false, ViewAction::kClose);
}

}  // namespace
}  // namespace vd
