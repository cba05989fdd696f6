#include "document/viewindex.h"

#include <algorithm>

namespace vd {
namespace {

constexpr char kEndOfFileMark = 26;
constexpr int kTabWidth = 8;
// A line longer than this is not held: the viewer reads such a file line by line.
constexpr size_t kMaxHeldLine = size_t{64} << 10;

}  // namespace

void ViewLineIndex::Feed(std::string_view bytes) {
  const int64_t fedEnd = fileBytes_;
  fileBytes_ += static_cast<int64_t>(bytes.size());
  if (finished_ || full_ || overflow_) return;
  // The next line may start past the bytes fed so far (after a last CR).
  if (pendingAt_ > fedEnd) {
    bytes.remove_prefix(std::min(bytes.size(), static_cast<size_t>(pendingAt_ - fedEnd)));
  }
  pending_ += bytes;
  Scan(false);
}

void ViewLineIndex::Finish() {
  if (finished_) return;
  if (!full_ && !overflow_) Scan(true);
  finished_ = true;
  pending_.clear();
  pending_.shrink_to_fit();
}

void ViewLineIndex::Scan(bool atEnd) {
  const size_t have = pending_.size();
  size_t at = 0;  // the next line's start in pending_
  while (!full_) {
    // The viewer's reads of this line: 82 bytes at a time from its start, until
    // one holds a CR or comes short; each read's last byte 26 is dropped.
    size_t piece = at;
    size_t raw = 0;
    int expanded = 0;
    bool decided = false;
    if (piece >= have) {
      if (atEnd) full_ = true;  // no byte at its start: the lines are all read
      break;
    }
    while (piece < have) {
      const size_t n = std::min<size_t>(kViewReadBytes, have - piece);
      if (n < kViewReadBytes && !atEnd) break;
      std::string_view read(pending_.data() + piece, n);
      const size_t cr = read.find('\r');
      const bool ends = cr != std::string_view::npos;
      if (ends) read = read.substr(0, cr);
      if (!read.empty() && read.back() == kEndOfFileMark) read.remove_suffix(1);
      raw += read.size();
      for (const char c : read)
        expanded = c == '\t' ? expanded + kTabWidth - expanded % kTabWidth : expanded + 1;
      piece += n;
      if (ends || n < kViewReadBytes || (piece >= have && atEnd)) {
        decided = true;
        break;
      }
    }
    if (!decided) {
      if (have - at > kMaxHeldLine) overflow_ = true;
      break;
    }
    const uint32_t start = starts_.back();
    starts_.push_back(static_cast<uint32_t>(start + raw + 2));
    longest_.push_back(std::max(expanded, longest_.empty() ? 0 : longest_.back()));
    if (Lines() >= kViewMaxLines - 1) full_ = true;
    at += raw + 2;
  }
  if (full_ || overflow_) {
    pending_.clear();
    return;
  }
  const size_t drop = std::min(at, have);
  pending_.erase(0, drop);
  pendingAt_ += static_cast<int64_t>(at);
}

bool IndexingSink::Write(std::string_view bytes) {
  if (!sink_->Write(bytes)) return false;
  index_.Feed(bytes);
  return true;
}

bool IndexingSink::Close() {
  const bool closed = sink_->Close();
  if (closed) index_.Finish();
  return closed;
}

}  // namespace vd
