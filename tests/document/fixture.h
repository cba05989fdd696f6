#pragma once
// In-memory files and a small document builder for the engine's tests.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/answerset.h"
#include "common/segcode.h"
#include "document/docdata.h"
#include "document/engine.h"
#include "document/layout.h"
#include "document/output.h"
#include "platform/dos.h"
#include "platform/dos_errors.h"

namespace vd::testing {

// Appends to a string owned elsewhere.
class AppendingSink final : public OutputSink {
 public:
  explicit AppendingSink(std::string& text) : text_(text) {}
  bool Write(std::string_view bytes) override {
    text_ += bytes;
    return true;
  }
  bool Close() override { return true; }
  int Error() const override { return 0; }

 private:
  std::string& text_;
};

// Files by name, compared in capitals as the DOS layer does.
class MemoryFiles final : public DocumentFileAccess {
 public:
  std::map<std::string, std::string> files;
  std::vector<std::string> created;
  // What was written to each created file.
  std::map<std::string, std::string> written;

  static std::string Key(std::string_view name) { return DosUpper(name); }
  void Put(std::string_view name, std::string data) { files[Key(name)] = std::move(data); }

  std::optional<std::string> ReadFile(std::string_view name, int& error) override {
    auto it = files.find(Key(name));
    if (it == files.end()) {
      error = errnum::kFileNotFound;
      return std::nullopt;
    }
    error = 0;
    return it->second;
  }
  std::unique_ptr<InputSource> OpenFile(std::string_view name, int& error) override {
    std::optional<std::string> data = ReadFile(name, error);
    return data ? std::make_unique<StringSource>(std::move(*data)) : nullptr;
  }
  // A creation failure on request.
  int createError = 0;
  std::unique_ptr<OutputSink> CreateFile(std::string_view name, int& error) override {
    error = createError;
    if (error != 0) return nullptr;
    created.push_back(Key(name));
    std::string& text = written[Key(name)];
    text.clear();
    return std::make_unique<AppendingSink>(text);
  }
  // Whole files written at once; a failure on request keeps the old file.
  int atomicWriteError = 0;
  bool WriteFileAtomic(std::string_view name, std::string_view data, int& error) override {
    error = atomicWriteError;
    if (error != 0) return false;
    files[Key(name)] = std::string(data);
    return true;
  }
};

// A document with its answer set and data files, built from plain parts.
struct DocumentBuilder {
  struct Segment {
    std::string text;
    // Condition rows, each one code per question; none means one row of 3s.
    std::vector<std::vector<int>> rows;
  };

  std::string documentFile = "C:\\DOCS\\SMITH.WIL";
  std::string password = "secret";
  int layoutMode = 1;
  int rowCount = kConditionRows;
  std::vector<std::string> answers;
  std::vector<int> states;  // per question; missing ones are 1
  std::string header = "Last Will of [1]";
  std::vector<Segment> segments;
  int segmentCountOverride = -1;
  int pacingCount = 0;  // the third option

  int Questions() const { return static_cast<int>(answers.size()); }
  int Words() const { return StateWordCount(Questions()); }

  std::string SegmentText() const {
    std::string plain = "~~" + header + "\r\n~~\r\n";
    for (const Segment& s : segments) plain += "~~" + s.text + "~~\r\n";
    return EncodeSegmentText(plain);
  }

  std::string SegmentTable() const {
    std::string table = std::to_string(layoutMode == 1 ? 4 : 0) + ",0," +
                        std::to_string(pacingCount) + ",0,0,0\r\n";
    const int count =
        segmentCountOverride >= 0 ? segmentCountOverride : static_cast<int>(segments.size());
    table += std::to_string(count) + "\r\n";
    for (const Segment& s : segments) {
      for (int r = 0; r < rowCount; ++r) {
        std::vector<uint16_t> words(static_cast<size_t>(Words()), 0);
        std::vector<int> codes;
        if (s.rows.empty()) {
          if (r == 0) codes.assign(static_cast<size_t>(Questions()), 3);
        } else if (r < static_cast<int>(s.rows.size())) {
          codes = s.rows[static_cast<size_t>(r)];
        }
        for (size_t q = 0; q < codes.size(); ++q) {
          SetQuestionCode(words, static_cast<int>(q) + 1, codes[q]);
        }
        for (uint16_t w : words) table += NumberField(static_cast<int16_t>(w));
        table += "\r\n";
      }
    }
    return table;
  }

