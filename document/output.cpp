/*
 * Moves document bytes between the engine's file interfaces and the DOS layer, a host descriptor,
 * memory or a PDF. The two block sinks gather small writes in a pending buffer and pass large ones
 * straight on, while the PDF sink holds all its text until it closes. In these sinks the first
 * error sticks: later writes fail and Close reports it. Output is complete only once Close has
 * returned true, since bytes may still be pending before that.
 */
#include "document/output.h"

#include <cstring>

#include "common/kindnames.h"
#include "platform/dos.h"
#include "platform/dos_errors.h"
#include "platform/fd_write.h"
#include "platform/pdf.h"

namespace vd {
namespace {

class DosFileSource final : public InputSource {
 public:
  DosFileSource(Dos& dos, int handle) : dos_(dos), handle_(handle) {}
  ~DosFileSource() override { dos_.FileClose(handle_); }
  int64_t Read(char* buffer, size_t count) override {
    const int64_t n = dos_.FileReadBlock(handle_, buffer, static_cast<int64_t>(count));
    // A count of 0 may mean the end or a failure, so the DOS error state decides: with an error
    // set the result becomes -1.
    if (n > 0 || !dos_.DosErrorOccurred()) return n;
    error_ = dos_.FailureCode();
    return -1;
  }
  int Error() const override { return error_; }

