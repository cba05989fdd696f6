#pragma once
// Where the document engine's files come from and its output goes: the engine
// reads small files whole, streams the segment text through an InputSource and
// writes through an OutputSink, so that everything behind these interfaces can
// be a file, a port or a string.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vd {

class Dos;

// One open output: the prepared text file, a disk file or a printer port.
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  // False on failure, with Error() the layer's error number.
  virtual bool Write(std::string_view bytes) = 0;
  // Bytes that reach the output as they are (printer control codes), where
  // Write would convert text to the output's encoding.
  virtual bool WriteRaw(std::string_view bytes) { return Write(bytes); }
  // Everything written reaches the output; the sink takes no more writes.
  virtual bool Close() = 0;
  // The output is given up (a cancel or a failure): a file written in place of
  // another is dropped and the old one stays. A port is simply closed.
  virtual void Discard() { Close(); }
  // A cancel gave up a stalled wait: what came after it was dropped.
  virtual bool GivenUp() const { return false; }
  virtual int Error() const = 0;
  // What went wrong in words, where an error number says too little; empty
  // when the error number says it.
  virtual std::string Reason() const { return {}; }
};

// Block size of the buffered sinks and of the segment text reads.
constexpr size_t kOutputBlockSize = size_t{64} << 10;

// Collects the output in memory (tests, the authoring tool's render).
class StringSink final : public OutputSink {
 public:
  bool Write(std::string_view bytes) override {
    text_ += bytes;
    return true;
  }
  bool Close() override { return true; }
  int Error() const override { return 0; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// Writes to a sink owned elsewhere; closing it closes the sink it borrows.
class BorrowedSink final : public OutputSink {
 public:
  explicit BorrowedSink(OutputSink& sink) : sink_(sink) {}
  bool Write(std::string_view bytes) override { return sink_.Write(bytes); }
  bool WriteRaw(std::string_view bytes) override { return sink_.WriteRaw(bytes); }
  bool Close() override { return sink_.Close(); }
  void Discard() override { sink_.Discard(); }
  int Error() const override { return sink_.Error(); }
  std::string Reason() const override { return sink_.Reason(); }

 private:
  OutputSink& sink_;
};

// A file written through the DOS layer, in blocks.
class DosFileSink final : public OutputSink {
 public:
  // Pre: handle is open for writing on dos; a replacement's (FileCreateReplacement)
  // takes its file's place when closed, and only then.
  DosFileSink(Dos& dos, int handle, bool replacement = false)
      : dos_(dos), handle_(handle), replacement_(replacement) {}
  ~DosFileSink() override;
  bool Write(std::string_view bytes) override;
  bool Close() override;
  void Discard() override;
  int Error() const override { return error_; }

 private:
  bool Flush();

  Dos& dos_;
  int handle_;
  bool replacement_;
  std::string pending_;
  int error_ = 0;
};

// A host descriptor the sink does not own (the tool's standard output), in blocks.
class FdSink final : public OutputSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  ~FdSink() override { Close(); }
  bool Write(std::string_view bytes) override;
  bool Close() override;
  int Error() const override { return error_; }

 private:
  bool Flush();

  int fd_;
  std::string pending_;
  int error_ = 0;
};

// A file read in pieces, from its start.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // Up to `count` bytes into `buffer`: the number read, 0 at the end, -1 on failure
  // with Error() the layer's error number.
  virtual int64_t Read(char* buffer, size_t count) = 0;
  virtual int Error() const = 0;
};

class StringSource final : public InputSource {
 public:
  explicit StringSource(std::string data) : data_(std::move(data)) {}
  int64_t Read(char* buffer, size_t count) override;
  int Error() const override { return 0; }

 private:
  std::string data_;
  size_t offset_ = 0;
};

class DocumentFileAccess {
 public:
  virtual ~DocumentFileAccess() = default;
  // The whole file, or nullopt with the layer's error number.
  virtual std::optional<std::string> ReadFile(std::string_view name, int& error) = 0;
  // The file open for reading in pieces, or nullptr with the error.
  virtual std::unique_ptr<InputSource> OpenFile(std::string_view name, int& error) = 0;
  // Creates the file for output, or nullptr with the error. An old file of the
  // name is replaced only when the sink closes without a fault; until then, and
  // when the output is discarded or fails, the old file stays whole.
  virtual std::unique_ptr<OutputSink> CreateFile(std::string_view name, int& error) = 0;
  // The program's own scratch file (the prepared text): created anew, never
  // through a link, and removed when a signal ends the program.
  virtual std::unique_ptr<OutputSink> CreateScratchFile(std::string_view name, int& error) {
    return CreateFile(name, error);
  }
  // The name as a command run in the current directory takes it.
  virtual std::string CommandLineName(std::string_view name) { return std::string(name); }
  // Before the answer set of `documentFile` is read: finishes a save of it that
  // was interrupted, so that the two files read belong together.
  virtual bool FinishAnswerSet(std::string_view documentFile, int& error) {
    (void)documentFile;
    error = 0;
    return true;
  }
  // Replaces the file with `data` through a temporary file renamed over it, so
  // that a failure leaves the old file (or none) and no half-written one.
  virtual bool WriteFileAtomic(std::string_view name, std::string_view data, int& error) = 0;
};

class DosFileAccess final : public DocumentFileAccess {
 public:
  explicit DosFileAccess(Dos& dos) : dos_(dos) {}
  std::optional<std::string> ReadFile(std::string_view name, int& error) override;
  std::unique_ptr<InputSource> OpenFile(std::string_view name, int& error) override;
  std::unique_ptr<OutputSink> CreateFile(std::string_view name, int& error) override;
  std::unique_ptr<OutputSink> CreateScratchFile(std::string_view name, int& error) override;
  std::string CommandLineName(std::string_view name) override;
  bool FinishAnswerSet(std::string_view documentFile, int& error) override;
  bool WriteFileAtomic(std::string_view name, std::string_view data, int& error) override;

 private:
  Dos& dos_;
};

// A disk file written as a PDF (platform/pdf.h): the text is kept as it comes
// and set in pages of `linesPerPage` lines when the output closes, printer
// control codes (WriteRaw) left out. The PDF reaches the file in one
// WriteFileAtomic, so a failure or a cancel leaves no half-written file.
class PdfSink final : public OutputSink {
 public:
  // Pre: `fontPath` is a font FindPdfFont accepted.
  PdfSink(DocumentFileAccess& files, std::string name, int linesPerPage, int columns,
          std::string fontPath);
  bool Write(std::string_view bytes) override;
  bool WriteRaw(std::string_view) override { return error_ == 0; }
  bool Close() override;
  // Nothing is made of the pages kept.
  void Discard() override {
    closed_ = true;
    text_ = std::string();
  }
  int Error() const override { return error_; }
  std::string Reason() const override { return reason_; }

 private:
  DocumentFileAccess& files_;
  std::string name_;
  int linesPerPage_;
  int columns_;
  std::string fontPath_;
  std::string text_;
  bool closed_ = false;
  int error_ = 0;
  std::string reason_;
};

}  // namespace vd