  // The files of drive C: through `write`, given each one's path below the
  // drive's root with "/" between folders, and its bytes.
  template <typename WriteFn>
  void WriteToDrive(const WriteFn& write) const {
    MemoryFiles files;
    WriteTo(files);
    for (const auto& [name, bytes] : files.files) {
      std::string relative = name.substr(3);
      for (char& c : relative) {
        if (c == '\\') c = '/';
      }
      write(relative, bytes);
    }
  }

  void WriteTo(MemoryFiles& files) const {
    QuestionStateFile state;
    state.header.rowCount = rowCount;
    state.header.wordCount = Words();
    state.header.answerCount = Questions();
    state.header.headerValue2 = 5;
    state.header.segmentTextFile = "C:\\DATA\\WILL.4";
    state.header.segmentTableFile = "C:\\DATA\\WILL.5";
    state.stateWords.assign(static_cast<size_t>(Words()), 0);
    for (int q = 1; q <= Questions(); ++q) {
      const size_t i = static_cast<size_t>(q - 1);
      SetQuestionCode(state.stateWords, q, i < states.size() ? states[i] : 1);
    }
    files.Put(QuestionStateFileName(documentFile), FormatQuestionStateFile(state));
    files.Put(documentFile, FormatDocumentFile({password, answers}, "KTR"));
    files.Put(state.header.segmentTextFile, SegmentText());
    files.Put(state.header.segmentTableFile, SegmentTable());
  }
};

// An engine over the files whose output is collected in a string.
struct EngineRun {
  MemoryFiles files;
  std::vector<Failure> failures;
  std::unique_ptr<DocumentEngine> engine;
  StringSink* sink = nullptr;

  // Loads the document unless `load` is false (to spoil its files first).
  explicit EngineRun(const DocumentBuilder& doc, EngineHooks hooks = {}, bool load = true) {
    doc.WriteTo(files);
    hooks.report = [this](const Failure& f) { failures.push_back(f); };
    engine = std::make_unique<DocumentEngine>(files, std::move(hooks));
    if (load) Load(doc.documentFile);
  }

  RunResult loadResult = RunResult::kDone;
  void Load(const std::string& documentFile) {
    loadResult = LoadDocumentInputs(*engine, {documentFile, "KTR"});
    if (loadResult == RunResult::kDone) loadResult = ScanHeader(*engine);
  }

  RunResult Generate(const LayoutSettings& settings) {
    auto output = std::make_unique<StringSink>();
    sink = output.get();
    engine->output = std::move(output);
    return GenerateDocument(*engine, settings);
  }
  const std::string& Text() const { return sink->Text(); }

  // The output cut at "\r\n" (the last, empty piece dropped).
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    const std::string& t = sink->Text();
    size_t start = 0;
    for (size_t at; (at = t.find("\r\n", start)) != std::string::npos; start = at + 2) {
      lines.push_back(t.substr(start, at - start));
    }
    if (start < t.size()) lines.push_back(t.substr(start));
    return lines;
  }
};

// Print settings with an easy page: the disk port, no copies beyond one.
inline PrintSettings DiskPrint(int left, int right, int top = 0, int bottom = 0, int length = 20) {
  PrintSettings p;
  p.leftMargin = left;
  p.rightMargin = right;
  p.topMargin = top;
  p.bottomMargin = bottom;
  p.pageLength = length;
  p.copies = 1;
  p.outputPort = 6;
  p.diskFormat = 1;
  return p;
}
// The same as the layout takes them.
inline LayoutSettings PrintTo(int left, int right, int top = 0, int bottom = 0, int length = 20) {
  return PrintLayout(DiskPrint(left, right, top, bottom, length));
}

}  // namespace vd::testing
