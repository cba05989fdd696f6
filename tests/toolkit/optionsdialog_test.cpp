/*
 * Checks how typed numbers are parsed and how the dialog's item loop moves the focus, stores
 * values and ends. A minimal subclass supplies the layout and the decisions that the base class
 * asks for through its virtual methods. Each case queues its events on the headless terminal first
 * and then calls Run, which builds the items, draws them and stays in the base class's loop until
 * a button or Esc ends it. The loop writes straight into the dialog's public values, which the
 * test reads afterwards and must set back before the next case.
 */
#include "toolkit/optionsdialog.h"

#include <gtest/gtest.h>

#include "tests/support/headless_fixture.h"
#include "tests/support/screen_text.h"

namespace vd {
namespace {

TEST(ReadFieldNumberTest, NumbersAreReadRoundedHalfToEven) {
  // Blanks are skipped even between digits ("1 5" is 15), an exponent without digits is dropped
  // ("5E" is 5), and reading stops at a sign inside the number ("1-2" is 1). Empty text counts as
  // 0, while 9E9 does not fit an int and gives no value.
  const std::pair<const char*, std::optional<int>> cases[] = {
      {" 2.6", 3},           {"2.5", 2},  {"3.5", 4}, {"-1", -1}, {"", 0},
      {"1 5", 15},           {"5E1", 50}, {"5E", 5},  {"1-2", 1}, {"+.5", 0},
      {"9E9", std::nullopt},
  };
  for (const auto& [text, value] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ReadFieldNumber(text), value);
  }
}

// The smallest dialog over the items: a number (1 to 9) on row 3, a radio group
// of two on row 5, OK / Cancel on row 7; Tab goes round them in that order.
class SmallDialog : public OptionsDialog {
 public:
  SmallDialog(Screen& screen, Input& input, WindowManager& windows)
      : OptionsDialog(screen, input, windows) {}

  // The same object runs once per case, so Reset comes before the items are added again. The order
  // of the Add calls must match the enum below, because items are known by their index.
  int Run() {
    SetAttributes(0x30, 0x0F, 0x4F);
    Reset();
    screen_.PrintAt("Count: ", 3, 2, 0x30);
    screen_.PrintAt("Side:  ( )Left ( )Right", 5, 2, 0x30);
    AddNumber(3, 9, &count, 1, 9, "From 1 to 9.");
    // Columns 10 and 18 are the blanks between the brackets printed above. The last function is
    // the step made by an arrow key: with two options either direction lands on the other one, so
    // its argument is ignored.
    AddRadio(5, {10, 18},
             {[this] { return side; }, [this](int option) { side = option; },
              [this](int) { side = 1 - side; }});
    // A click anywhere from the bracket into the label picks the option, so column 18 falls in the
    // second zone, 16 to 22.
    AddZone(5, 9, 14, kSide, 0);
    AddZone(5, 16, 22, kSide, 1);
    AddButtons(7, 4, "<  OK  >   <Cancel>");
    DrawItems();
    return RunItems(kCount);
  }

  int count = 3, side = 0;
  std::vector<std::string> messages;

 private:
  enum : int { kCount, kSide, kOk, kCancel };
  // The comparison with kSide relies on the fields being numbered before the buttons. Tab on
  // Cancel wraps to the number, and Shift-Tab on OK goes back to the radio group.
  int Target(int item, int code) const override {
    if (item <= kSide) return FieldTarget(item, code, kCount, kSide, kOk);
    if (code == key::kTab || code == key::kRight) return item == kCancel ? kCount : item + 1;
    if (code == key::kShiftTab || code == key::kLeft) return item == kOk ? kSide : item - 1;
    return kStay;
  }
  // The button is counted from 0 within the button row, not by its item index.
  int Choose(int button, int&) override { return button == 0 ? kDialogAccept : kDialogCancel; }
  bool CheckText(const Item&, std::string&, Leave) override { return true; }
  // Records the message instead of showing it, so the script needs no key to dismiss it.
  void RangeMessage(std::string_view message, int row, int column) override {
    messages.push_back(std::string(message) + " at " + std::to_string(row) + "," +
                       std::to_string(column));
  }
};

class OptionsDialogTest : public testing::HeadlessInputTest {
 protected:
  // Must be declared before the dialog, which is constructed with a reference to it.
  WindowManager windows{screen};
  SmallDialog dialog{screen, input, windows};
};

TEST_F(OptionsDialogTest, KeysAndClicksMoveTheFocusAndSetTheValues) {
  // In the second case 12 is refused with one message, then 5 replaces it and is stored by Tab.
  // The later Esc cancels the dialog but does not take back the stored 5.
  const struct {
    const char* name;
    std::function<void(HeadlessTerminal&)> events;
    int result, count, side;
    size_t messages;
  } cases[] = {
      {"a number typed, Tab, Right steps the radio, Tab and Enter on OK",
       [](auto& t) {
         t.Type("7");
         t.Key(key::kTab), t.Key(key::kRight), t.Key(key::kTab), t.Key(key::kEnter);
       },
       kDialogAccept, 7, 1, 0},
      {"out of range: the message, the focus stays for a number in range, then Esc",
       [](auto& t) {
         t.Type("12"), t.Key(key::kTab), t.Type("5"), t.Key(key::kTab), t.Key(key::kEsc);
       },
       kDialogCancel, 5, 0, 1},
      {"a click on the second option, then on Cancel",
       [](auto& t) { t.Click(5, 18), t.Click(7, 16); }, kDialogCancel, 3, 1, 0},
      {"Esc in the field drops what was typed", [](auto& t) { t.Type("5"), t.Key(key::kEsc); },
       kDialogCancel, 3, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialog.count = 3;
    dialog.side = 0;
    dialog.messages.clear();
    c.events(terminal);
    EXPECT_EQ(dialog.Run(), c.result);
    // A run can end with events still waiting. Taking them here keeps them out of the next case
    // and lets the check below show that the script was used up.
    input.TakeWaitingEvents();
    EXPECT_TRUE(terminal.ScriptEmpty());
    EXPECT_EQ(dialog.count, c.count);
    EXPECT_EQ(dialog.side, c.side);
    EXPECT_EQ(dialog.messages.size(), c.messages);
  }
  // As the last run left it: Esc in the field, so no button has the focus.
  EXPECT_EQ(testing::Snapshot(screen.Buffer(), 3, 2, 7, 24),
            testing::SnapshotOf(
                {"Count:  3              ", "                       ", "Side:  (\x07)Left ( )Right",
                 "                       ", "  <  OK  >   <Cancel>  "},
                {"aaaaaaaaaaawwwwwwwwwwww", "wwwwwwwwwwwwwwwwwwwwwww", "aaaaaaaaaaaaaaaaaaaaaaa",
                 "wwwwwwwwwwwwwwwwwwwwwww", "wwaaaaaaaaaaaaaaaaaaaww"},
                {{'a', 0x30}, {'f', 0x0F}, {'w', 7}}));
}

}  // namespace
}  // namespace vd
