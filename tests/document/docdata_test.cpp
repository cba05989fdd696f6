/*
 * Loads small documents and checks what the loading steps put in the engine's data, or which
 * failure they report. Several tests spoil files after EngineRun has written them to memory and
 * before Load runs; Load calls LoadDocumentInputs and goes on to ScanHeader when that returned
 * kDone. LoadDocumentData also creates the output file, so the test of that step calls it
 * directly. The interrupted save works on a real folder, because it needs a rename that fails. The
 * last two tests check FieldNumber and StoredDatePrintedStart without an engine.
 */
#include "document/docdata.h"

#include <gtest/gtest.h>

#include "common/kindnames.h"
#include "document/layout.h"
#include "tests/document/fixture.h"
#include "tests/support/faulty_host_fs.h"
#include "tests/support/temp_dir.h"

namespace vd {
namespace {

using testing::DocumentBuilder;
using testing::EngineRun;
using testing::MemoryFiles;

// Three answers and one segment, with the builder's defaults for the rest. The default header
// "Last Will of [1]" takes in answer 1, so changing that answer also changes the footer text.
DocumentBuilder Smith() {
  DocumentBuilder doc;
  doc.answers = {"John Smith", "Y", "Springfield"};
  doc.segments = {{"Text.", {}}};
  return doc;
}

TEST(LoadDocumentData, ReadsTheAnswerSetAndTheDataFiles) {
  DocumentBuilder doc = Smith();
  doc.states = {1, 2, 0};
  EngineRun run(doc);
  ASSERT_EQ(run.loadResult, RunResult::kDone);
  const DocumentData& d = run.engine->data;
  EXPECT_EQ(d.rowCount, 6);
  EXPECT_EQ(d.wordCount, 1);
  EXPECT_EQ(d.answerCount, 3);
  EXPECT_EQ(d.password, "secret");
  EXPECT_EQ(d.answers[1], "John Smith");
  EXPECT_EQ(d.answers[3], "Springfield");
  // Answers are numbered from 1 to match the [n] fields, so entry 0 stays empty.
  EXPECT_EQ(d.answers[0], "");
  // Two bits hold one question's code, question 1 in the lowest. States 1, 2 and 0 give 1 + (2 <<
  // 2) + (0 << 4) = 9.
  EXPECT_EQ(d.stateWords, std::vector<uint16_t>{1 | (2 << 2)});
  EXPECT_EQ(d.layoutMode, 1);
  EXPECT_EQ(d.segmentCount, 1);
  EXPECT_EQ(d.footerText, "Last Will of John Smith");
  EXPECT_TRUE(d.loaded);
}

// A revision's save cut short between its two renames leaves the new state
// file beside the old document file; the document program finishes the save
// before it reads, so the answers and the states are the revision's.
TEST(LoadDocumentData, AnInterruptedSaveIsFinishedBeforeReading) {
  testing::TempDir tmp;
  tmp.MakeDir("DOCS");
  tmp.MakeDir("DATA");
  DocumentBuilder old = Smith();
  // WriteToDrive cuts the leading "C:\" from the names and turns backslashes into slashes, so the
  // files land in the DOCS and DATA folders made above.
  old.WriteToDrive(
      [&](const std::string& relative, const std::string& bytes) { tmp.Write(relative, bytes); });
  DocumentBuilder revised = Smith();
  revised.answers = {"Jane Doe", "N"};
  // The revision is built in memory just for its formatted bytes; the folder keeps the old pair
  // until the save below.
  MemoryFiles revisedFiles;
  revised.WriteTo(revisedFiles);
  testing::FaultyHostFileSystem dying;
  dying.Inject({testing::HostCall::kRename, 3, EIO, false, 10});
  Dos dyingDos(DriveMap::Default(tmp.path()), dying);
  const std::string stateName = QuestionStateFileName(revised.documentFile);
  // The order matters: with the state file first, a save stopped between the renames leaves a
  // state file counting two answers beside a document holding three.
  const Dos::FileWrite pair[] = {
      {stateName, revisedFiles.files[MemoryFiles::Key(stateName)]},
      {revised.documentFile, revisedFiles.files[MemoryFiles::Key(revised.documentFile)]}};
  // The save has to fail here, or the load below would find nothing to finish and prove nothing.
  ASSERT_FALSE(dyingDos.WriteFilesAtomic(pair));

  // A second Dos on the same folder without the injected error acts as the next program start: it
  // can learn of the broken save from the disk alone.
  Dos dos(DriveMap::Default(tmp.path()));
  DosFileAccess files(dos);
  DocumentEngine engine(files, {});
  ASSERT_EQ(LoadDocumentInputs(engine, {revised.documentFile, "KTR"}), RunResult::kDone);
  EXPECT_EQ(engine.data.answerCount, 2);
  EXPECT_EQ(engine.data.answers[1], "Jane Doe");

  // A journal that is no journal: nothing is read, and the box says why.
  tmp.Write("DOCS/.SMITH.WIL.VDJ", "damaged");
  std::vector<Failure> failures;
  EngineHooks hooks;
  hooks.report = [&](const Failure& f) { failures.push_back(f); };
  DocumentEngine refused(files, std::move(hooks));
  EXPECT_EQ(LoadDocumentInputs(refused, {revised.documentFile, "KTR"}), RunResult::kFailed);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].text, "Unable to access data files (#1). ");
  EXPECT_EQ(failures[0].reason,
            "C:\\DOCS\\SMITH.WIL: an interrupted save cannot be finished (Path/File access error)");
}

