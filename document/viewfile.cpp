/*
 * Pages through a text file in a framed window while holding one screen of it. `next_` is the
 * number of the line after the last one shown, so a full screen starts at line `next_ - height_`.
 * Each line read records in `starts_` where the following one begins; going back relies on those
 * entries, so a line must have been passed, or its start copied from the index, before it is
 * jumped to. Keys and clicks lead to actions that refill `lines_`, which the key loop then draws.
 */
#include "document/viewfile.h"

#include <algorithm>

#include "platform/input_event.h"
#include "toolkit/strrest.h"

namespace vd {
namespace {

constexpr char kButtonRow[] = "< Exit >  <  Up  >  < Down >  < PgUp >  < PgDn >  < Home >  < End >";
constexpr const char* kButtonTexts[] = {"< Exit >", "<  Up  >", "< Down >", "< PgUp >",
                                        "< PgDn >", "< Home >", "< End >"};
constexpr int kButtonCount = 7;
constexpr int kButtonSpacing = 10;
constexpr int kFocusAttribute = 15;
constexpr int kTabWidth = 8;
constexpr char kUpArrow = 24;
constexpr char kDownArrow = 25;
constexpr char kShade = static_cast<char>(177);
constexpr char kVertical = static_cast<char>(179);
constexpr char kEndOfFileMark = 26;
constexpr int kRepeatTicks = 2;
// A jump reads one screen of the preview (19 lines of 80 bytes) in one block;
// reading on from a block doubles the next, up to kLongestBlock.
constexpr int64_t kJumpBlock = 4096;
constexpr int64_t kLongestBlock = int64_t{64} << 10;

std::string ExpandTabs(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (const char c : raw) {
    if (c == '\t') {
      // Fills up to the next multiple of 8: after "ab" come 6 blanks, after 8 characters a full 8.
      out.append(kTabWidth - out.size() % kTabWidth, ' ');
    } else {
      out += c;
    }
  }
  return out;
}

std::string TrimmedUpper(std::string_view name) {
  return DosUpper(TrimBlanks(name));
}

}  // namespace

FileViewer::~FileViewer() {
  if (handle_ != 0) dos_.FileClose(handle_);
}

uint32_t FileViewer::LineStart(int n) const {
  if (n < 1 || n >= static_cast<int>(starts_.size())) return 0;
  return starts_[static_cast<size_t>(n)];
}

void FileViewer::ViewFile(std::string_view fileName, int width, int height, int attribute,
                          bool clean, ViewAction action) {
  switch (action) {
    case ViewAction::kOpenAndClose:
    case ViewAction::kOpen:
      if (open_) return;
      // A file that cannot be opened leaves its empty window for kClose.
      if (!Open(fileName, width, height, attribute, clean)) return;
      KeyLoop();
      if (action == ViewAction::kOpenAndClose) Close();
      return;
    case ViewAction::kRedrawAndView:
      if (!open_) return;
      DrawSides();
      KeyLoop();
      return;
    case ViewAction::kView:
      if (open_) KeyLoop();
      return;
    case ViewAction::kClose:
      Close();
      return;
  }
}

bool FileViewer::Open(std::string_view fileName, int width, int height, int attribute, bool clean) {
  hStart_ = 1;
  thumb_ = 0;
  longest_ = 0;
  // Before the button row is drawn: the viewer may have been open before.
  focus_ = kExit;
  buffer_.fill(' ');
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  lines_.assign(static_cast<size_t>(height_) + 1, std::string());
  starts_.assign(kViewMaxLines + 1, 0);
  starts_[1] = 1;
  top_ = screen_.CursorRow();
  left_ = screen_.CursorCol();
  screen_.SetCursorVisible(false);
  attribute_ = attribute;
  clean_ = clean;
  int foreground = 0, background = 0;
  Screen::SplitAttribute(attribute, foreground, background);
  // Swaps the two colours for the scroll bar and drops the foreground's bright bit: 7 on 0 gives
  // 112, 15 on 4 gives 116.
  reverse_ = background | ((foreground & 7) << 4);
  // Set before the file is tried, so that Close still removes the window when the file cannot be
  // opened.
  open_ = true;

  int action = kWindowOpen;
  int bottom = top_ + height_ + 3, right = left_ + width_ + 1, attr = attribute_;
  int top = top_, left = left_;
  window_ = 0;
  windows_.Run(window_, action, top, left, bottom, right, attr);
  std::string divider(1, static_cast<char>(195));
  divider.append(static_cast<size_t>(width_), static_cast<char>(196));
  divider += static_cast<char>(180);
  screen_.PrintAt(divider, top_ + height_ + 1, left_, attribute_);
  DrawButtons();
  input_.MouseShow();
  DrawSides();

  handle_ = dos_.FileOpen(TrimmedUpper(fileName));
  if (handle_ == 0) return false;
  position_ = 0;
  block_.clear();
  blockAt_ = -1;
  blockAtEnd_ = false;
  reads_ = bytesRead_ = 0;
  // A file with fewer lines than the window has rows stops this early, with `next_` at most
  // `height_`; later code takes that to mean there is nothing to scroll.
  next_ = 1;
  while (next_ <= height_ && ReadLineInto(next_, lines_[static_cast<size_t>(next_)])) ++next_;
  fileSize_ = dos_.FileSize(handle_);
  indexed_ = index_ != nullptr && index_->Usable() && index_->FileBytes() == fileSize_;
  return true;
}

void FileViewer::Close() {
  if (!open_) return;
  input_.MouseHide();
  windows_.Close(window_);
  lines_.clear();
  lines_.shrink_to_fit();
  starts_.clear();
  starts_.shrink_to_fit();
  if (handle_ != 0) dos_.FileClose(handle_);
  handle_ = 0;
  open_ = false;
}

void FileViewer::DrawSides() {
  const int bar = left_ + width_ + 1;
  for (int k = 1; k <= height_; ++k) {
    screen_.PrintAt(std::string(1, kVertical), top_ + k, left_, attribute_);
    if (height_ <= 2) {
      screen_.PrintAt(std::string(1, kVertical), top_ + k, bar, attribute_);
      continue;
    }
    char c = kShade;
    if (k == 1) c = kUpArrow;
    if (k == height_) c = kDownArrow;
    // The thumb moves on rows 2 to height - 1, so `thumb_` runs from 0 to height - 3.
    if (k == 2 + thumb_ && k != height_) c = ' ';
    screen_.PrintAt(std::string(1, c), top_ + k, bar, reverse_);
  }
}

void FileViewer::DrawButtons() {
  const int row = top_ + height_ + 2;
  screen_.PrintAt(kButtonRow, row, left_ + 4, attribute_);
  screen_.PrintAt(kButtonTexts[focus_ - 1], row, left_ + 4 + kButtonSpacing * (focus_ - 1),
                  kFocusAttribute);
}

void FileViewer::DrawText() {
  input_.MouseHide();
  screen_.Locate(top_ + 1, left_ + 1);
  screen_.PrintLines(&lines_[1], height_, hStart_, width_, attribute_);
  input_.MouseShow();
}

// Places the thumb by the byte position of the top line, or at the bottom once the end or the line
// limit is reached. With 19 rows, a top line at byte 5000 of 10000 gives 5000 * 17 / 10000 = 8.
// Only the old and the new cell are drawn.
void FileViewer::UpdateThumb() {
  if (handle_ == 0 || next_ <= height_ || height_ <= 2) return;
  int t = height_ - 3;
  if (!AtEndBefore(next_) && next_ <= kViewMaxLines - 2 && fileSize_ > 0) {
    const int64_t topStart = starts_[static_cast<size_t>(next_ - height_)];
    t = static_cast<int>(topStart * (height_ - 2) / fileSize_);
  }
  t = std::clamp(t, 0, height_ - 3);
  if (t == thumb_) return;
  const int bar = left_ + width_ + 1;
  screen_.PrintAt(std::string(1, kShade), top_ + 2 + thumb_, bar, reverse_);
  screen_.PrintAt(" ", top_ + 2 + t, bar, reverse_);
  thumb_ = t;
}

void FileViewer::SetPosition(int64_t position) {
  position_ = position;
}

// Serves bytes from the held block and loads a new one, starting at `position`, when the request
// runs past it. `position_` is left alone; callers advance it. A failed seek or read leaves an
// empty block marked as the end, so it looks like the end of the file.
int64_t FileViewer::ReadAt(int64_t position, char* out, int64_t count) {
  const int64_t held = static_cast<int64_t>(block_.size());
  const bool inBlock = blockAt_ >= 0 && position >= blockAt_ && position <= blockAt_ + held;
  if (!inBlock || (position + count > blockAt_ + held && !blockAtEnd_)) {
    // A position just past the block counts as reading on: blocks grow from 4096 to 8192, 16384
    // and so on up to 65536. A jump elsewhere starts again at 4096.
    const int64_t size =
        inBlock ? std::min(std::max(2 * held, kJumpBlock), kLongestBlock) : kJumpBlock;
    block_.resize(static_cast<size_t>(std::max(size, count)));
    int64_t n = 0;
    if (dos_.FileSetPosition(handle_, position)) {
      n = std::max<int64_t>(
          dos_.FileReadBlock(handle_, block_.data(), static_cast<int64_t>(block_.size())), 0);
    }
    ++reads_;
    bytesRead_ += n;
    blockAtEnd_ = n < static_cast<int64_t>(block_.size());
    block_.resize(static_cast<size_t>(n));
    blockAt_ = position;
  }
  const int64_t from = position - blockAt_;
  const int64_t n = std::clamp<int64_t>(static_cast<int64_t>(block_.size()) - from, 0, count);
  std::copy_n(block_.data() + from, n, out);
  return n;
}

// Reads up to one buffer from `position_` and moves past what it took. When a full buffer has no
// carriage return, `continues` is set and the caller must join the next piece.
bool FileViewer::ReadLine(std::string& line, bool& continues) {
  continues = false;
  const int64_t n = ReadAt(position_, buffer_.data(), kViewReadBytes);
  if (n <= 0) return false;
  const std::string_view read(buffer_.data(), static_cast<size_t>(n));
  const size_t cr = read.find('\r');
  if (cr != std::string_view::npos) {
    line.assign(read.substr(0, cr));
    // The byte after the carriage return is taken as its line feed, unread.
    SetPosition(position_ + static_cast<int64_t>(cr) + 2);
  } else {
    line.assign(read);
    position_ += n;
    continues = n == kViewReadBytes;
  }
  if (!line.empty() && line.back() == kEndOfFileMark) line.pop_back();
  return true;
}

bool FileViewer::AtEndBefore(int n) {
  if (handle_ == 0 || n < 1 || n > kViewMaxLines || starts_[static_cast<size_t>(n)] == 0)
    return true;
  const int64_t start = starts_[static_cast<size_t>(n)] - 1;
  if (position_ != start) SetPosition(start);
  return AtEnd();
}

bool FileViewer::AtEnd() {
  if (handle_ == 0) return true;
  char byte = 0;
  return ReadAt(position_, &byte, 1) <= 0;
}

bool FileViewer::ReadLineInto(int n, std::string& screenLine) {
  // The last table entry is left for the start of the following line, so line kViewMaxLines itself
  // is never read.
  if (handle_ == 0 || n < 1 || n >= kViewMaxLines) return false;
  const int64_t start = starts_[static_cast<size_t>(n)];
  if (start == 0) return false;
  if (position_ != start - 1) SetPosition(start - 1);
  std::string raw;
  bool continues = false;
  if (!ReadLine(raw, continues)) return false;
  std::string piece;
  while (continues && ReadLine(piece, continues)) raw += piece;
  starts_[static_cast<size_t>(n) + 1] =
      static_cast<uint32_t>(start + static_cast<int64_t>(raw.size()) + 2);
  screenLine = ExpandTabs(raw);
  if (clean_) {
    for (char& c : screenLine) {
      c = static_cast<char>(c & 127);
      if (c < 32) c = ' ';
    }
  }
  longest_ = std::max(longest_, static_cast<int>(screenLine.size()));
  return true;
}

// Loads rows from line `first`, whose start must be known, and leaves `next_` after the last one
// read. On a short read the rows below keep their old text, which is why PgDn then reads again.
int FileViewer::ReadScreenFrom(int first) {
  next_ = first;
  int rows = 0;
  for (int k = 1; k <= height_; ++k) {
    if (next_ >= kViewMaxLines || AtEndBefore(next_)) break;
    if (!ReadLineInto(next_, lines_[static_cast<size_t>(k)])) break;
    ++next_;
    ++rows;
  }
  return rows;
}

bool FileViewer::ScrollDown() {
  if (next_ >= kViewMaxLines || AtEndBefore(next_)) return false;
  // Read aside first: a failed read leaves the screen and `next_` as they were.
  std::string line;
  if (!ReadLineInto(next_, line)) return false;
  std::rotate(lines_.begin() + 1, lines_.begin() + 2, lines_.end());
  lines_.back() = std::move(line);
  ++next_;
  return true;
}

bool FileViewer::ScrollUp() {
  if (next_ - height_ <= 1) return false;
  std::string line;
  if (!ReadLineInto(next_ - 1 - height_, line)) return false;
  --next_;
  std::rotate(lines_.begin() + 1, lines_.end() - 1, lines_.end());
  lines_[1] = std::move(line);
  return true;
}

bool FileViewer::Act(int button) {
  // With no file open each button but Exit does nothing, so the empty window can still be left.
  if (handle_ == 0) return button != kExit;
  switch (button) {
    case kExit:
      return false;
    case kUp:
      ScrollUp();
      break;
    case kDown:
      ScrollDown();
      break;
    case kPgUp:
      // A screen back, but never above the first line.
      ReadScreenFrom(std::max(1, next_ - 2 * height_));
      break;
    case kPgDn: {
      if (AtEndBefore(next_)) break;
      const int rows = ReadScreenFrom(next_);
      // At the end: the last full screen rather than a part-filled one.
      if (rows < height_ && next_ - height_ >= 1) ReadScreenFrom(next_ - height_);
      break;
    }
    case kHome:
      ReadScreenFrom(1);
      hStart_ = 1;
      break;
    case kEnd:
      if (indexed_) {
        EndFromIndex();
        break;
      }
      while (next_ <= kViewMaxLines - 1 && ScrollDown()) {
      }
      break;
    default:
      break;
  }
  return true;
}

void FileViewer::EndFromIndex() {
  // The screen that scrolling down line by line would end on, read at once.
  const int last = index_->Lines();
  if (next_ <= height_ || last + 1 <= next_) return;
  // The skipped lines were never read, so their starts come from the index; paging back up would
  // otherwise meet unknown ones.
  for (int n = next_; n <= last + 1; ++n) starts_[static_cast<size_t>(n)] = index_->Start(n);
  longest_ = std::max(longest_, index_->LongestUpTo(last));
  ReadScreenFrom(last + 1 - height_);
}

// Repeats the scroll while the left button stays on the arrow; the caller has done the first step.
// The second look after the wait keeps a short click from scrolling twice. It draws by itself, as
// the key loop is held up meanwhile.
void FileViewer::HoldArrow(int arrowRow) {
  const bool up = arrowRow == top_ + 1;
  const int bar = left_ + width_ + 1;
  for (;;) {
    int row = 0, col = 0, buttons = 0;
    input_.MouseState(row, col, buttons);
    if ((buttons & button::kLeft) == 0 || row != arrowRow || col != bar) return;
    input_.WaitTicks(kRepeatTicks);
    input_.MouseState(row, col, buttons);
    if ((buttons & button::kLeft) == 0 || row != arrowRow || col != bar) return;
    if (handle_ != 0 && (up ? ScrollUp() : ScrollDown())) {
      DrawText();
      UpdateThumb();
    }
  }
}

// Each round draws the text first, so actions need only change the lines and positions. Returning
// keeps the focus and the place for a later kView.
void FileViewer::KeyLoop() {
  const int buttonRow = top_ + height_ + 2;
  const int bar = left_ + width_ + 1;
  for (bool running = true; running;) {
    DrawText();
    int row = 0, col = 0;
    const int k = input_.WaitKeyOrClick(row, col);
    switch (k) {
      case key::kEsc:
        running = false;
        break;
      case key::kEnter:
        running = Act(focus_);
        break;
      case key::kTab:
        // The focus goes round from 1 to 7: after 7 comes 7 % 7 + 1 = 1, and Shift+Tab from 1
        // gives (1 + 5) % 7 + 1 = 7.
        focus_ = focus_ % kButtonCount + 1;
        DrawButtons();
        break;
      case key::kShiftTab:
        focus_ = (focus_ + kButtonCount - 2) % kButtonCount + 1;
        DrawButtons();
        break;
      case key::kDown:
        Act(kDown);
        break;
      case key::kUp:
        Act(kUp);
        break;
      case key::kPgDn:
        Act(kPgDn);
        break;
      case key::kPgUp:
        Act(kPgUp);
        break;
      case key::kHome:
        Act(kHome);
        break;
      case key::kEnd:
        Act(kEnd);
        break;
      case key::kLeft:
        if (hStart_ > 1) --hStart_;
        break;
      case key::kRight:
        // Lets the view go one column beyond the longest line known so far, not further.
        if (hStart_ <= longest_) ++hStart_;
        break;
      case key::kCtrlLeft:
        hStart_ = 1;
        break;
      case key::kLeftClick:
        if (row == buttonRow) {
          for (int b = 1; b <= kButtonCount; ++b) {
            const int first = left_ + 4 + kButtonSpacing * (b - 1);
            const int last =
                first + static_cast<int>(std::string_view(kButtonTexts[b - 1]).size()) - 1;
            if (col < first || col > last) continue;
            focus_ = b;
            DrawButtons();
            running = Act(b);
            break;
          }
        } else if (col == bar && height_ > 2 && (row == top_ + 1 || row == top_ + height_)) {
          if (handle_ != 0) {
            row == top_ + 1 ? ScrollUp() : ScrollDown();
            DrawText();
            UpdateThumb();
          }
          HoldArrow(row);
        }
        break;
      default:
        break;
    }
    if (running) UpdateThumb();
  }
}

}  // namespace vd
