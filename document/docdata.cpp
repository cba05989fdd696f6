/*
 * Loads a saved document with the segment text and condition table of its kind, and creates the
 * prepared text file. LoadDocumentData comes first: it reads the state file and the answers,
 * checks them against the kind and opens the data files. ScanHeader then reads on in the table
 * where ReadDataFiles stopped, so the order of the calls matters. It builds the footer and notes
 * the counter and byte count with which RestartSegmentText gets back to the text behind the
 * header. The engine holds the reading positions and the first failure.
 */
#include "document/docdata.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/kindnames.h"
#include "common/valuefile.h"
#include "platform/dos.h"
#include "toolkit/encrypt.h"

namespace vd {
namespace {

bool Cancelled(DocumentEngine& engine) {
  // The hook is optional; without it a loading cannot be cancelled.
  return engine.hooks.loadingCancelled && engine.hooks.loadingCancelled();
}

// Gives kFailed back, so a caller can report and leave in one statement.
RunResult FailWith(DocumentEngine& engine, std::string text, int error, std::string reason = {},
                   std::string file = {}) {
  engine.Fail({std::move(text), error, std::move(reason), std::move(file)});
  return RunResult::kFailed;
}

// A step of the loading that failed on `file`.
RunResult DataFilesFailure(DocumentEngine& engine, int step, std::string_view file, int error,
                           std::string reason = {}) {
  return FailWith(engine, "Unable to access data files (#" + std::to_string(step) + "). ", error,
                  std::move(reason), std::string(file));
}

// Reads one integer of the segment table from where the last read stopped.
std::optional<int> ReadTableInt(DocumentEngine& engine, int& error) {
  // The reader is made anew over the rest of the table, so its offset counts from there and is
  // added to tableOffset. A failed read leaves the position where it was.
  const std::string_view rest = std::string_view(engine.segmentTable).substr(engine.tableOffset);
  ValueReader reader(rest);
  const std::optional<int> value = reader.ReadInt();
  error = reader.Error();
  if (value) engine.tableOffset += reader.Offset();
  return value;
}

// The kind's question count from its names file, else from its data file 2;
// nullopt when neither can be read (the kind cannot be checked).
std::optional<int> KindQuestionCount(DocumentEngine& engine, const std::string& segmentTextFile,
                                     std::optional<KindNames>& names, std::string& problem,
                                     std::string& file) {
  int error = 0;
  // Set before the read so that the caller can name the file if it has a problem.
  file = KindFileOf(segmentTextFile, kNamesSuffix);
  if (const std::optional<std::string> text = engine.files.ReadFile(file, error)) {
    names = ParseKindNames(*text, problem);
    // A names file that can be read but not parsed ends the search here; data file 2 is the
    // fallback just for one that cannot be read.
    if (!names) return std::nullopt;
    return static_cast<int>(names->Current().questions.size());
  }
  const std::optional<std::string> header =
      engine.files.ReadFile(KindFileOf(segmentTextFile, "2"), error);
  if (!header) return std::nullopt;
  ValueReader reader(*header);
  std::optional<int> n;
  // The count is the fourth integer of the file; the three before it are read to get past them.
  for (int i = 0; i < 4; ++i) n = reader.ReadInt();
  return n;
}

// A document saved for another version of its kind's questions is refused:
// its answers would print in other questions' places.
RunResult CheckDocumentFitsKind(DocumentEngine& engine, const QuestionStateHeader& header,
                                int storedAnswers, const std::string& documentName) {
  std::optional<KindNames> names;
  std::string problem, file;
  const std::optional<int> questions =
      KindQuestionCount(engine, header.segmentTextFile, names, problem, file);
  // Comes before the comparison: with a damaged names file the count is missing too, and the
  // document would pass as one whose kind cannot be checked.
  if (!problem.empty()) return DataFilesFailure(engine, 7, file, 0, problem);
  // A kind that cannot be read is not checked; the document must still hold
  // the answers its state file counts.
  if (!DocumentKindMismatch(header, storedAnswers, questions.value_or(header.answerCount),
                            names ? &*names : nullptr)) {
    return RunResult::kDone;
  }
  return FailWith(engine, "", 0,
                  OutdatedDocumentText(documentName, engine.files.CommandLineName(documentName)));
}

}  // namespace

void DocumentEngine::Fail(Failure failure) {
  // The first failure wins. Later ones are often its consequences and would hide the cause.
  if (failed) return;
  failed = true;
  if (hooks.report) hooks.report(failure);
}

bool DocumentEngine::AskInterrupt() {
  // Unlike the optional hooks, this one is called without a test and so must be set. A request
  // once made stays, and a failure also counts as a reason to stop.
  if (hooks.interrupt()) cancelRequest = true;
  return cancelRequest || failed;
}

// Starts on an empty block, so the first data comes with a Refill. The counter is the decoder's
// state at the start; a restart in the middle of the text passes a saved one.
void SegmentTextReader::Open(std::unique_ptr<InputSource> source, int counter) {
  source_ = std::move(source);
  block_.clear();
  decoder_ = SegmentDecoder(block_, 0, counter);
  error_ = 0;
}

bool SegmentTextReader::Refill() {
  // After a read error further calls fail at once, until Open clears it.
  if (!source_ || error_ != 0) return false;
  // A literal marker at the end of a block is decoded with the next block.
  std::string rest = block_.substr(std::min(decoder_.Offset(), block_.size()));
  // Taken from the old decoder before the block changes, since the new one must go on with the
  // same counter. Its offset is 0 because the unread rest has moved to the front.
  const int counter = decoder_.Counter();
  block_.resize(rest.size() + kOutputBlockSize);
  std::copy(rest.begin(), rest.end(), block_.begin());
  // Reads in behind the rest: with one byte left over, the new data starts at index 1.
  const int64_t n = source_->Read(block_.data() + rest.size(), kOutputBlockSize);
  if (n < 0) error_ = source_->Error();
  // Cuts the block back to what was really read; a negative result counts as no bytes.
  block_.resize(rest.size() + static_cast<size_t>(std::max<int64_t>(n, 0)));
  decoder_ = SegmentDecoder(block_, 0, counter);
  // At the end of the input the result is false although the rest is still in the block.
  return n > 0;
}

// Passes over stored bytes without decoding them, so the counter does not change. With 100 bytes
// left in the block, a skip of 300 uses these up and takes the other 200 from the blocks that
// follow.
bool SegmentTextReader::Skip(size_t bytes) {
  while (bytes > 0) {
    const size_t here = block_.size() - std::min(decoder_.Offset(), block_.size());
    if (here >= bytes) {
      decoder_ = SegmentDecoder(block_, decoder_.Offset() + bytes, decoder_.Counter());
      return true;
    }
    bytes -= here;
    // Marks the block as used up. Otherwise Refill would carry the skipped bytes into the next
    // block and they would be counted twice.
    decoder_ = SegmentDecoder(block_, block_.size(), decoder_.Counter());
    if (!Refill()) return false;
  }
  return true;
}

RunResult LoadDocumentInputs(DocumentEngine& engine, const DocumentNames& names) {
  DocumentData& data = engine.data;
  if (Cancelled(engine)) return RunResult::kCancelled;
  int error = 0;
  const std::string stateName = QuestionStateFileName(names.documentFile);
  const std::string& documentName = names.documentFile;
  // An answer set whose saving was not finished is completed before either file is read, so that
  // state file and document belong together.
  if (!engine.files.FinishAnswerSet(documentName, error)) {
    return DataFilesFailure(engine, 1, documentName, error,
                            UnfinishedSaveText(documentName, error));
  }
  const std::optional<std::string> stateFile = engine.files.ReadFile(stateName, error);
  if (!stateFile) return DataFilesFailure(engine, 1, stateName, error);
  QuestionStateReader states(*stateFile);
  QuestionStateHeader header;
  if (!states.ReadHeader(header)) return DataFilesFailure(engine, 2, stateName, states.Error());
  // Counts beyond the tables' bounds would index past them.
  if (header.rowCount < 0 || header.rowCount > kConditionRows || header.wordCount < 0 ||
      header.wordCount > kMaxStateWords || header.answerCount < 0 ||
      header.answerCount > kMaxQuestions || header.answerCount > 8 * header.wordCount) {
    // The last test allows eight answers for a state word: 17 answers need three words, as two
    // give room for 16.
    return DataFilesFailure(engine, 2, stateName, 0, "Question counts out of range");
  }
  const std::optional<std::string> documentFile = engine.files.ReadFile(documentName, error);
  if (!documentFile) return DataFilesFailure(engine, 3, documentName, error);
  DocumentFileReader answers(*documentFile);
  // The files are read in sequence: the password stands before the answers, as the header does
  // before the state words.
  if (!answers.ReadPassword(names.passwordKey, data.password)) {
    return DataFilesFailure(engine, 4, documentName, answers.Error());
  }
  if (!states.ReadStateWords(header.wordCount, data.stateWords)) {
    return DataFilesFailure(engine, 5, stateName, states.Error());
  }
  data.rowCount = header.rowCount;
  data.wordCount = header.wordCount;
  data.answerCount = header.answerCount;
  data.segmentTextFile = header.segmentTextFile;
  data.segmentTableFile = header.segmentTableFile;
  if (Cancelled(engine)) return RunResult::kCancelled;
  // Answers are numbered from 1; index 0 is not filled here.
  for (int k = 1; k <= data.answerCount; ++k) {
    if (!answers.ReadAnswer(data.answers[static_cast<size_t>(k)])) {
      return DataFilesFailure(engine, 6, documentName, answers.Error());
    }
    if (Cancelled(engine)) return RunResult::kCancelled;
  }
  int stored = data.answerCount;
  // Counts the answers beyond the header's number, so that the check sees what the file really
  // holds: a header count of 10 and two more answers give 12. An unreadable one ends the count
  // without a failure.
  for (std::string extra; !answers.AtEnd() && answers.ReadAnswer(extra);) ++stored;
  if (const RunResult fits = CheckDocumentFitsKind(engine, header, stored, documentName);
      fits != RunResult::kDone) {
    return fits;
  }
  std::string failedFile;
  if (!ReadDataFiles(engine, error, &failedFile)) {
    return DataFilesFailure(engine, 7, failedFile, error);
  }
  return RunResult::kDone;
}

bool ReadDataFiles(DocumentEngine& engine, int& error, std::string* failedFile) {
  DocumentData& data = engine.data;
  const auto failed = [failedFile](const std::string& name) {
    if (failedFile != nullptr) *failedFile = name;
    return false;
  };
  // Both files are read or opened before the engine is changed, so a failure leaves its text and
  // table as they were. An empty failedFile pointer is allowed.
  std::unique_ptr<InputSource> text = engine.files.OpenFile(data.segmentTextFile, error);
  if (!text) return failed(data.segmentTextFile);
  std::optional<std::string> table = engine.files.ReadFile(data.segmentTableFile, error);
  if (!table) return failed(data.segmentTableFile);
  engine.segmentText.Open(std::move(text));
  engine.segmentTable = std::move(*table);
  engine.tableOffset = 0;
  // The table begins with the options. A missing one ends the loop, and the options from there on
  // keep the values they had.
  for (int& option : data.options) {
    int ignored = 0;
    const std::optional<int> value = ReadTableInt(engine, ignored);
    if (!value) break;
    option = *value;
  }
  // Tests one bit of the first option: 6 gives mode 1, 3 gives mode 0.
  data.layoutMode = (data.options[0] & 4) != 0 ? 1 : 0;
  data.pacingCount = data.options[2];
  error = 0;
  return true;
}

RunResult CreatePreparedTextFile(DocumentEngine& engine, std::string_view documentFile) {
  if (engine.hooks.hideCursor) engine.hooks.hideCursor();
  const std::string name = PreparedTextFileName(documentFile);
  const std::string stateFile = QuestionStateFileName(documentFile);
  // A document whose name already ends in the companion's letter would be replaced.
  const char* clash = nullptr;
  // Compared in upper case because DOS names do not tell cases apart. The test must come before
  // the file is created, which would already destroy the document or its state file.
  if (DosUpper(name) == DosUpper(documentFile)) {
    clash = "Its name is that of the document file";
  } else if (DosUpper(name) == DosUpper(stateFile)) {
    clash = "Its name is that of the document's state file";
  }
  if (clash != nullptr) return FailWith(engine, "Unable to open output file. ", 0, clash);
  int error = 0;
  std::unique_ptr<OutputSink> output = engine.files.CreateScratchFile(name, error);
  if (!output) return FailWith(engine, "Unable to open output file. ", error, {}, name);
  engine.output = std::move(output);
  // Noted after the creation has succeeded, so the name stands for a file that this run has made.
  engine.createdOutputFile = name;
  return RunResult::kDone;
}

RunResult LoadDocumentData(DocumentEngine& engine, const DocumentNames& names) {
  // The output file is created last, so a failed or cancelled loading does not leave one behind.
  const RunResult loaded = LoadDocumentInputs(engine, names);
  if (loaded != RunResult::kDone) return loaded;
  return CreatePreparedTextFile(engine, names.documentFile);
}

// Gives the number at the start of a field, rounded to a whole one. Text without digits gives 0,
// and a value beyond a thousand million either way gives nullopt.
std::optional<long> FieldNumber(std::string_view text) {
  std::string number;
  size_t i = ScanLeadingNumber(text, number);
  const bool digits = number.find_first_of("0123456789") != std::string::npos;
  if (!digits) return 0;
  // An exponent counts only when digits follow it.
  if (i + 1 < text.size() &&
      (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    size_t j = i + 1;
    // The exponent is rebuilt with "e" because from_chars does not know the letter D: "1D2" is
    // read as "1e2", which is 100. A bare "1E+" stays 1.
    std::string exponent = "e";
    if (text[j] == '-' || text[j] == '+') exponent += text[j++];
    const size_t first = j;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') exponent += text[j++];
    if (j > first) number += exponent;
  }
  double value = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  (void)end;
  // The limit also keeps the value within a long of 32 bits, so the conversion below cannot
  // overflow.
  if (ec != std::errc() || !std::isfinite(value) || std::fabs(value) > 1e9) return std::nullopt;
  // In the default rounding mode halves go to the even number: 2.5 gives 2 and 3.5 gives 4.
  return static_cast<long>(std::nearbyint(value));
}

// A stored date is "DATE", a length in two characters, that many characters and then the printed
// text. In "DATE 5ABCDEText" the length is 5, so the result is 6 + 5 = 11, where "Text" begins.
std::optional<size_t> StoredDatePrintedStart(std::string_view answer) {
  if (answer.size() < 6 || answer.substr(0, 4) != "DATE") return std::nullopt;
  const char tens = answer[4];
  const char units = answer[5];
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  size_t length = 0;
  // Lengths below 10 have a blank in front; a length of 0 or a leading zero is not taken as a
  // date.
  if (tens == ' ' && units >= '1' && units <= '9') {
    length = static_cast<size_t>(units - '0');
  } else if (tens >= '1' && tens <= '9' && digit(units)) {
    length = static_cast<size_t>((tens - '0') * 10 + (units - '0'));
  } else {
    return std::nullopt;
  }
  // A text shorter than its length says is treated as a plain answer, so the result does not point
  // past the end. It may be the end itself, with nothing to print.
  if (answer.size() < 6 + length) return std::nullopt;
  return 6 + length;
}

// Cuts the date prefix off the stored answer itself, so later readers get the printed text. The
// pointer leads into `data`; it is null for a number out of range, and 0 is in range.
const std::string* PreparedAnswer(DocumentData& data, long k) {
  if (k < 0 || k > kMaxQuestions) return nullptr;
  std::string& answer = data.answers[static_cast<size_t>(k)];
  if (const std::optional<size_t> start = StoredDatePrintedStart(answer)) answer.erase(0, *start);
  return &answer;
}

int SegmentReadError(const DocumentEngine& engine) {
  const int error = engine.segmentText.Error();
  // A read that stopped without an error of its own has reached the end of the text.
  return error != 0 ? error : errnum::kInputPastEnd;
}

RunResult ScanHeader(DocumentEngine& engine) {
  DocumentData& data = engine.data;
  // From the start of the segment text, as ReadDataFiles opened it.
  int error = 0;
  // A text that has been read from is opened again, since the byte count and the counter have to
  // be those from its start.
  if (!engine.segmentText.AtStart()) {
    std::unique_ptr<InputSource> text = engine.files.OpenFile(data.segmentTextFile, error);
    if (!text)
      return FailWith(engine, "Problem reading text segments. ", error, {}, data.segmentTextFile);
    engine.segmentText.Open(std::move(text));
  }
  data.headerByteCount = 0;
  bool inside = false;
  std::string collected;
  // Collects the text between the first two "~~" markers and drops what stands before them:
  // "~~Page [3]~~" gives "Page [3]".
  for (;;) {
    SegmentChar ch;
    if (!DecodeByte(engine, ch)) {
      return FailWith(engine, "Problem reading text segments. ", SegmentReadError(engine), {},
                      data.segmentTextFile);
    }
    // Counts stored bytes and not characters, as one character may take several and Skip works in
    // bytes.
    data.headerByteCount += static_cast<size_t>(ch.bytes);
    if (ch.c == '~') {
      SegmentChar next;
      if (!DecodeByte(engine, next)) {
        return FailWith(engine, "Problem reading segment marker. ", SegmentReadError(engine), {},
                        data.segmentTextFile);
      }
      data.headerByteCount += static_cast<size_t>(next.bytes);
      if (next.c == '~') {
        inside = !inside;
        // The closing marker has been counted by now, so the body starts right behind
        // headerByteCount.
        if (!inside) break;
      } else if (inside) {
        // A single "~" is ordinary text, so it is kept with the character read to look for the
        // second one.
        collected += '~';
        collected += static_cast<char>(next.c);
      }
    } else if (inside) {
      collected += static_cast<char>(ch.c);
    }
  }

  data.footerText.clear();
  bool inField = false;
  std::string field;
  // Builds the footer from the first line of the header, with answers in place of the numbers in
  // brackets: if answer 3 is "Smith", "Page [3]" becomes "Page Smith". A bracket that is not
  // closed drops the text behind it.
  for (const char c : collected) {
    if (c == '\r' || c == '\n') break;
    if (c == '[') {
      inField = true;
    } else if (inField && c == ']') {
      const std::optional<long> n = FieldNumber(field);
      // A number that cannot be used or has no answer puts nothing in the footer, and the scan
      // goes on.
      if (n) {
        if (const std::string* answer = PreparedAnswer(data, *n)) data.footerText += *answer;
      }
      field.clear();
      inField = false;
    } else if (inField) {
      field += c;
    } else {
      data.footerText += c;
    }
  }
  // The decoder's state behind the closing marker. RestartSegmentText needs it because Skip does
  // not decode the header again.
  data.savedCounter = engine.segmentText.Counter();

  // The segment count follows the options in the table, so this read relies on the position that
  // ReadDataFiles left.
  const std::optional<int> count = ReadTableInt(engine, error);
  if (!count) {
    return FailWith(engine, "Problem reading selection array. ", error, {}, data.segmentTableFile);
  }
  // Checked before the table is sized; rows and words were bounded at the loading, so the product
  // stays bounded too.
  if (*count < 0 || *count > kMaxSegments) {
    return FailWith(engine, "Problem reading selection array. ", 0, "Segment count out of range",
                    data.segmentTableFile);
  }
  data.segmentCount = *count;
  // With 10 segments, 4 rows and 2 words the table has 80 entries.
  const size_t words = static_cast<size_t>(data.segmentCount) * static_cast<size_t>(data.rowCount) *
                       static_cast<size_t>(data.wordCount);
  data.conditionTable.assign(words, 0);
  for (size_t i = 0; i < words; ++i) {
    const std::optional<int> word = ReadTableInt(engine, error);
    if (!word) {
      return FailWith(engine, "Problem reading segment array. ", error, {}, data.segmentTableFile);
    }
    // Keeps the low 16 bits, so a word stored as -1 becomes 65535.
    data.conditionTable[i] = static_cast<uint16_t>(*word);
  }
  // Set last, so that a table read in part does not count as loaded.
  data.loaded = true;
  return RunResult::kDone;
}

// Goes back to the first byte behind the header. ScanHeader must have run, since the counter and
// the byte count come from it.
RunResult RestartSegmentText(DocumentEngine& engine) {
  int error = 0;
  std::unique_ptr<InputSource> text = engine.files.OpenFile(engine.data.segmentTextFile, error);
  if (!text)
    return FailWith(engine, "Unable to open data file. ", error, {}, engine.data.segmentTextFile);
  // The saved counter is given at the opening, and the skip that follows leaves it unchanged for
  // the first character of the body.
  engine.segmentText.Open(std::move(text), engine.data.savedCounter);
  if (!engine.segmentText.Skip(engine.data.headerByteCount)) {
    return FailWith(engine, "Problem reading data file. ", SegmentReadError(engine), {},
                    engine.data.segmentTextFile);
  }
  return RunResult::kDone;
}

}  // namespace vd