 private:
  Dos& dos_;
  int handle_;
  int error_ = 0;
};

}  // namespace

int64_t StringSource::Read(char* buffer, size_t count) {
  const size_t n = std::min(count, data_.size() - offset_);
  std::memcpy(buffer, data_.data() + offset_, n);
  offset_ += n;
  return static_cast<int64_t>(n);
}

bool FdSink::Flush() {
  if (pending_.empty()) return true;
  const bool written = WriteAllToFd(fd_, pending_);
  // Dropped on failure too, so the bytes are not sent again; error_ then stops later writes.
  pending_.clear();
  if (!written) error_ = DosErrorFromErrno(errno);
  return written;
}

bool FdSink::Write(std::string_view bytes) {
  if (error_ != 0) return false;
  // A whole block goes out as it is, without a copy.
  if (pending_.empty() && bytes.size() >= kOutputBlockSize) {
    if (!WriteAllToFd(fd_, bytes)) error_ = DosErrorFromErrno(errno);
    return error_ == 0;
  }
  pending_ += bytes;
  // With 60000 bytes pending, 10000 more make 70000, past the 65536 of a block, and all go out in
  // one flush.
  return pending_.size() < kOutputBlockSize || Flush();
}

bool FdSink::Close() {
  return error_ == 0 && Flush();
}

DosFileSink::~DosFileSink() {
  // Pending bytes are not flushed here and a replacement is not committed; Close must come first
  // for either.
  if (handle_ != 0) dos_.FileClose(handle_);
}

bool DosFileSink::Flush() {
  if (pending_.empty()) return true;
  if (!dos_.FileWriteBlock(handle_, pending_.data(), static_cast<int64_t>(pending_.size()))) {
    error_ = dos_.FailureCode();
    pending_.clear();
    return false;
  }
  pending_.clear();
  return true;
}

bool DosFileSink::Write(std::string_view bytes) {
  if (error_ != 0 || handle_ == 0) {
    if (error_ == 0) error_ = errnum::kBadFileMode;  // written after closing
    return false;
  }
  // A whole block goes out as it is, without a copy.
  if (pending_.empty() && bytes.size() >= kOutputBlockSize) {
    if (!dos_.FileWriteBlock(handle_, bytes.data(), static_cast<int64_t>(bytes.size()))) {
      error_ = dos_.FailureCode();
      return false;
    }
    return true;
  }
  pending_ += bytes;
  return pending_.size() < kOutputBlockSize || Flush();
}

bool DosFileSink::Close() {
  if (handle_ == 0) return error_ == 0;
  // After an earlier error nothing more is flushed, but the handle is still closed below.
  const bool flushed = error_ == 0 && Flush();
  // A replacement with a fault is dropped, so the old file stays.
  const bool closed = replacement_ && flushed ? dos_.FileCommit(handle_) : dos_.FileClose(handle_);
  if (flushed && !closed) error_ = dos_.FailureCode();
  // Zero marks the sink closed: a second Close only repeats the outcome, and the destructor leaves
  // the handle alone.
  handle_ = 0;
  return flushed && closed;
}

void DosFileSink::Discard() {
  // Without a replacement there is no old file to keep, so the pending bytes are still written.
  if (!replacement_) {
    Close();
    return;
  }
  if (handle_ != 0) dos_.FileClose(handle_);
  handle_ = 0;
  pending_.clear();
}

std::optional<std::string> DosFileAccess::ReadFile(std::string_view name, int& error) {
  std::optional<std::string> data = dos_.ReadWholeFile(name);
  error = data ? 0 : dos_.FailureCode();
  return data;
}

std::unique_ptr<InputSource> DosFileAccess::OpenFile(std::string_view name, int& error) {
  const int handle = dos_.FileOpen(name);
  if (handle == 0) {
    error = dos_.FailureCode();
    return nullptr;
  }
  error = 0;
  return std::make_unique<DosFileSource>(dos_, handle);
}

bool DosFileAccess::FinishAnswerSet(std::string_view documentFile, int& error) {
  const bool finished = dos_.FinishFileSet(documentFile);
  error = finished ? 0 : dos_.FailureCode();
  return finished;
}

namespace {

std::unique_ptr<OutputSink> SinkOf(Dos& dos, int handle, bool replacement, int& error) {
  // Handle 0 stands for a failed create, and no sink is made for it.
  if (handle == 0) {
    error = dos.FailureCode();
    return nullptr;
  }
  error = 0;
  return std::make_unique<DosFileSink>(dos, handle, replacement);
}

}  // namespace

std::unique_ptr<OutputSink> DosFileAccess::CreateFile(std::string_view name, int& error) {
  return SinkOf(dos_, dos_.FileCreateReplacement(name), true, error);
}

std::unique_ptr<OutputSink> DosFileAccess::CreateScratchFile(std::string_view name, int& error) {
  return SinkOf(dos_, dos_.FileCreateScratch(name), false, error);
}

std::string DosFileAccess::CommandLineName(std::string_view name) {
  // The vd:: is needed because the member's own name hides the free function.
  return vd::CommandLineName(dos_, name);
}

bool DosFileAccess::WriteFileAtomic(std::string_view name, std::string_view data, int& error) {
  const bool written = dos_.WriteFileAtomic(name, data);
  error = written ? 0 : dos_.FailureCode();
  return written;
}

PdfSink::PdfSink(DocumentFileAccess& files, std::string name, int linesPerPage, int columns,
                 std::string fontPath)
    : files_(files),
      name_(std::move(name)),
      linesPerPage_(linesPerPage),
      columns_(columns),
      fontPath_(std::move(fontPath)) {}

bool PdfSink::Write(std::string_view bytes) {
  if (error_ != 0) return false;
  if (closed_) {
    error_ = errnum::kBadFileMode;  // written after closing
    return false;
  }
  text_ += bytes;
  return true;
}

bool PdfSink::Close() {
  if (closed_ || error_ != 0) return error_ == 0;
  // Set before the PDF is made, so a second Close returns the first one's outcome and does not
  // write the file twice.
  closed_ = true;
  const std::optional<std::string> pdf =
      MakeTextPdf({text_, linesPerPage_, columns_, fontPath_}, reason_);
  text_ = std::string();
  if (!pdf) {
    // The number is the same for every MakeTextPdf failure; the words for it come from reason_.
    error_ = errnum::kDeviceIoError;
    return false;
  }
  return files_.WriteFileAtomic(name_, *pdf, error_);
}

}  // namespace vd
