#pragma once
// QEDIT: the multi-line text editor. It edits a caller's list of N lines inside a
// rectangle of the screen: word wrap at a right margin, insert and overwrite typing,
// word-wise movement, Shift marking of column and stream blocks with a paste buffer,
// the mouse, and on request a framed window with ruler, scroll bars and help pages.
//
// The polled way of calling (the interview's): action 1 sets up and draws, then every
// call with action 3 (a) acts on the key it is given, (b) brings the screen up to
// date, (c) waits for the next event and (d) returns it as the key, so the caller sees
// every key before the editor acts on it; keys the caller does not take itself are
// passed back with the next action-3 call. The wait blocks in the platform layer
// until a key, a mouse event or a timer deadline (held scroll arrows), never spinning.
//
// A key trap (SetKeyTrap) sees every key the editor takes from the keyboard, in
// every one of its waits: step (c), modal use (action 0) and its own help pages, so
// that a caller can act on a key such as F1 wherever the editor is waiting.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace vd {

// The record shared by caller and editor, in its fixed field order.
struct EditorParams {
  int Rows = 0;            // caller: text rows (at least 3, at most what fits)
  int Cols = 0;            // caller: text columns (at least 11, at most what fits)
  int WrapColumn = 0;      // caller: right margin, 0 = no wrap, else 10..255
  int TabWidth = 0;        // caller: tab stop distance for Shift-Tab, at least 1
  int TextAttribute = 7;   // caller
  int FrameFlag = 0;       // caller: not 0 = framed window
  int LeftColumn = 0;      // editor: first screen column of the text
  int FirstColumn = 1;     // both: first character position shown
  int CursorColumn = 1;    // both: 1..255
  int TopRow = 0;          // editor: first screen row of the text
  int FirstLine = 1;       // both: line shown on the first text row
  int CursorLine = 1;      // both: 1..N
  int BlockFirstLine = 0;  // editor: the block last captured, 0 = none
  int BlockFirstColumn = 0;
  int BlockLastLine = 0;
  int BlockLastColumn = 0;
  int BlockIsColumn = 0;  // editor: -1 column block, 0 stream block
  int PasteRequest = 0;   // caller: paste at the next event (reset)
  int CutRequest = 0;     // caller: delete the marked block when captured (reset)
  int RedrawRequest = 0;  // both: redraw the text (reset after drawing)
  int MousePresses = 0;   // editor: left presses seen at the last event
  int MouseRow = 0;       // editor: mouse cell at the last event
  int MouseColumn = 0;
  int KeyNotUsed = 0;   // editor: -1 when the key acted on was not used
  int InsertState = 0;  // both: -1 or 0 insert typing, 1 overwrite typing
  int Changed = 0;      // editor: -1 once the text has been changed
  int LinesUsed = 0;    // editor: number of the last line that is not empty
  int EditStatus = 0;   // editor: 0 fine, 1 memory low, 2 text ran past line N
};

// Action codes, passed in an int that the editor writes back.
enum EditAction : int {
  kEditModal = 0,         // run until Tab, Ctrl-A or Esc, then finish
  kEditSetUp = 1,         // set up, re-wrap, draw; action becomes 3
  kEditRedraw = 2,        // re-wrap the whole text and draw again; action becomes 3
  kEditStep = 3,          // act on the key, draw, return the next key
  kEditRewrapCursor = 4,  // as 2 with the re-wrap from the cursor line only
  kEditFinish = 5,        // restore the screen, free the buffers; action becomes 1
};

// Codes of the keys the editor itself returns (see EditKeyCode).
constexpr int kEditKeyHandled = -1;      // "\0\1": the editor acted already
constexpr int kEditKeyMouse = -3;        // "\0\3": a mouse action inside the window
constexpr int kEditKeyMouseMarked = -4;  // "\0\4": the same while a block is marked
constexpr int kEditKeyOutside = 1;       // "\1": a left press outside the window

