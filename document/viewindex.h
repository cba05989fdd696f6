#pragma once
// The file viewer's line start table, built once from the bytes of a file as
// they are written (the prepared text while it is made), so that End and every
// other jump read one screen instead of every line on the way. The table is the
// one the viewer would build reading line after line: the same reads of 82
// bytes, the same end-of-file marks dropped, the same limit of lines.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/output.h"

namespace vd {

// Lines reached through the line start table: the viewer neither reads nor
// counts past line kViewMaxLines - 1.
constexpr int kViewMaxLines = 16384;
// Bytes taken by one read of a line.
constexpr int kViewReadBytes = 82;

class ViewLineIndex {
 public:
  // Bytes of the file that follow those fed before.
  void Feed(std::string_view bytes);
  // The end of the file: the last line is taken as it stands.
  void Finish();
  void Clear() { *this = ViewLineIndex(); }

  // Finished, and the line start table complete up to the viewer's limit or the
  // end of the file (false when a line was too long to be held).
  bool Usable() const { return finished_ && !overflow_; }
  int64_t FileBytes() const { return fileBytes_; }
  // Lines read: 1 to the last line (at most the viewer's limit less one).
  int Lines() const { return static_cast<int>(longest_.size()); }
  // 1-based byte position of line n, 1 to Lines() + 1.
  uint32_t Start(int n) const { return starts_[static_cast<size_t>(n - 1)]; }
  // The longest line, after tab expansion, of lines 1 to n (0 for none).
  int LongestUpTo(int n) const { return n < 1 ? 0 : longest_[static_cast<size_t>(n - 1)]; }

 private:
  // Reads the lines held in pending_ that can be decided (all, at the end).
  void Scan(bool atEnd);

  std::vector<uint32_t> starts_ = {1};
  std::vector<int> longest_;  // running maximum
  std::string pending_;       // the file from the start of the next line on
  int64_t pendingAt_ = 0;     // 0-based position of pending_'s first byte
  int64_t fileBytes_ = 0;
  bool finished_ = false;
  bool overflow_ = false;
  bool full_ = false;  // the viewer's limit of lines reached
};

// Writes to `sink` and feeds what it writes to `index`, finished at Close.
class IndexingSink final : public OutputSink {
 public:
  IndexingSink(std::unique_ptr<OutputSink> sink, ViewLineIndex& index)
      : sink_(std::move(sink)), index_(index) {
    index_.Clear();
  }
  bool Write(std::string_view bytes) override;
  bool WriteRaw(std::string_view bytes) override { return Write(bytes); }
  bool Close() override;
  int Error() const override { return sink_->Error(); }

 private:
  std::unique_ptr<OutputSink> sink_;
  ViewLineIndex& index_;
};

}  // namespace vd
