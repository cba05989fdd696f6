#pragma once
// Where the document engine's files come from and its output goes: the engine
// reads whole files and writes through an OutputSink, so that everything behind
// these two interfaces can be a file, a port or a string.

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
  // Everything written reaches the output; the sink takes no more writes.
  virtual bool Close() = 0;
  virtual int Error() const = 0;
};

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

// A file written through the DOS layer, in blocks.
class DosFileSink final : public OutputSink {
 public:
  // Pre: handle is open for writing on dos.
  DosFileSink(Dos& dos, int handle) : dos_(dos), handle_(handle) {}
  ~DosFileSink() override;
  bool Write(std::string_view bytes) override;
  bool Close() override;
  int Error() const override { return error_; }

 private:
  bool Flush();

  Dos& dos_;
  int handle_;
  std::string pending_;
  int error_ = 0;
};

class DocumentFileAccess {
 public:
  virtual ~DocumentFileAccess() = default;
  // The whole file, or nullopt with the layer's error number.
  virtual std::optional<std::string> ReadFile(std::string_view name, int& error) = 0;
  // Creates the file (replacing an old one) for output, or nullptr with the error.
  virtual std::unique_ptr<OutputSink> CreateFile(std::string_view name, int& error) = 0;
};

class DosFileAccess final : public DocumentFileAccess {
 public:
  explicit DosFileAccess(Dos& dos) : dos_(dos) {}
  std::optional<std::string> ReadFile(std::string_view name, int& error) override;
  std::unique_ptr<OutputSink> CreateFile(std::string_view name, int& error) override;

 private:
  Dos& dos_;
};

}  // namespace vd