// A key as the editor's key text: one character, or character 0 and the scan code
// for an extended (negative) code; empty for 0.
std::string EditKey(int code);
// The code of a key text: the character code, the negative scan code, 0 when empty.
int EditKeyCode(std::string_view key);

// What a key trap makes of a key the editor has just taken from the keyboard.
enum class KeyTrapAction {
  kPass,    // the editor handles the key as usual
  kTaken,   // the trap acted on it (and left the screen as it found it): the editor
            // drops the key, puts its cursor back and goes on waiting
  kReturn,  // EditText returns the key at once, without acting on it; in modal use
            // this ends editing as Esc does; ReturnedByTrap() is then true
};
// Called with the key's code (as EditKeyCode gives it) and modifier bits (mod::).
// It must not call EditText.
using KeyTrap = std::function<KeyTrapAction(int code, int mods)>;
// Called with the lines as a key, a paste or a block delete has just changed
// them: false undoes that change (the text, cursor and view as they were
// before it) with the bell. It must not call EditText.
using TextGuard = std::function<bool(const std::vector<std::string>& lines)>;

class QEdit {
 public:
  // Bytes of string space shared by the text (each line plus 2) and the paste buffer.
  static constexpr int64_t kDefaultStringSpace = 1 << 20;

  explicit QEdit(Platform& platform, int64_t stringSpace = kDefaultStringSpace);

  // lines: the caller's N lines (N = lines.size(), fixed), edited in place; key: the
  // key text passed in and returned; action: an EditAction, read and written.
  void EditText(std::vector<std::string>& lines, std::string& key, int& action,
                EditorParams& params);

  // An empty trap lets every key through.
  void SetKeyTrap(KeyTrap trap) { keyTrap_ = std::move(trap); }
  // An empty guard lets every change stand.
  void SetTextGuard(TextGuard guard) { textGuard_ = std::move(guard); }
  // True when the key the last EditText call returned was returned by the trap.
  bool ReturnedByTrap() const { return returnedByTrap_; }

  bool Marking() const { return marking_; }
  // The captured block: a column block as rows of equal width, a stream block as its
  // lines (first from its first column, last up to its last column).
  const std::vector<std::string>& PasteBuffer() const { return paste_; }
  // The margin in force after the last action 0, 1, 2 or 4.
  int ReferenceMargin() const { return refMargin_; }

 private:
  struct Geometry {
    int top = 0, left = 0, rows = 0, cols = 0;
    bool frame = false;
    friend bool operator==(const Geometry&, const Geometry&) = default;
  };
  struct Extent {
    int firstLine, firstCol, lastLine, lastCol;
  };
  // A key taken in by the help or a double arrow step, already shown to the trap.
  struct PendingKey {
    int code, mods;
    bool toCaller = false;  // the trap asked for it to be returned
  };
  enum class Drag {
    kNone,
    kText,
    kVThumb,
    kHThumb,
    kArrowUp,
    kArrowDown,
    kArrowLeft,
    kArrowRight,
    kResize,
    kMoveCorner,
    kMoveWindow,
    kMargin,
  };

  // Lines, 1-based.
  std::string& Line(int n) { return (*lines_)[static_cast<size_t>(n - 1)]; }
  int N() const { return static_cast<int>(lines_->size()); }
  int CountLinesUsed() const;
  bool InsertLine(int at, std::string text);
  void DeleteLine(int at);
  int64_t FreeBytes(bool countPaste = true) const;
  bool RoomToGrow();

  // Set-up, finish and parameter clamps.
  void SetUp();
  void EnsureSetUp();
  void ClampRecord();
  void ClampGeometry();
  void ClampCursorAndView();
  void Finish();
  void ApplyCursorShape();

  // Wrap and pull-up.
  void WordWrap(int from);
  int PullUp(int l0);
  void ReWrapAll(int start);

