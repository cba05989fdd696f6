#pragma once
// VIEWFILE: a scrolling viewer of a text file of CR LF lines in a framed window
// with a row of buttons and a vertical scroll bar. Only one screenful of lines is
// held; earlier lines are found again through a table of line start positions,
// so files far larger than memory can be paged through. The file is never changed.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/viewindex.h"
#include "platform/dos.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "toolkit/windomgr.h"

namespace vd {

// ViewFile's actions, the system's numbers.
enum class ViewAction {
  kOpenAndClose = 0,
  kOpen = 1,
  kRedrawAndView = 2,
  kView = 3,  // 4 too
  kClose = 5,
};

class FileViewer {
 public:
  FileViewer(Screen& screen, Input& input, Dos& dos, WindowManager& windows)
      : screen_(screen), input_(input), dos_(dos), windows_(windows) {}
  ~FileViewer();
  FileViewer(const FileViewer&) = delete;
  FileViewer& operator=(const FileViewer&) = delete;

  // kOpen opens the window at the cursor (width x height text cells) and the
  // file, shows the first screen and runs the key loop; on Exit the window and
  // the file stay open. kClose closes the window, frees the lines and closes the
  // file. kOpenAndClose: like kOpen, then kClose on Exit. kRedrawAndView and
  // kView: the key loop again on the open file (the first draws the side columns
  // again). `clean` clears the top bit of every character and shows control
  // characters as blanks. A file that cannot be opened gives an empty window
  // until kClose.
  void ViewFile(std::string_view fileName, int width, int height, int attribute, bool clean,
                ViewAction action);

  // The line start table of the next file opened, built as it was written: End
  // then reads only the last screen. Used only when it is complete and its
  // size is the file's; nullptr for none. The index must outlive the viewing.
  void UseLineIndex(const ViewLineIndex* index) { index_ = index; }

  // What the viewer took from the file since it was opened: reads and bytes.
  int64_t Reads() const { return reads_; }
  int64_t BytesRead() const { return bytesRead_; }

  // The state the key loop works on, for tests.
  int NextLine() const { return next_; }
  int HorizontalStart() const { return hStart_; }
  int LongestLine() const { return longest_; }
  int FocusedButton() const { return focus_; }
  // 1-based byte position of line n (1 to kViewMaxLines), 0 while unknown.
  uint32_t LineStart(int n) const;
  const std::vector<std::string>& ScreenLines() const { return lines_; }

 private:
  enum Button { kExit = 1, kUp, kDown, kPgUp, kPgDn, kHome, kEnd };

  // False when the file cannot be opened: the empty window stays.
  bool Open(std::string_view fileName, int width, int height, int attribute, bool clean);
  void Close();
  void DrawSides();
  void DrawButtons();
  void DrawText();
  void UpdateThumb();
  // False when the loop ends (Exit).
  bool Act(int button);
  void KeyLoop();
  void HoldArrow(int arrowRow);

  // File reading, through a block read ahead: up to `count` bytes at a 0-based
  // position (fewer at the end of the file).
  int64_t ReadAt(int64_t position, char* out, int64_t count);
  bool ReadLine(std::string& line, bool& continues);
  // One byte read and given back: true when there is none.
  bool AtEnd();
  // The same at the start of line n (known in the table).
  bool AtEndBefore(int n);
  void SetPosition(int64_t position);
  bool ReadLineInto(int n, std::string& screenLine);
  // Rows 1 to height from line `first`, stopping at the end; N follows the last.
  // The number of rows read.
  int ReadScreenFrom(int first);
  bool ScrollDown();
  bool ScrollUp();
  // End with the line start table of the index.
  void EndFromIndex();

  Screen& screen_;
  Input& input_;
  Dos& dos_;
  WindowManager& windows_;

  bool open_ = false;
  int window_ = 0;
  int handle_ = 0;
  int64_t position_ = 0;  // 0-based, where the next read starts
  std::string block_;     // the file from blockAt_ on
  int64_t blockAt_ = -1;
  bool blockAtEnd_ = false;  // the block ends where the file does
  int64_t reads_ = 0, bytesRead_ = 0;
  const ViewLineIndex* index_ = nullptr;
  bool indexed_ = false;  // index_ belongs to the open file
  int64_t fileSize_ = 0;
  int top_ = 1, left_ = 1, width_ = 0, height_ = 0;
  int attribute_ = 7, reverse_ = 112;
  bool clean_ = false;
  int next_ = 1;
  int hStart_ = 1;
  int longest_ = 0;
  int thumb_ = 0;
  int focus_ = kExit;
  std::vector<std::string> lines_;  // 0 to height, element 0 unused
  std::vector<uint32_t> starts_;    // 1 to kViewMaxLines
  std::array<char, kViewReadBytes> buffer_{};
};

}  // namespace vd