// Each case spoils one file of a valid document. The number tells the point of failure, not the
// file: the state file gives #1 when missing, #2 when its header is cut short or unacceptable,
// such as 7 rows instead of 6, and #5 when its state word is missing. The document gives #3 when
// missing, #4 when empty and #6 when its answers run out, here after one of three.
TEST(LoadDocumentData, EveryFailureHasItsOwnMessage) {
  const std::string stateFile = "C:\\DOCS\\SMITH.WI$";
  const std::string docFile = "C:\\DOCS\\SMITH.WIL";
  const struct Case {
    const char* text;
    std::function<void(MemoryFiles&)> spoil;
  } cases[] = {
      {"Unable to access data files (#1). ",
       [&](MemoryFiles& f) { f.files.erase(MemoryFiles::Key(stateFile)); }},
      {"Unable to access data files (#2). ", [&](MemoryFiles& f) { f.Put(stateFile, " 6 , 1"); }},
      {"Unable to access data files (#2). ",
       [&](MemoryFiles& f) { f.Put(stateFile, " 6 1 111 1 5\r\n\"A\",\"B\"\r\n 0"); }},
      {"Unable to access data files (#2). ",
       [&](MemoryFiles& f) { f.Put(stateFile, " 7 1 3 1 5\r\n\"A\",\"B\"\r\n 0"); }},
      {"Unable to access data files (#3). ",
       [&](MemoryFiles& f) { f.files.erase(MemoryFiles::Key(docFile)); }},
      {"Unable to access data files (#4). ", [&](MemoryFiles& f) { f.Put(docFile, ""); }},
      {"Unable to access data files (#5). ",
       [&](MemoryFiles& f) {
         // This header is complete and acceptable (6 rows, 1 word, 3 answers) and both file names
         // follow, so reading gets past #2 and fails where the state word should come.
         f.Put(stateFile, " 6 1 3 1 5\r\n\"C:\\DATA\\WILL.4\",\"C:\\DATA\\WILL.5\"\r\n");
       }},
      {"Unable to access data files (#6). ",
       [&](MemoryFiles& f) { f.Put(docFile, "\"wigvix\"\r\n\"Nsliq\"\r\n"); }},
      {"Unable to access data files (#7). ",
       [&](MemoryFiles& f) { f.files.erase(MemoryFiles::Key("C:\\DATA\\WILL.5")); }},
  };
  for (const Case& c : cases) {
    // Passing false writes the files but holds back the load, so the case can spoil them first.
    EngineRun run(Smith(), {}, false);
    c.spoil(run.files);
    run.Load(docFile);
    EXPECT_EQ(run.loadResult, RunResult::kFailed) << c.text;
    ASSERT_EQ(run.failures.size(), 1u) << c.text;
    EXPECT_EQ(run.failures[0].text, c.text);
    // The numbered text tells where loading stopped; the error number or the reason must tell why.
    EXPECT_TRUE(run.failures[0].error != 0 || !run.failures[0].reason.empty()) << c.text;
  }
}

