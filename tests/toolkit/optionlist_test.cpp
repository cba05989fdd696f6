/*
 * Tests a list of radio options that works together with a row of buttons. Run passes scripted
 * keys and clicks to whichever of the two has the focus, Tab and Shift-Tab switch between them,
 * and it returns when a button is answered or Esc is pressed. The result tells OK from Cancel, and
 * the option is read separately from Chosen.
 */
#include "toolkit/optionlist.h"

#include <gtest/gtest.h>

#include "tests/support/headless_fixture.h"
#include "tests/support/screen_text.h"

namespace vd {
namespace {

constexpr int kAttr = 0x1F, kFocusAttr = 0x4E;

class OptionListTest : public testing::HeadlessInputTest {
 protected:
  // Options on rows 5 to 7 from column 10, OK / Cancel on row 9.
  OptionList list{screen, {"( ) One", "( ) Two two", "( ) Three"}, 5, 10, kAttr};
  ButtonRow buttons{screen, 9, 10, "<  OK  >   <Cancel>", kAttr, kFocusAttr};
};

TEST_F(OptionListTest, DrawsTheOptionsWithTheBulletAndTheCursorOnIt) {
  // The list goes last because drawing a focused button row also moves the cursor, which has to
  // end on the chosen option.
  buttons.Draw();
  list.Draw();
  const std::vector<std::string> chars = {"( ) One            ", "( ) Two two        ",
                                          "( ) Three          ", "                   ",
                                          "<  OK  >   <Cancel>"};
  // An option's attribute covers just its own text, 7, 11 and 9 cells, and the rest of the row
  // stays at 7.
  std::vector<std::string> attrs = {"aaaaaaawwwwwwwwwwww", "aaaaaaaaaaawwwwwwww",
                                    "aaaaaaaaawwwwwwwwww", "wwwwwwwwwwwwwwwwwww",
                                    "ffffffffaaaaaaaaaaa"};
  std::vector<std::string> shown = chars;
  // The bullet replaces the blank between the parentheses, at column 11, where the cursor is
  // expected too.
  shown[0][1] = '\x07';
  EXPECT_EQ(testing::Snapshot(screen.Buffer(), 5, 10, 9, 28),
            testing::SnapshotOf(shown, attrs, {{'a', kAttr}, {'f', kFocusAttr}, {'w', 7}}));
  EXPECT_EQ(screen.CursorRow(), 5);
  EXPECT_EQ(screen.CursorCol(), 11);
}

// Each script from option 1 with the list focused; the result and the option
// chosen when it ends.
TEST_F(OptionListTest, KeysAndClicksChooseAnOptionAndAButton) {
  using Script = std::function<void(HeadlessTerminal&)>;
  const struct {
    const char* name;
    Script events;
    // The result is 1 for OK and -1 for Cancel or Esc. Chosen counts from 1 and keeps the last
    // option stepped to even after a cancel, so look at the result first.
    int result, chosen;
  } cases[] = {
      {"Enter takes the first", [](auto& t) { t.Key(key::kEnter); }, 1, 1},
      {"Down, Down", [](auto& t) { t.Key(key::kDown), t.Key(key::kDown), t.Key(key::kEnter); }, 1,
       3},
      {"Up wraps to the last", [](auto& t) { t.Key(key::kUp), t.Key(key::kEnter); }, 1, 3},
      {"Down wraps to the first",
       [](auto& t) {
         for (int i = 0; i < 3; ++i) t.Key(key::kDown);
         t.Key(key::kEnter);
       },
       1, 1},
      {"on the buttons Down does nothing, Right focuses Cancel",
       [](auto& t) { t.Key(key::kTab), t.Key(key::kDown), t.Key(key::kRight), t.Key(key::kEnter); },
       -1, 1},
      {"back on the list the arrows step it",
       [](auto& t) {
         // Left wraps from OK to Cancel, and that button stays the current one after Shift-Tab
         // returns to the list. Enter on the list therefore answers Cancel, while Down has chosen
         // option 2.
         t.Key(key::kTab), t.Key(key::kLeft), t.Key(key::kShiftTab), t.Key(key::kDown);
         t.Key(key::kEnter);
       },
       -1, 2},
      {"on the list Right does nothing", [](auto& t) { t.Key(key::kRight), t.Key(key::kEnter); }, 1,
       1},
      {"Esc cancels", [](auto& t) { t.Key(key::kDown), t.Key(key::kEsc); }, -1, 2},
      {"a click on the last letter of an option",
       [](auto& t) { t.Click(6, 20), t.Key(key::kEnter); }, 1, 2},
      {"a click past an option does nothing",
       [](auto& t) { t.Click(7, 19), t.Click(5, 9), t.Key(key::kEnter); }, 1, 1},
      {"a click on Cancel", [](auto& t) { t.Key(key::kDown), t.Click(9, 21); }, -1, 2},
      {"a click on OK", [](auto& t) { t.Click(9, 17); }, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so that no choice or focus carries over. The second option ends at
    // column 20 and the third at 18, which makes a click at 19 on row 7 a miss.
    OptionList fresh{screen, {"( ) One", "( ) Two two", "( ) Three"}, 5, 10, kAttr};
    ButtonRow row{screen, 9, 10, "<  OK  >   <Cancel>", kAttr, kFocusAttr};
    c.events(terminal);
    int events = 0;
    EXPECT_EQ(fresh.Run(input, row, {nullptr, [&] { ++events; }}), c.result);
    EXPECT_EQ(fresh.Chosen(), c.chosen);
    input.TakeWaitingEvents();  // the release of a click that chose
    EXPECT_TRUE(terminal.ScriptEmpty());
    EXPECT_GE(events, 1);
  }
}

}  // namespace
}  // namespace vd