  // Keys.
  void Act(int code);
  void AfterChange(const std::vector<std::string>& before);
  void MoveCursor(int code);
  void TypeChar(int ch);
  void Backspace();
  void Del();
  void Enter();
  void ShiftTab();
  void CtrlY();
  void CtrlN();
  void LeaveLineCheck();
  // Undoes a change the text guard refuses; false then.
  bool GuardChange(const std::vector<std::string>& before, const EditorParams& saved, int edited);
  void Help();

  // Step (c): the next event.
  std::string TakeEvent();
  std::optional<std::string> Incoming(int code, int mods);
  std::optional<int64_t> NextDeadline() const;
  KeyTrapAction RunKeyTrap(int code, int mods);

  // Blocks.
  void MarkingMove(int plain);
  void EndMarking();
  Extent BlockExtent() const;
  bool Capture(bool delKey);
  void DeleteBlock(const Extent& e);
  void Paste();
  bool PasteInto();

  // Mouse.
  std::string Press(int row, int col);
  std::optional<std::string> DragTo(int row, int col);
  std::optional<std::string> TimerStep();
  bool OnBorder(int row, int col) const;
  void BorderScroll(int row, int col);
  void MouseCursorTo(int line, int column);
  void ArrowStep(Drag which);
  void EndDrag();
  void ConfineToWindow();
  void ChangeGeometry(const Geometry& next);
  std::string MouseKey() const { return EditKey(marking_ ? kEditKeyMouseMarked : kEditKeyMouse); }

  // Drawing.
  void Draw();
  void ViewFollow();
  void DrawAllText();
  void DrawSegment(int line, int fromCol, int toCol);
  void DrawChangedLines();
  void ScrollRows(int delta);
  void ScrollCols(int delta);
  void PaintMarks();
  void DrawFrame();
  void UpdateFrameIndicators();
  void DrawRuler();
  int FrameAttribute() const;
  int VThumbRow() const;
  int HThumbCol() const;
  int MarginIconCol() const;
  void RestoreFromSaved(int top, int left, int bottom, int right);
  Geometry CurrentGeometry() const;

  Screen& screen_;
  Input& input_;
  int64_t stringSpace_;

  // The call in progress.
  std::vector<std::string>* lines_ = nullptr;
  EditorParams* p_ = nullptr;

  bool setUp_ = false;
  std::vector<Cell> savedScreen_;
  CursorState savedCursor_{};
  bool insert_ = true;
  bool literalNext_ = false;
  int editedLine_ = 0;  // line changed by typing or deletion, trimmed when left
  int refMargin_ = 0;
  bool insertRefused_ = false;  // an insertion into a full list was refused
  bool pasteDropped_ = false;   // column block lines past line N were left out
  std::optional<PendingKey> pendingKey_;
  KeyTrap keyTrap_;
  TextGuard textGuard_;
  bool returnedByTrap_ = false;

  // Marking.
  bool marking_ = false;
  bool column_ = false;
  bool firstMove_ = false;
  int anchorLine_ = 0, anchorCol_ = 0, anchorFirstLine_ = 1, anchorFirstCol_ = 1;
  std::vector<std::string> paste_;
  bool pasteColumn_ = false;

  // Mouse.
  Drag drag_ = Drag::kNone;
  bool mouseAnchor_ = false;
  int pressLine_ = 0, pressCol_ = 0;
  int dragRow_ = 0, dragCol_ = 0;
  int dragStartRow_ = 0, dragStartCol_ = 0;
  Geometry dragStartGeometry_{};
  std::optional<int64_t> timerDueMs_;

  // What the screen shows.
  bool fullRedraw_ = true;
  bool marksShown_ = false;
  std::vector<std::string> shown_;
  int drawnFirstLine_ = 1, drawnFirstCol_ = 1;
  Geometry drawnGeometry_{};
  int shownLineNo_ = -1, shownColNo_ = -1, shownVThumb_ = -1, shownHThumb_ = -1;
  int shownRulerFirst_ = -1, shownRulerWrap_ = -1;
};

}  // namespace vd
