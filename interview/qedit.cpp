/*
 * Carries the editor's calling protocol and the upkeep of its line list, screen rectangle and
 * cursor. EditText borrows the caller's lines and parameter record for one call, dispatches on the
 * action, and writes back the key, the next action and the results. SetUp saves the screen and
 * cursor that Finish later puts back, and step and redraw calls set up by themselves if that has
 * not happened. The helpers use the borrowed pointers without checking them, so they may run only
 * inside a call.
 */
#include "interview/qedit.h"

#include "interview/qedit_internal.h"
#include "toolkit/fastfile.h"
#include "toolkit/keytext.h"

namespace vd {

using namespace qedit;

namespace {

// The most a single key adds to the text (blanks up to the cursor, a character,
// the sentence spacing of a join).
constexpr int64_t kGrowthReserve = 260;

}  // namespace

std::string EditKey(int code) {
  return KeyText(code);
}

// Extended keys come out negative: character 0 followed by byte 59 gives -59. The unsigned casts
// keep bytes above 127 from changing sign. A lone character 0 counts as no key.
int EditKeyCode(std::string_view key) {
  if (key.empty()) return 0;
  if (key[0] != '\0') return static_cast<unsigned char>(key[0]);
  if (key.size() < 2) return 0;
  return -static_cast<int>(static_cast<unsigned char>(key[1]));
}

QEdit::QEdit(Platform& platform, int64_t stringSpace)
    : screen_(platform.screen), input_(platform.input), stringSpace_(stringSpace) {}

void QEdit::EditText(std::vector<std::string>& lines, std::string& key, int& action,
                     EditorParams& params) {
  // An empty list leaves nothing to edit (the list never grows).
  if (lines.empty()) {
    key.clear();
    action = kEditSetUp;
    return;
  }
  lines_ = &lines;
  p_ = &params;
  returnedByTrap_ = false;
  const int insertIn = params.InsertState;
  // The caller may switch the typing mode between calls; -1 and 0 both mean insert, so only a real
  // change of mode touches the cursor shape.
  if (setUp_ && (params.InsertState != 1) != insert_) {
    insert_ = params.InsertState != 1;
    ApplyCursorShape();
  }
  switch (action) {
    case kEditModal: {
      SetUp();
      ReWrapAll(1);
      refMargin_ = params.WrapColumn;
      Draw();
      std::string last;
      for (;;) {
        std::string k = TakeEvent();
        const int code = EditKeyCode(k);
        // After a literal-next request these three keys go to Act like other keys instead of
        // ending the edit; a key returned by the trap ends it regardless.
        if (returnedByTrap_ ||
            (!literalNext_ && (code == key::kTab || code == key::kCtrlA || code == key::kEsc))) {
          last = std::move(k);
          break;
        }
        Act(code);
        Draw();
      }
      Finish();
      key = std::move(last);
      action = kEditSetUp;
      break;
    }
    case kEditSetUp:
      SetUp();
      ReWrapAll(1);
      refMargin_ = params.WrapColumn;
      Draw();
      key.clear();
      action = kEditStep;
      break;
    case kEditRedraw:
    case kEditRewrapCursor:
      EnsureSetUp();
      // A key still held back from before the redraw is dropped.
      pendingKey_.reset();
      ClampRecord();
      if (action == kEditRedraw) {
        ReWrapAll(1);
      } else {
        WordWrap(params.CursorLine);
        PullUp(params.CursorLine);
      }
      refMargin_ = params.WrapColumn;
      fullRedraw_ = true;
      Draw();
      key.clear();
      action = kEditStep;
      break;
    case kEditStep:
      EnsureSetUp();
      ClampRecord();
      // The key from the previous return is acted on before the wait for a new one; an empty key
      // arrives as code 0.
      Act(EditKeyCode(key));
      Draw();
      key = TakeEvent();
      break;
    case kEditFinish:
      Finish();
      key.clear();
      action = kEditSetUp;
      break;
    default:
      key.clear();
      break;
  }
  // Insert mode keeps the caller's own spelling: -1 stays -1, while 0 or a 1 switched to insert
  // during the call comes back as 0.
  params.InsertState = insert_ ? (insertIn == -1 ? -1 : 0) : 1;
  params.LinesUsed = CountLinesUsed();
  lines_ = nullptr;
  p_ = nullptr;
}

int QEdit::CountLinesUsed() const {
  return LastNonEmpty(*lines_);
}

// A new line at `at`; refused when the last line holds text, which would be pushed
// out of the list.
bool QEdit::InsertLine(int at, std::string text) {
  if (at < 1 || at > N() || !lines_->back().empty()) {
    insertRefused_ = true;
    return false;
  }
  // Dropping the empty last line first keeps the count at N, and an insertion at N then lands at
  // the end of the list.
  lines_->pop_back();
  lines_->insert(lines_->begin() + (at - 1), std::move(text));
  // The edited line's number follows its text as it moves down.
  if (editedLine_ >= at) ++editedLine_;
  return true;
}

// The caller must pass a line from 1 to N. An empty line is added at the end so that the count
// stays N, and editedLine_ becomes 0 if its own line goes.
void QEdit::DeleteLine(int at) {
  lines_->erase(lines_->begin() + (at - 1));
  lines_->emplace_back();
  if (editedLine_ == at) {
    editedLine_ = 0;
  } else if (editedLine_ > at) {
    --editedLine_;
  }
}

// The result is negative when the text and paste buffer already exceed the string space.
int64_t QEdit::FreeBytes(bool countPaste) const {
  int64_t used = TotalLength(*lines_);
  if (countPaste) used += BlockBytes(paste_, pasteColumn_);
  return stringSpace_ - used;
}

bool QEdit::RoomToGrow() {
  // Asking for the reserve on top of the low-memory limit means one key's growth cannot push the
  // free space below that limit.
  if (FreeBytes() >= kLowMemory + kGrowthReserve) return true;
  input_.Beep();
  p_->EditStatus = 1;
  return false;
}

void QEdit::SetUp() {
  EditorParams& p = *p_;
  p.EditStatus = 0;
  const int frame = p.FrameFlag != 0 ? 1 : 0;
  // The text corner comes from the cursor's position at set-up, so the caller places the cursor
  // first. A frame takes one cell: cursor at 5, 10 puts the text at 6, 11.
  p.TopRow = screen_.CursorRow() + frame;
  p.LeftColumn = screen_.CursorCol() + frame;
  ClampRecord();
  insert_ = p.InsertState != 1;
  savedScreen_ = screen_.SaveArea(1, 1, kScreenRows, kScreenCols);
  // Taken before ApplyCursorShape below changes the cursor, so that Finish can restore the
  // caller's shape.
  savedCursor_ = screen_.Buffer().cursor;
  setUp_ = true;
  marking_ = false;
  literalNext_ = false;
  editedLine_ = 0;
  pendingKey_.reset();
  EndDrag();
  if (paste_.empty()) p.BlockFirstLine = 0;
  fullRedraw_ = true;
  marksShown_ = false;
  ApplyCursorShape();
}

void QEdit::EnsureSetUp() {
  if (!setUp_) SetUp();
}

// Minimum sizes first, then what fits on the screen from the top-left corner (the
// corner moving up or left when not even the minimum fits).
void QEdit::ClampGeometry() {
  EditorParams& p = *p_;
  const int edge = p.FrameFlag != 0 ? 1 : 0;
  const int lastRow = kScreenRows - edge, lastCol = kScreenCols - edge;
  p.Rows = std::max(p.Rows, 3);
  p.Cols = std::max(p.Cols, 11);
  p.TopRow = std::clamp(p.TopRow, 1 + edge, lastRow);
  p.LeftColumn = std::clamp(p.LeftColumn, 1 + edge, lastCol);
  p.Rows = std::min(p.Rows, lastRow - p.TopRow + 1);
  // With lastRow 24 and TopRow 23 only two rows fit, so TopRow moves up to 22 and Rows becomes 3.
  // Columns work alike with a minimum of 11.
  if (p.Rows < 3) {
    p.TopRow = lastRow - 2;
    p.Rows = 3;
  }
  p.Cols = std::min(p.Cols, lastCol - p.LeftColumn + 1);
  if (p.Cols < 11) {
    p.LeftColumn = lastCol - 10;
    p.Cols = 11;
  }
}

// The caller may change the record between calls; every call works on sane values.
void QEdit::ClampRecord() {
  EditorParams& p = *p_;
  ClampGeometry();
  // Zero is left alone because it means no wrap; a margin of 5 would become 10.
  if (p.WrapColumn != 0) p.WrapColumn = std::clamp(p.WrapColumn, 10, kMaxColumn);
  p.TabWidth = std::max(p.TabWidth, 1);
  ClampCursorAndView();
}

void QEdit::ClampCursorAndView() {
  EditorParams& p = *p_;
  p.FirstColumn = std::clamp(p.FirstColumn, 1, kMaxColumn);
  p.CursorColumn = std::clamp(p.CursorColumn, 1, kMaxColumn);
  // Needs at least one line, which EditText ensures by returning early on an empty list.
  p.FirstLine = std::clamp(p.FirstLine, 1, N());
  p.CursorLine = std::clamp(p.CursorLine, 1, N());
}

void QEdit::ApplyCursorShape() {
  const int adapter = screen_.DisplayAdapter();
  const bool eightLineCell = adapter == 3 || adapter == 5 || adapter == 10;
  // Insert typing gets the taller cursor and overwrite typing a thin one near the bottom, in scan
  // lines that suit the cell height.
  if (insert_) {
    eightLineCell ? screen_.SetCursorShape(4, 7) : screen_.SetCursorShape(7, 13);
  } else {
    eightLineCell ? screen_.SetCursorShape(6, 7) : screen_.SetCursorShape(11, 12);
  }
  screen_.SetCursorVisible(true);
}

void QEdit::Finish() {
  // Without a set-up there is no saved screen to put back, so only the editing state is reset.
  if (setUp_) {
    screen_.RestoreArea(1, 1, kScreenRows, kScreenCols, savedScreen_);
    screen_.Locate(savedCursor_.row, savedCursor_.col);
    screen_.SetCursorShape(savedCursor_.startLine, savedCursor_.endLine);
    screen_.SetCursorVisible(savedCursor_.visible);
  }
  savedScreen_ = {};
  paste_ = {};
  pasteColumn_ = false;
  // The block's position goes together with the paste buffer it describes.
  p_->BlockFirstLine = 0;
  marking_ = false;
  EndDrag();
  setUp_ = false;
  pendingKey_.reset();
  literalNext_ = false;
  editedLine_ = 0;
}

}  // namespace vd