// A document is printed only when it fits its kind, known from the names file
// beside the segment files or else from data file 2; a kind with neither is
// not checked.
TEST(LoadDocumentData, DocumentMustFitItsKind) {
  // The order follows the sample's answers: "John Smith" for client, "Y" for married,
  // "Springfield" for town.
  const std::vector<NamedQuestion> three = {{"client", 2}, {"married", 1}, {"town", 2}};
  const auto names = [](const std::vector<NamedQuestion>& questions) {
    KindNames kind;
    kind.MakeCurrent(questions);
    return FormatKindNames(kind);
  };
  const std::string refusal =
      "C:\\DOCS\\SMITH.WIL does not fit its kind's questions. Bring it up to date with: "
      "verdano-lib migrate C:\\DOCS\\SMITH.WIL";
  const struct Case {
    const char* what;
    std::function<void(MemoryFiles&)> change;
    std::string reason;  // empty: the document loads
  } cases[] = {
      {"names of its three questions",
       [&](MemoryFiles& f) { f.Put("C:\\DATA\\WILL.NAM", names(three)); }, ""},
      {"a moved question",
       [&](MemoryFiles& f) {
         // The names file lists the first two questions the other way round, while the state file
         // below gets the fingerprint of the unswapped list. The count is three on both sides, so
         // it is the order that no longer fits.
         f.Put("C:\\DATA\\WILL.NAM", names({three[1], three[0], three[2]}));
         std::string states = f.files[MemoryFiles::Key("C:\\DOCS\\SMITH.WI$")];
         // Offset 42 is where the fourth integer of the state file's first line starts, after
         // three fields of 14 characters.
         states.replace(42, 3, std::to_string(QuestionListFingerprint(three)) + " ");
         f.Put("C:\\DOCS\\SMITH.WI$", states);
       },
       refusal},
      {"a fourth question in data file 2",
       [](MemoryFiles& f) { f.Put("C:\\DATA\\WILL.2", "0 0 0 4"); }, refusal},
      {"three questions in data file 2",
       [](MemoryFiles& f) { f.Put("C:\\DATA\\WILL.2", "0 0 0 3"); }, ""},
      {"an answer more than the state file counts",
       [](MemoryFiles& f) {
         // Neither a names file nor data file 2 exists in this case; the document's four answers
         // conflict with the three its own state file counts.
         f.Put("C:\\DOCS\\SMITH.WIL",
               FormatDocumentFile({"secret", {"John Smith", "Y", "Springfield", "x"}}, "KTR"));
       },
       refusal},
      {"a damaged names file", [](MemoryFiles& f) { f.Put("C:\\DATA\\WILL.NAM", "x"); },
       "not a names file of this version"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EngineRun run(Smith(), {}, false);
    c.change(run.files);
    run.Load("C:\\DOCS\\SMITH.WIL");
    if (c.reason.empty()) {
      EXPECT_EQ(run.loadResult, RunResult::kDone);
      continue;
    }
    EXPECT_EQ(run.loadResult, RunResult::kFailed);
    ASSERT_EQ(run.failures.size(), 1u);
    EXPECT_EQ(run.failures[0].reason, c.reason);
  }
}

// A field whose number has no answer prints nothing: with no answers, "Footer [1]" becomes "Footer
// " and "a[1]b[0]c" becomes "abc".
TEST(LoadDocumentData, NoAnswersAndAnyUnusedIntegers) {
  DocumentBuilder doc;
  doc.header = "Footer [1]";
  doc.segments = {{"a[1]b[0]c", {}}};
  EngineRun run(doc);
  // The fourth and fifth integers are read and not used.
  run.files.Put("C:\\DOCS\\SMITH.WI$",
                " 6             0             0            -32768         99 \r\n"
                "\"C:\\DATA\\WILL.4\",\"C:\\DATA\\WILL.5\"\r\n");
  // With N = 0 nothing is read after the password line.
  run.files.Put("C:\\DOCS\\SMITH.WIL", "\"wigvix\"\r\n");
  // The constructor has already loaded the builder's files; this second load on the same engine
  // must replace that data with what the files hold now.
  run.Load("C:\\DOCS\\SMITH.WIL");
  ASSERT_EQ(run.loadResult, RunResult::kDone);
  EXPECT_EQ(run.engine->data.answerCount, 0);
  EXPECT_EQ(run.engine->data.footerText, "Footer ");
  ASSERT_EQ(run.Generate(PreviewLayout()), RunResult::kDone);
  // Index 3 is the first text line, after three top margin lines. A preview line is filled to 78
  // characters: 8 blanks, 3 letters, 67 blanks.
  EXPECT_EQ(run.Lines()[3], std::string(8, ' ') + "abc" + std::string(67, ' '));
}

TEST(LoadDocumentData, CancelWhileReadingAnswersReportsNothing) {
  int polls = 0;
  EngineHooks hooks;
  // True is returned on the third poll alone, so the loader must act on it at once; a later poll
  // would say to go on.
  hooks.loadingCancelled = [&polls] { return ++polls == 3; };
  EngineRun run(Smith(), hooks);
  EXPECT_EQ(run.loadResult, RunResult::kCancelled);
  EXPECT_TRUE(run.failures.empty());
}

TEST(CreatePreparedTextFile, NeverReplacesTheDocumentOrItsStateFile) {
  // The whole loading of such a document reads it and then refuses the output.
  for (const char* document : {"C:\\DOCS\\SMITH.TXT", "c:\\docs\\smith.wit", "SMITH.NOT"}) {
    DocumentBuilder doc = Smith();
    doc.documentFile = document;
    EngineRun run(doc, {}, false);
    const auto before = run.files.files;
    // EngineRun::Load stops after ScanHeader and would never reach the creation of the output.
    EXPECT_EQ(LoadDocumentData(*run.engine, {document, "KTR"}), RunResult::kFailed) << document;
    EXPECT_EQ(run.engine->data.answers[1], "John Smith");
    ASSERT_EQ(run.failures.size(), 1u);
    EXPECT_EQ(run.failures[0].text, "Unable to open output file. ");
    EXPECT_FALSE(run.failures[0].reason.empty());
    // CreateFile in MemoryFiles records its work in created and written, not in files, so
    // comparing files alone would miss a created output.
    EXPECT_TRUE(run.files.created.empty());
    EXPECT_EQ(run.files.files, before);
    EXPECT_TRUE(run.engine->createdOutputFile.empty());
  }

  int cursorHidden = 0;
  EngineHooks cursor;
  cursor.hideCursor = [&cursorHidden] { ++cursorHidden; };
  EngineRun run(Smith(), cursor);
  EXPECT_EQ(LoadDocumentData(*run.engine, {"C:\\DOCS\\SMITH.WIL", "KTR"}), RunResult::kDone);
  EXPECT_EQ(run.files.created, std::vector<std::string>{"C:\\DOCS\\SMITH.WIT"});
  EXPECT_EQ(run.engine->createdOutputFile, "C:\\DOCS\\SMITH.WIT");
  // The constructor's load and this full load both ran, yet the cursor was hidden once: that
  // belongs to the full load.
  EXPECT_EQ(cursorHidden, 1);
}

// The footer is the header's first line with its fields filled in; a leading backquote stays in
// the text. In the last case [0], [111] and [-4] match no answer and vanish, [ 2 ] gives "b"
// despite its blanks, and a single ~ is plain text, since a marker takes two.
TEST(ScanHeader, FooterFieldsBackquoteAndDates) {
  const struct Case {
    const char* header;
    std::vector<std::string> answers;
    const char* footer;
  } cases[] = {
      {"[3] of [1]\r\nrest of the block", {"John", "Y", "Will"}, "Will of John"},
      {"`no footer", {}, "`no footer"},
      {"Signed [1]", {"DATE 77-18-84July 18, 1984"}, "Signed July 18, 1984"},
      // Only the stored date form is cut: a text answer starting with DATE is kept.
      {"[1]", {"DATE OF BIRTH"}, "DATE OF BIRTH"},
      {"[1][2]", {"DATE12", "DATE  7-18-84x"}, "DATE12DATE  7-18-84x"},
      {"[0][111][-4][ 2 ]~a", {"a", "b"}, "b~a"},
  };
  for (const Case& c : cases) {
    DocumentBuilder doc;
    doc.header = c.header;
    doc.answers = c.answers;
    doc.segments = {{"x", {}}};
    EngineRun run(doc);
    ASSERT_EQ(run.loadResult, RunResult::kDone) << c.header;
    EXPECT_EQ(run.engine->data.footerText, c.footer) << c.header;
  }
}

TEST(ScanHeader, LiteralBytesInTheHeaderAreCountedForEveryCopy) {
  DocumentBuilder doc = Smith();
  doc.header = std::string("Footer\x01\x02 [1]");
  doc.segments = {{"Alpha beta.", {}}};
  EngineRun run(doc);
  ASSERT_EQ(run.loadResult, RunResult::kDone);
  // The count is in bytes as stored in the file, both "~~" markers included, so the expected size
  // is taken from the encoded text and not from the plain header.
  EXPECT_EQ(run.engine->data.headerByteCount,
            EncodeSegmentText("~~" + doc.header + "\r\n~~").size());
  LayoutSettings two = PreviewLayout();
  two.copies = 2;
  ASSERT_EQ(run.Generate(two), RunResult::kDone);
  const auto lines = run.Lines();
  // Two copies of one 66-line page; index 66 + 3 is the second copy's first text line.
  ASSERT_EQ(lines.size(), 132u);
  EXPECT_EQ(lines[3], lines[66 + 3]);
  EXPECT_EQ(lines[3].substr(0, 19), "        Alpha beta.");
}

// The segment table fails in two stages. A missing count, or a count of 111, is a selection array
// problem; with a count of 1 accepted, one segment needs 6 rows of 1 word, and the two values
// given leave the segment array short.
TEST(ScanHeader, Failures) {
  const struct Case {
    const char* text;
    std::function<void(MemoryFiles&)> spoil;
  } cases[] = {
      {"Problem reading text segments. ",
       [](MemoryFiles& f) {
         f.Put("C:\\DATA\\WILL.4", EncodeSegmentText("~~header without its end"));
       }},
      {"Problem reading segment marker. ",
       [](MemoryFiles& f) { f.Put("C:\\DATA\\WILL.4", EncodeSegmentText("~~header~")); }},
      {"Problem reading selection array. ",
       [](MemoryFiles& f) { f.Put("C:\\DATA\\WILL.5", "4,0,0,0,0,0\r\n"); }},
      {"Problem reading selection array. ",
       [](MemoryFiles& f) { f.Put("C:\\DATA\\WILL.5", "4,0,0,0,0,0\r\n111"); }},
      {"Problem reading segment array. ",
       [](MemoryFiles& f) { f.Put("C:\\DATA\\WILL.5", "4,0,0,0,0,0\r\n1 -1 -1"); }},
  };
  for (const Case& c : cases) {
    const DocumentBuilder doc = Smith();
    EngineRun run(doc, {}, false);
    c.spoil(run.files);
    // Damage to the segment files passes this step unnoticed, so the failure must come from
    // ScanHeader. EngineRun::Load would merge both results into one.
    ASSERT_EQ(LoadDocumentInputs(*run.engine, {doc.documentFile, "KTR"}), RunResult::kDone)
        << c.text;
    EXPECT_EQ(ScanHeader(*run.engine), RunResult::kFailed) << c.text;
    ASSERT_EQ(run.failures.size(), 1u) << c.text;
    EXPECT_EQ(run.failures[0].text, c.text);
    EXPECT_FALSE(run.engine->data.loaded);
  }
}

// Reading stops at the first character that cannot continue the number, and text without a number
// gives 0. Halves round to the even neighbour: 3.5 gives 4, 2.5 gives 2. An exponent counts when
// it has digits, so "1e2" is 100 and "1e" is 1. A value too large for the result, such as 1e99,
// gives no value instead of 0.
TEST(FieldNumber, ReadsLikeANumberPrefix) {
  const struct {
    const char* text;
    std::optional<long> value;
  } cases[] = {{"12]", 12},
               {"  7 ]", 7},
               {"3.5]", 4},
               {"2.5]", 2},
               {"abc]", 0},
               {"]", 0},
               {"", 0},
               {"-1]", -1},
               {"1e2]", 100},
               {"1e]", 1},
               {"1e99]", std::nullopt},
               {"+4x", 4}};
  for (const auto& c : cases) EXPECT_EQ(FieldNumber(c.text), c.value) << c.text;
}

// A stored date is "DATE" in capitals, a length in two characters, that many characters, then the
// printed form. " 7" puts the start at 4 + 2 + 7 = 13. "DATE 3abc" gives 9, the end of the string,
// so an empty printed form is allowed. A length padded with a zero, as in "07", is not accepted.
TEST(StoredDate, OnlyTheStoredFormIsRecognised) {
  const struct {
    const char* answer;
    std::optional<size_t> start;
  } cases[] = {{"DATE 77-18-84July 18, 1984", 13},
               {"DATE107-18-1984July 18, 1984", 16},
               {"DATE 3abc", 9},
               {"DATE OF BIRTH", std::nullopt},
               {"DATE 9abc", std::nullopt},  // shorter than its length field says
               {"DATE07-18-84x", std::nullopt},
               {"DATE", std::nullopt},
               {"date 77-18-84July", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(StoredDatePrintedStart(c.answer), c.start) << c.answer;
}

}  // namespace
}  // namespace vd
