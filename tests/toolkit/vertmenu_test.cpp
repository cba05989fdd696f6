#include "toolkit/vertmenu.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/headless_fixture.h"

namespace vd {
namespace {

using Items = std::vector<std::string>;
constexpr MenuColours kColours{0x1F, 0x1E, 0x4F};

class VerticalMenuTest : public testing::HeadlessInputTest {
 protected:
  VerticalMenuTest() {
    for (int r = 1; r <= kScreenRows; ++r) screen.PrintAt(std::string(80, '.'), r, 1, 0x07);
    backdrop = screen.Buffer();
  }

  // Runs one call with the menu's frame at (row, col); gives the action a
  // polling caller goes on with: kDone once the menu is done, else kPoll
  // (modal and restoring calls give their own action back).
  int Call(int act, int row = 0, int col = 0) {
    if (row > 0) screen.Locate(row, col);
    const MenuResult result = menu.Run(items, choice, width, bottomLimit, 1, act, kColours);
    key = result.key;
    outcome = result.outcome;
    if (act == menu_action::kModal || act == menu_action::kRestore) {
      action = act;
    } else {
      action = result.Done() ? menu_action::kDone : menu_action::kPoll;
    }
    return action;
  }

  // A short list: frame rows 6-12, columns 2-36, items on rows 7-11 from column 4.
  void ShowShort() {
    items = {"Wills", "Leases", "-", "Trusts", "Licences"};
    width = 31;
    bottomLimit = 13;
    choice = 1;
    Call(menu_action::kShow, 6, 2);
  }

  // 20 items, frame at row 7, column 10: items on rows 8-23, scroll bar in column 33.
  void ShowLong(int startChoice = 1) {
    items.clear();
    for (int i = 1; i <= 20; ++i) items.push_back("Item " + std::to_string(i));
    width = 20;
    bottomLimit = 24;
    choice = startChoice;
    Call(menu_action::kShow, 7, 10);
  }

  std::string RowText(int row, int col, int length) const {
    return screen.TextAt(row, col, length);
  }

