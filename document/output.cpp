/*
 * Connects the engine's file access to the DOS layer: input is read as whole files, and output
 * collects in a sink that writes once 4096 bytes or more are pending. CreateFile passes the open
 * handle to the sink, which closes it. Callers must finish with Close, because the destructor does
 * not write pending bytes.
 */
#include "document/output.h"

#include "platform/dos.h"
#include "platform/dos_errors.h"

namespace vd {
namespace {

constexpr size_t kBlockSize = 4096;

}  // namespace

DosFileSink::~DosFileSink() {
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
  pending_ += bytes;
  return pending_.size() < kBlockSize || Flush();
}

// The handle is closed even when the flush failed, and the flush error is then the one kept. A
// repeated Close only reports whether an error was recorded.
bool DosFileSink::Close() {
  if (handle_ == 0) return error_ == 0;
  const bool flushed = error_ == 0 && Flush();
  const bool closed = dos_.FileClose(handle_);
  if (flushed && !closed) error_ = dos_.FailureCode();
  handle_ = 0;
  return flushed && closed;
}

std::optional<std::string> DosFileAccess::ReadFile(std::string_view name, int& error) {
  std::optional<std::string> data = dos_.ReadWholeFile(name);
  error = data ? 0 : dos_.FailureCode();
  return data;
}

std::unique_ptr<OutputSink> DosFileAccess::CreateFile(std::string_view name, int& error) {
  const int handle = dos_.FileCreate(name);
  if (handle == 0) {
    error = dos_.FailureCode();
    return nullptr;
  }
  error = 0;
  return std::make_unique<DosFileSink>(dos_, handle);
}

}  // namespace vd