  VerticalMenu menu{screen, input};
  ScreenBuffer backdrop;
  Items items;
  int choice = 1, width = 31, bottomLimit = 0, action = 0;
  std::string key;
  MenuOutcome outcome = MenuOutcome::kNone;
};

TEST_F(VerticalMenuTest, ShowDrawsFrameItemsBarAndShadowAndRestoreUndoesIt) {
  ShowShort();
  EXPECT_EQ(action, menu_action::kPoll);
  EXPECT_EQ(screen.CellAt(6, 2), (Cell{218, 0x1F}));
  EXPECT_EQ(screen.CellAt(6, 3), (Cell{196, 0x1F}));
  EXPECT_EQ(screen.CellAt(6, 36), (Cell{191, 0x1F}));
  EXPECT_EQ(screen.CellAt(12, 2), (Cell{192, 0x1F}));
  EXPECT_EQ(screen.CellAt(12, 36), (Cell{217, 0x1F}));
  EXPECT_EQ(screen.CellAt(7, 2), (Cell{179, 0x1F}));
  EXPECT_EQ(screen.CellAt(7, 36), (Cell{179, 0x1F}));
  // The bar covers the blank column on each side of the text.
  EXPECT_EQ(screen.CellAt(7, 3), (Cell{' ', 0x4F}));
  EXPECT_EQ(screen.CellAt(7, 4), (Cell{'W', 0x4F}));
  EXPECT_EQ(screen.CellAt(7, 35), (Cell{' ', 0x4F}));
  EXPECT_EQ(screen.CellAt(8, 3), (Cell{' ', 0x1F}));
  EXPECT_EQ(screen.CellAt(8, 4), (Cell{'L', 0x1E}));
  EXPECT_EQ(screen.CellAt(8, 35), (Cell{' ', 0x1E}));
  // The separator, in the list and on the screen.
  EXPECT_EQ(items[2], std::string(31, '\xC4'));
  // Drawn as an item: a blank each side of the line, under the bar's columns.
  EXPECT_EQ(RowText(9, 3, 33), " " + std::string(31, '\xC4') + " ");
  EXPECT_EQ(screen.CellAt(9, 3).attr, 0x1F);
  EXPECT_EQ(screen.CellAt(9, 4), (Cell{196, 0x1E}));
  // Shadow.
  EXPECT_EQ(screen.CellAt(6, 37).attr, 7);
  EXPECT_EQ(screen.CellAt(7, 37), (Cell{'.', 8}));
  EXPECT_EQ(screen.CellAt(12, 38).attr, 8);
  EXPECT_EQ(screen.CellAt(13, 3).attr, 7);
  EXPECT_EQ(screen.CellAt(13, 4).attr, 8);
  EXPECT_EQ(screen.CellAt(13, 38).attr, 8);
  EXPECT_EQ(screen.CellAt(13, 39).attr, 7);
  EXPECT_EQ(screen.CursorRow(), 7);
  EXPECT_TRUE(input.PointerShown());

  Call(menu_action::kRestore);
  EXPECT_EQ(screen.Buffer().cells, backdrop.cells);
  EXPECT_FALSE(menu.Shown());
  EXPECT_FALSE(input.PointerShown());
}

TEST_F(VerticalMenuTest, FrameStyles) {
  struct Case {
    int style;
    uint8_t topLeft, horizontal, topRight, vertical, bottomLeft, bottomRight;
  };
  const Case cases[] = {{0, ' ', ' ', ' ', ' ', ' ', ' '},
                        {1, 218, 196, 191, 179, 192, 217},
                        {2, 201, 205, 187, 186, 200, 188},
                        {3, 213, 205, 184, 179, 212, 190},
                        {4, 214, 196, 183, 186, 211, 189}};
  for (const Case& c : cases) {
    items = {"a", "b"};
    bottomLimit = 20;
    screen.Locate(4, 4);
    menu.Run(items, choice, 6, bottomLimit, c.style, menu_action::kShow, kColours);
    // Frame rows 4 to 7, columns 4 to 13.
    EXPECT_EQ(screen.CellAt(4, 4).ch, c.topLeft) << c.style;
    EXPECT_EQ(screen.CellAt(4, 8).ch, c.horizontal) << c.style;
    EXPECT_EQ(screen.CellAt(4, 13).ch, c.topRight) << c.style;
    EXPECT_EQ(screen.CellAt(6, 4).ch, c.vertical) << c.style;
    EXPECT_EQ(screen.CellAt(6, 13).ch, c.vertical) << c.style;
    EXPECT_EQ(screen.CellAt(7, 4).ch, c.bottomLeft) << c.style;
    EXPECT_EQ(screen.CellAt(7, 13).ch, c.bottomRight) << c.style;
    EXPECT_EQ(screen.CellAt(7, 4).attr, 0x1F) << c.style;
    Call(menu_action::kRestore);
  }
  EXPECT_EQ(screen.Buffer().cells, backdrop.cells);
}

TEST_F(VerticalMenuTest, ModalRunsUntilEnterOrEscape) {
  items = {"Wills", "Leases", "-", "Trusts", "Licences"};
  bottomLimit = 13;
  choice = 0;  // made valid
  terminal.Key(key::kDown);
  terminal.Key(key::kDown);  // over the separator
  terminal.Key('x');         // ignored
  terminal.Key(key::kEnter);
  EXPECT_EQ(Call(menu_action::kModal, 6, 2), menu_action::kModal);
  EXPECT_EQ(choice, 4);
  EXPECT_EQ(key, "\r");
  EXPECT_EQ(screen.Buffer().cells, backdrop.cells);

  terminal.Key(key::kUp);  // 4 -> 2, skipping the separator
  terminal.Key(key::kEsc);
  Call(menu_action::kModal, 6, 2);
  EXPECT_EQ(choice, 2);
  EXPECT_EQ(key, "\x1b");
}

TEST_F(VerticalMenuTest, EachCallSaysWhetherItChoseCancelledOrMoved) {
  ShowShort();
  EXPECT_EQ(outcome, MenuOutcome::kNone);
  const struct {
    std::function<void()> script;
    MenuOutcome outcome;
    const char* what;
  } cases[] = {
      {[&] { terminal.Key(key::kDown); }, MenuOutcome::kMoved, "Down"},
      {[&] { terminal.Key('W'); }, MenuOutcome::kMoved, "a letter that moves the bar"},
      {[&] { terminal.Key('z'); }, MenuOutcome::kNone, "a letter no item starts with"},
      {[&] { terminal.Key(key::kF1); }, MenuOutcome::kNone, "another key"},
      {[&] { terminal.Key(key::kEnter); }, MenuOutcome::kChosen, "Enter"},
      {[&] { terminal.Key(key::kEsc); }, MenuOutcome::kCancelled, "Escape"},
      {[&] { terminal.Click(15, 70, button::kRight); }, MenuOutcome::kCancelled, "right button"},
  };
  for (const auto& c : cases) {
    c.script();
    const MenuResult result =
        menu.Run(items, choice, width, bottomLimit, 1, menu_action::kPoll, kColours);
    EXPECT_EQ(result.outcome, c.outcome) << c.what;
    EXPECT_EQ(result.Done(),
              c.outcome == MenuOutcome::kChosen || c.outcome == MenuOutcome::kCancelled)
        << c.what;
    input.TakeWaitingEvents();
  }
  Call(menu_action::kRestore);

  // Modal use reports how it ended.
  terminal.Key(key::kDown);
  terminal.Key(key::kEnter);
  Call(menu_action::kModal, 6, 2);
  EXPECT_EQ(outcome, MenuOutcome::kChosen);
}

TEST_F(VerticalMenuTest, KeysMoveTheBar) {
  ShowShort();
  struct Step {
    int key;
    int choice;
  };
  const Step steps[] = {
      {key::kUp, 5},                               // wraps: the menu does not scroll
      {key::kDown, 1},                             // wraps back
      {key::kDown, 2}, {key::kDown, 4},            // skips the separator
      {key::kEnd, 5},  {key::kHome, 1}, {'t', 4},  // first letter, either case
      {'L', 5},                                    // next after the current one
      {'l', 2},                                    // wraps to the first
      {'q', 2},                                    // no item: the bar stays
      {'-', 2},                                    // the separator is not found by its text
      {key::kPgDn, 2},                             // one page only: nothing
  };
  for (const Step& s : steps) {
    terminal.Key(s.key);
    EXPECT_EQ(Call(menu_action::kPoll), menu_action::kPoll);
    EXPECT_EQ(choice, s.choice) << s.key;
    EXPECT_EQ(screen.CellAt(6 + s.choice, 4).attr, 0x4F) << s.key;
  }
  // The previously selected row went back to the item colour.
  EXPECT_EQ(screen.CellAt(11, 4).attr, 0x1E);
}

TEST_F(VerticalMenuTest, OneItem) {
  items = {"Only", "", ""};
  bottomLimit = 10;
  choice = 1;
  Call(menu_action::kShow, 3, 3);
  for (int k : {key::kUp, key::kDown, key::kEnd, key::kPgUp}) {
    terminal.Key(k);
    Call(menu_action::kPoll);
    EXPECT_EQ(choice, 1);
  }
  EXPECT_EQ(screen.CellAt(5, 3), (Cell{192, 0x1F}));  // frame ends after one row
  terminal.Key(key::kEnter);
  EXPECT_EQ(Call(menu_action::kPoll), menu_action::kDone);
  EXPECT_TRUE(menu.Shown());
  EXPECT_EQ(key, "\r");
}

TEST_F(VerticalMenuTest, EmptyListAndSeparatorFirst) {
  items = {"", ""};
  bottomLimit = 10;
  choice = 3;
  Call(menu_action::kShow, 3, 3);
  EXPECT_EQ(choice, 0);
  terminal.Key(key::kDown);
  terminal.Key('a');
  terminal.Key(key::kEsc);
  while (Call(menu_action::kPoll) == menu_action::kPoll) {
  }
  EXPECT_EQ(key, "\x1b");
  Call(menu_action::kRestore);

  items = {"-", "First", "-"};
  choice = 1;
  Call(menu_action::kShow, 3, 3);
  EXPECT_EQ(choice, 2);
  terminal.Key(key::kHome);
  Call(menu_action::kPoll);
  EXPECT_EQ(choice, 2);
  terminal.Key(key::kEnd);
  Call(menu_action::kPoll);
  EXPECT_EQ(choice, 2);
  Call(menu_action::kRestore);

  // Nothing but separators: Enter chooses nothing, Escape leaves.
  items = {"-", "-"};
  Call(menu_action::kShow, 3, 3);
  terminal.Key(key::kEnter);
  EXPECT_EQ(Call(menu_action::kPoll), menu_action::kPoll);
  terminal.Key(key::kEsc);
  EXPECT_EQ(Call(menu_action::kPoll), menu_action::kDone);
  EXPECT_EQ(key, "\x1b");
}

TEST_F(VerticalMenuTest, ListShortenedWhileShownIsNotReadPastItsEnd) {
  ShowShort();
  items.resize(2);
  terminal.Key(key::kEnd);
  Call(menu_action::kPoll);
  EXPECT_EQ(choice, 2);
  terminal.Key('t');
  Call(menu_action::kPoll);
  EXPECT_EQ(choice, 2);
}

TEST_F(VerticalMenuTest, PollingHandsBackOtherKeysAndBlocksUntilInput) {
  ShowShort();
  terminal.Key(key::kF1, 0, 700);
  EXPECT_EQ(Call(menu_action::kPoll), menu_action::kPoll);
  EXPECT_EQ(clock.NowMs(), 700);  // waited in the backend, not in a loop
  EXPECT_EQ(key, std::string({'\0', '\x3B'}));
  terminal.Key('\t');
  Call(menu_action::kPoll);
  EXPECT_EQ(key, "\t");
  // Showing handles only what is already waiting.
  Call(menu_action::kRestore);
  terminal.Key(key::kDown, 0, 500);
  choice = 1;
  Call(menu_action::kShow, 6, 2);
  EXPECT_EQ(choice, 1);
  EXPECT_EQ(key, "");
  EXPECT_EQ(clock.NowMs(), 700);
  // Redraw after the caller changed the choice.
  choice = 4;
  Call(menu_action::kRedraw);
  EXPECT_EQ(screen.CellAt(10, 4).attr, 0x4F);
  EXPECT_EQ(screen.CellAt(7, 4).attr, 0x1E);
  EXPECT_EQ(Call(menu_action::kPoll), menu_action::kPoll);
  EXPECT_EQ(choice, 5);
}

TEST_F(VerticalMenuTest, LongListScrolls) {
  ShowLong();
  EXPECT_TRUE(menu.Scrolling());
  EXPECT_EQ(screen.CellAt(8, 33), (Cell{24, 0x71}));
  EXPECT_EQ(screen.CellAt(23, 33), (Cell{25, 0x71}));
  EXPECT_EQ(screen.CellAt(9, 33), (Cell{8, 0x1F}));  // thumb at choice 1
  EXPECT_EQ(screen.CellAt(10, 33), (Cell{178, 0x71}));
  EXPECT_EQ(screen.CellAt(24, 10), (Cell{192, 0x1F}));

  terminal.Key(key::kEnd);
  Call(menu_action::kPoll);
  EXPECT_EQ(choice, 20);
  EXPECT_EQ(menu.Offset(), 4);
  EXPECT_EQ(RowText(8, 12, 7), "Item 5 ");
  EXPECT_EQ(RowText(23, 12, 7), "Item 20");
  EXPECT_EQ(screen.CellAt(22, 33).ch, 8);
  EXPECT_EQ(screen.CellAt(9, 33).ch, 178);

  struct Step {
    int key;
    int choice, offset;
  };
  const Step steps[] = {
      {key::kDown, 20, 4},  // no wrap while scrolling
      {key::kPgUp, 16, 0},  // bar keeps its screen row
      {key::kPgUp, 16, 0},  // first page shown: nothing
      {key::kUp, 15, 0},   {key::kHome, 1, 0}, {key::kUp, 1, 0},
      {key::kPgDn, 5, 4},  {key::kPgDn, 5, 4},  // not beyond the last page
      {'1', 5, 4},                              // "Item 1" does not start with 1; nothing
  };
  for (const Step& s : steps) {
    terminal.Key(s.key);
    Call(menu_action::kPoll);
    EXPECT_EQ(choice, s.choice) << s.key;
    EXPECT_EQ(menu.Offset(), s.offset) << s.key;
  }
  terminal.Key(key::kHome);
  for (int i = 0; i < 16; ++i) terminal.Key(key::kDown);
  for (int i = 0; i < 17; ++i) Call(menu_action::kPoll);
  EXPECT_EQ(choice, 17);
  EXPECT_EQ(menu.Offset(), 1);  // scrolled by one line
  EXPECT_EQ(RowText(8, 12, 7), "Item 2 ");
}

TEST_F(VerticalMenuTest, BottomLimitZeroAndTooLargeBecomeTheRowAboveTheStatusLine) {
  items = Items(30, "x");
  width = 5;
  for (int limit : {0, 40}) {
    bottomLimit = limit;
    Call(menu_action::kShow, 2, 2);
    EXPECT_EQ(bottomLimit, 24);
    EXPECT_EQ(screen.CellAt(24, 2).ch, 192);
    Call(menu_action::kRestore);
  }
}

TEST_F(VerticalMenuTest, MouseClickDragAndDoubleClick) {
  ShowShort();
  terminal.Press(10, 10);
  terminal.Move(8, 20, button::kLeft, 10);
  terminal.Move(9, 20, button::kLeft, 10);  // the separator: the bar stays
  terminal.Move(9, 50, button::kLeft, 10);  // confined to the menu
  terminal.Release(9, 50, button::kLeft, 10);
  Call(menu_action::kPoll);
  EXPECT_EQ(choice, 4);
  const MouseDriverState held = input.SaveMouseState();
  EXPECT_EQ(held.rangeTop, 6);
  EXPECT_EQ(held.rangeLeft, 3);
  EXPECT_EQ(held.rangeBottom, 12);
  EXPECT_EQ(held.rangeRight, 35);
  Call(menu_action::kPoll);
  EXPECT_EQ(choice, 2);
  Call(menu_action::kPoll);
  EXPECT_EQ(choice, 2);
  Call(menu_action::kPoll);
  EXPECT_EQ(input.SaveMouseState().col, 35);
  EXPECT_EQ(choice, 2);
  Call(menu_action::kPoll);  // release: the pointer is free again
  EXPECT_EQ(input.SaveMouseState().rangeRight, 80);
  EXPECT_EQ(input.SaveMouseState().rangeBottom, 25);

  // Two releases 0.6 s apart are two single clicks.
  // (The drag's release on row 9 was recorded too: wait before the first.)
  terminal.Press(11, 5, button::kLeft, 600);
  terminal.Release(11, 5);
  terminal.Press(11, 5, button::kLeft, 600);
  terminal.Release(11, 5);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Call(menu_action::kPoll), menu_action::kPoll);
  EXPECT_EQ(choice, 5);

  // A release within 0.5 s of the recorded one is Enter on the recorded item.
  terminal.Press(7, 5, button::kLeft, 600);
  terminal.Release(7, 5);
  terminal.Press(7, 5, button::kLeft, 200);
  terminal.Release(7, 5, button::kLeft, 100);
  int last = menu_action::kPoll;
  while (last == menu_action::kPoll && !terminal.ScriptEmpty()) last = Call(menu_action::kPoll);
  EXPECT_EQ(last, menu_action::kDone);
  EXPECT_TRUE(terminal.ScriptEmpty());
  EXPECT_EQ(choice, 1);
  EXPECT_EQ(key, "\r");
}

TEST_F(VerticalMenuTest, DoubleClickWindowIsHalfASecondOnThePlatformClock) {
  struct Case {
    int64_t gapMs;  // from the first release to the second
    bool enter;
  } cases[] = {{100, true}, {500, true}, {501, false}, {2000, false}};
  for (const Case& c : cases) {
    ShowShort();
    terminal.Press(8, 6);
    terminal.Release(8, 6, button::kLeft, 20);
    terminal.Press(8, 6, button::kLeft, c.gapMs - 10);
    terminal.Release(8, 6, button::kLeft, 10);
    int last = menu_action::kPoll;
    while (last == menu_action::kPoll && !terminal.ScriptEmpty()) last = Call(menu_action::kPoll);
    EXPECT_EQ(last == menu_action::kDone, c.enter) << c.gapMs;
    EXPECT_EQ(choice, 2) << c.gapMs;
    Call(menu_action::kRestore);  // showing again starts with nothing recorded
  }
}

TEST_F(VerticalMenuTest, RightButtonIsEscapeAndAPressOutsideStaysPending) {
  ShowShort();
  terminal.Press(20, 60);
  Call(menu_action::kPoll);
  EXPECT_EQ(choice, 1);
  int count = 0, row = 0, col = 0;
  input.MousePresses(button::kLeft, count, row, col);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(row, 20);
  EXPECT_EQ(col, 60);

  terminal.Press(15, 70, button::kRight);
  EXPECT_EQ(Call(menu_action::kPoll), menu_action::kDone);
  EXPECT_EQ(key, "\x1b");
  Call(menu_action::kRestore);

  // Still held when the menu is shown again: Escape at once, without an event.
  ShowShort();
  EXPECT_EQ(action, menu_action::kDone);
  EXPECT_EQ(key, "\x1b");
  Call(menu_action::kRestore);
  terminal.Release(15, 70, button::kRight);
  input.TakeWaitingEvents();
  ShowShort();
  EXPECT_EQ(action, menu_action::kPoll);
}

TEST_F(VerticalMenuTest, ScrollArrowRepeatsAfterDelay) {
  ShowLong();
  terminal.Press(23, 33);                        // the down arrow
  terminal.Release(23, 33, button::kLeft, 400);  // steps at 0, 250, 300 and 350 ms
  while (!terminal.ScriptEmpty()) Call(menu_action::kPoll);
  EXPECT_EQ(choice, 5);
  EXPECT_EQ(clock.NowMs(), 400);

  // The up arrow steps at once; held on the frame's top row (reached while
  // confined) the list goes on scrolling with the same timing.
  choice = 18;
  Call(menu_action::kRedraw);
  EXPECT_EQ(menu.Offset(), 2);
  terminal.Press(8, 33);
  terminal.Release(8, 33, button::kLeft, 100);
  while (!terminal.ScriptEmpty()) Call(menu_action::kPoll);
  EXPECT_EQ(choice, 17);
  terminal.Press(10, 15);                       // item 5 (offset 2 -> item 3 + 2)
  terminal.Move(7, 15, button::kLeft, 10);      // top frame row
  terminal.Release(7, 15, button::kLeft, 320);  // steps at 10, 260 and 310 ms
  while (!terminal.ScriptEmpty()) Call(menu_action::kPoll);
  EXPECT_EQ(choice, 2);
  EXPECT_EQ(menu.Offset(), 1);
}

TEST_F(VerticalMenuTest, ThumbDragAndTrackClicks) {
  ShowLong();
  terminal.Press(9, 33);  // the thumb
  terminal.Move(15, 40, button::kLeft, 10);
  terminal.Move(22, 33, button::kLeft, 10);
  terminal.Release(22, 33, button::kLeft, 10);
  Call(menu_action::kPoll);
  EXPECT_EQ(input.SaveMouseState().rangeTop, 9);
  EXPECT_EQ(input.SaveMouseState().rangeBottom, 22);
  Call(menu_action::kPoll);
  EXPECT_EQ(choice, 9);  // 1 + 19 * 6 / 13
  EXPECT_EQ(screen.CellAt(15, 33).ch, 8);
  Call(menu_action::kPoll);
  EXPECT_EQ(choice, 20);
  EXPECT_EQ(menu.Offset(), 4);
  Call(menu_action::kPoll);
  EXPECT_EQ(input.SaveMouseState().rangeTop, 1);

  // The track above the thumb: PgUp when the button is released there.
  terminal.Press(12, 33);
  terminal.Release(12, 33, button::kLeft, 50);
  while (!terminal.ScriptEmpty()) Call(menu_action::kPoll);
  EXPECT_EQ(menu.Offset(), 0);
  EXPECT_EQ(choice, 16);
  // Below it: PgDn; a release elsewhere does nothing.
  terminal.Press(22, 33);
  terminal.Release(22, 20, button::kLeft, 50);
  while (!terminal.ScriptEmpty()) Call(menu_action::kPoll);
  EXPECT_EQ(menu.Offset(), 0);
  terminal.Press(22, 33);
  terminal.Release(22, 33, button::kLeft, 50);
  while (!terminal.ScriptEmpty()) Call(menu_action::kPoll);
  EXPECT_EQ(menu.Offset(), 4);
  EXPECT_EQ(choice, 20);
}

TEST_F(VerticalMenuTest, WithoutMouseClicksAreIgnored) {
  HeadlessTerminal noMouse{clock, /*mouse=*/false};
  Screen s{noMouse};
  Input in{noMouse, clock, s};
  in.MouseInit();
  VerticalMenu m{s, in};
  Items list = {"a", "b", "c"};
  int ch = 1, limit = 10;
  noMouse.Click(3, 5);
  noMouse.Key(key::kDown);
  noMouse.Key(key::kEnter);
  s.Locate(1, 1);
  EXPECT_EQ(m.Run(list, ch, 10, limit, 2, menu_action::kModal, kColours).outcome,
            MenuOutcome::kChosen);
  EXPECT_EQ(ch, 2);
}

}  // namespace
}  // namespace vd
