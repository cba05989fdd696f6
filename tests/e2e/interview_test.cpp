// The interview program end to end: started from the main program's
// new-document dialog, a small kind of document asked, the answers saved and
// the document program started; a revise run offers the stored answers again.
// A second kind asks one question of every type.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "common/answerset.h"
#include "platform/input_event.h"
#include "tests/e2e/interview_files.h"
#include "tests/e2e/office.h"
#include "tests/e2e/pty_session.h"

namespace vd::e2e {
namespace {

// Seven questions, one word per condition row:
// 1 yes/no; 2 text, asked when 1 is Yes; 3 number greater than 100; 4 a
// statement asked only when 1 is No; 5 a date, asked by its second row (1 Yes
// and 3 Yes); 6 a notice naming answers 2 and 3; 7 the closing statement.
void WriteTenancyKind(const ScratchDir& dir) {
  dir.Write("DATA/TEST.1",
            Lines({"Is there a tenant?", "What is the tenant's name?", "What is the monthly rent?",
                   "No tenant: the lease is void.", "When does the lease start?",
                   "Tenant [2] pays [3] a month.", "Save the lease now."}));
  dir.Write("DATA/TEST.2", Lines({" 0 , 9 , 0 , 7 ", " 0 , 0 , 0 , 0 , 0 , 0 ",
                                  " 1 , 0 , 0 , 0 , 0 , 0 ", " 15 , 0 , 0 , 0 , 0 , 0 ",
                                  " 62 , 0 , 0 , 0 , 0 , 0 ", " 254 , 221 , 0 , 0 , 0 , 0 ",
                                  " 1023 , 0 , 0 , 0 , 0 , 0 ", " 4095 , 0 , 0 , 0 , 0 , 0 "}));
  dir.Write("DATA/TEST.3", Lines({"\"1\",\"0\"", "\"2\",\"0\"", "\"5\",\"100\"", "\"10\",\"0\"",
                                  "\"12\",\"0\"", "\"0\",\"0\"", "\"11\",\"0\""}));
  const HelpFilePair help = HelpFiles({"Anyone who pays rent.\r\nA lodger counts.", "As signed.",
                                       "In whole pounds.", "-", "The first day.", "-", "-"});
  const HelpFilePair hints = HelpFiles(
      {"Yes or no.", "Full name.", "Digits only.", "-", "mm-dd-yy", "Check these.", "Last step."});
  dir.Write("TEST.HLP", help.text);
  dir.Write("TEST.HLX", help.index);
  dir.Write("TEST.HNT", hints.text);
  dir.Write("TEST.HNX", hints.index);
}

// The pair saved for answers Y, Ann Lee, 1,250 and 7-18-84 with question 4
// skipped, under the password A: the password line scrambled with KTR (every
// character up 4), the answers with A (up 1).
const std::string kQuestionStateFile = " 6 " + std::string(11, ' ') + " 1 " + std::string(11, ' ') +
                                       " 7 " + std::string(11, ' ') + " 1 " + std::string(11, ' ') +
                                       " 9 \r\n\"C:\\DATA\\TEST.4\",\"C:\\DATA\\TEST.5\"\r\n 5397 ";
std::string DocumentFile(const std::string& scrambledName) {
  return Lines({"\"E\"", "\"Z\"", "\"" + scrambledName + "\"", "\"2-361\"", "\"\"",
                "\"EBUF 88.29.95Kvmz 29- 2:95\"", "\"\"", "\"\""});
}

class InterviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteInstalledConfig(dir, "C:\\DATA\\");
    std::vector<std::string> category{"Leases"};
    for (int i = 1; i <= 15; ++i) category.push_back("Leases " + std::to_string(i));
    dir.Write("GROUP0.MNU", Lines(category));
    std::vector<std::string> entry{"Tenancy"};
    for (int i = 1; i <= 14; ++i) entry.push_back("Tenancy " + std::to_string(i));
    entry.insert(entry.end(), {"  TEST.  ", " *.TST ", ""});
    dir.Write("GROUP1.MNU", Lines(entry));
    WriteTenancyKind(dir);
  }

  // The first category and document, then the mode `downs` below "Create".
  void ChooseMode(int downs) {
    ASSERT_TRUE(session.Start(VerdanoPath(), dir.path()));
    ASSERT_TRUE(session.WaitForText(7, 4, "Leases"));
    session.SendKey(key::kEnter);
    ASSERT_TRUE(session.WaitForText(8, 43, "Tenancy 1"));
    session.SendKey(key::kEnter);
    for (int i = 0; i < downs; ++i) session.SendKey(key::kDown);
    ASSERT_TRUE(session.WaitForTextCp437(11 + downs, 24, "(\x07)"));
    session.SendKey(key::kEnter);
  }

  // "Create" for the document SMITH with `password` typed twice.
  void NewDocument(const std::string& password) {
    ChooseMode(0);
    EnterNewDocument(session, "smith", password);
  }

  // Keys are sent only once the question is on the screen: showing a question
  // drops keys typed ahead.
  void AtQuestion(const std::string& text) {
    ASSERT_TRUE(session.WaitFor(
        [&] {
          return session.Text(4, 4, static_cast<int>(text.size())) == text &&
                 session.Text(25, 73, 7) == "F1=Help";
        },
        text));
  }
  void Problem(const std::string& message) {
    ASSERT_TRUE(session.WaitFor(
        [&] {
          return session.Text(10, 35, 11) == "* PROBLEM *" &&
                 session.Text(11, 1, 80).find(message) != std::string::npos;
        },
        message));
    session.SendKey(key::kEnter);
    ASSERT_TRUE(session.WaitForText(10, 35, "           "));
  }
  void Type(const std::string& text) {
    session.SendText(text);
    ASSERT_TRUE(session.WaitForText(15, 4, text));
  }
  void ExpectDocumentProgram() {
    ASSERT_TRUE(session.WaitFor(
        [&] {
          const std::string screen = session.ScreenDump();
          return screen.find("Esc=Cancel and Return to Menu") != std::string::npos ||
                 screen.find("Unable to") != std::string::npos;
        },
        "the document program"))
        << session.ScreenDump();
  }

  ScratchDir dir;
  PtySession session;
};

TEST_F(InterviewTest, ANewDocumentIsInterviewedSavedAndHandedToTheDocumentProgram) {
  NewDocument("a");

  // 1: the title above, the hint beside; F1 on the button row opens the help.
  AtQuestion("Is there a tenant?");
  EXPECT_EQ(session.Text(1, 37, 7), "Tenancy");
  EXPECT_EQ(session.Text(4, 52, 10), "Yes or no.");
  EXPECT_EQ(session.Text(25, 1, 19), " Esc=Return to Menu");
  session.SendKey(key::kF1);
  ASSERT_TRUE(session.WaitForText(7, 7, "Anyone who pays rent."));
  EXPECT_EQ(session.Text(8, 7, 16), "A lodger counts.");
  session.SendKey(key::kEsc);
  ASSERT_TRUE(session.WaitForText(7, 4, "          "));
  session.SendKey(key::kEnter);  // YES

  // 2: text, with F1 inside the editor.
  AtQuestion("What is the tenant's name?");
  EXPECT_EQ(session.Text(25, 1, 19), " Esc=Prior Question");
  Type("Ann Lee");
  session.SendKey(key::kF1);
  ASSERT_TRUE(session.WaitForText(7, 7, "As signed."));
  session.SendKey(key::kEnter);
  ASSERT_TRUE(session.WaitForText(7, 7, "          "));
  session.SendKey(key::kEnter);  // Next

  // 3: two numbers refused, then one above 100.
  AtQuestion("What is the monthly rent?");
  Type("1,23");
  session.SendKey(key::kEnter);
  Problem("Comma in wrong position");
  Type("12.5.1");
  session.SendKey(key::kEnter);
  Problem("More than one decimal point not allowed");
  Type("1,250");
  session.SendKey(key::kEnter);

  // 5 (4 skipped), asked by its second row: a refused date, then Prior across 4.
  AtQuestion("When does the lease start?");
  Type("13-1-84");
  session.SendKey(key::kEnter);
  Problem("Invalid Date. Proper format is mm-dd-yyyy. ");
  session.SendKey(key::kEsc);
  AtQuestion("What is the monthly rent?");
  ASSERT_TRUE(session.WaitForText(15, 4, "1,250"));
  session.SendKey(key::kEnter);
  AtQuestion("When does the lease start?");
  Type("7-18-84");
  session.SendKey(key::kEnter);

  // 6: the notice with answers filled in; 7 saves.
  AtQuestion("Tenant Ann Lee pays 1,250 a month.");
  session.SendKey(key::kEnter);
  AtQuestion("Save the lease now.");
  session.SendKey(key::kEnter);
  ExpectDocumentProgram();

  EXPECT_EQ(dir.Read("SMITH.TS$"), kQuestionStateFile);
  EXPECT_EQ(dir.Read("SMITH.TST"), DocumentFile("Boo Mff"));
}

// Typographic marks pasted from another program arrive as their plain forms and
// accented letters as they are; a character the screen cannot hold is named on
// row 24 once, the bell rung for each, and the note is gone after Next.
TEST_F(InterviewTest, TypedMarksArePlainAndAnUnheldCharacterIsNamed) {
  NewDocument("");
  AtQuestion("Is there a tenant?");
  session.SendKey(key::kEnter);
  AtQuestion("What is the tenant's name?");
  const size_t from = session.BytesReceived();
  session.SendBytes(
      "Ann O\xe2\x80\x99"
      "Brien \xe2\x80\x9cNan\xe2\x80\x9d\xc2\xa0\xe2\x80\x94 "
      "Mu\xc3\xb1oz\xe2\x80\xa6\xe2\x82\xac\xe2\x82\xac!");
  ASSERT_TRUE(session.WaitForTextCp437(15, 4, "Ann O'Brien \"Nan\" - Mu\xA4oz...!"));
  ASSERT_TRUE(session.WaitForText(
      24, 1, " The character U+20AC cannot be shown or printed and was left out."));
  const std::string output = session.OutputSince(from);
  EXPECT_EQ(std::count(output.begin(), output.end(), '\a'), 2);
  session.SendKey(key::kEnter);
  AtQuestion("What is the monthly rent?");
  EXPECT_EQ(session.Text(24, 1, 80).find("U+20AC"), std::string::npos);
}

// Every button answered by a click as the terminal reports it: YES, Help and
// its OK, Next, Prior twice back to question 1, then Prior and YES in the exit
// warning leave for the main program with nothing saved.
TEST_F(InterviewTest, ClickedButtonsAnswerGoBackAndLeaveWithoutSaving) {
  NewDocument("");

  AtQuestion("Is there a tenant?");
  session.Click(15, 6);  // YES
  AtQuestion("What is the tenant's name?");
  Type("Ann");
  session.Click(22, 36);  // Help: one line, so OK stands on row 9
  ASSERT_TRUE(session.WaitForText(7, 7, "As signed."));
  ASSERT_TRUE(session.WaitForText(9, 36, "<  OK  >"));
  session.Click(9, 40);
  ASSERT_TRUE(session.WaitForText(7, 7, "          "));
  session.Click(22, 24);  // Next
  AtQuestion("What is the monthly rent?");
  session.Click(22, 12);  // Prior
  AtQuestion("What is the tenant's name?");
  ASSERT_TRUE(session.WaitForText(15, 4, "Ann"));
  session.Click(22, 8);  // Prior
  AtQuestion("Is there a tenant?");
  session.Click(15, 30);  // Prior: the exit warning
  ASSERT_TRUE(session.WaitForText(9, 37, "WARNING!"));
  session.Click(15, 33);  // YES
  ASSERT_TRUE(session.WaitForText(7, 4, "Leases")) << session.ScreenDump();
  EXPECT_EQ(dir.Read("SMITH.TST"), "");
  EXPECT_EQ(dir.Read("SMITH.TS$"), "");
}

// Ctrl-C as the terminal sends it (byte 3) opens the exit warning with the
// bell; NO gives the entry back as it stood, the row's selection and the typed
// text kept. Prior on question 1 opens the warning without the bell, and YES
// there leaves for the main program with nothing saved.
TEST_F(InterviewTest, CtrlCOpensTheExitWarningAndNoReturnsToTheSameEntry) {
  NewDocument("");
  const auto cursorAt = [&](int row, int col) {
    return session.WaitFor([&] { return session.CursorRow() == row && session.CursorCol() == col; },
                           "the cursor at " + std::to_string(row) + "," + std::to_string(col));
  };
  const auto warning = [&](std::string_view key, bool bell) {
    const size_t from = session.BytesReceived();
    session.SendBytes(key);
    ASSERT_TRUE(session.WaitForText(9, 37, "WARNING!"));
    ASSERT_TRUE(cursorAt(15, 45));  // NO selected
    EXPECT_EQ(session.OutputSince(from).find('\a') != std::string::npos, bell);
    EXPECT_EQ(session.Text(25, 73, 7), bell ? "       " : "F1=Help");
  };
  const auto closed = [&] {
    ASSERT_TRUE(session.WaitFor([&] { return session.Text(9, 37, 8) != "WARNING!"; }, "closed"));
    EXPECT_EQ(session.Text(25, 73, 7), "F1=Help");
  };

  // 1: NO selected, Ctrl-C, NO: the row comes back with NO, and Enter answers No.
  AtQuestion("Is there a tenant?");
  session.SendKey(key::kTab);
  ASSERT_TRUE(cursorAt(15, 17));
  warning("\x03", true);
  session.SendKey(key::kEnter);
  closed();
  ASSERT_TRUE(cursorAt(15, 17));
  session.SendKey(key::kEnter);

  // 3 (2 skipped): typed text and the cursor after it stay through the warning.
  AtQuestion("What is the monthly rent?");
  Type("250");
  warning("\x03", true);
  session.SendText("n");
  session.SendKey(key::kEnter);
  closed();
  ASSERT_TRUE(cursorAt(15, 7));
  EXPECT_EQ(session.Text(15, 4, 4), "250 ");
  session.SendKey(key::kEnter);

  // 4, asked because 1 is No; Esc in the warning is NO; then Prior back to 1.
  AtQuestion("No tenant: the lease is void.");
  warning("\x03", true);
  session.SendKey(key::kEsc);
  closed();
  ASSERT_TRUE(cursorAt(15, 11));  // OK
  session.SendKey(key::kEsc);
  AtQuestion("What is the monthly rent?");
  ASSERT_TRUE(session.WaitForText(15, 4, "250"));
  session.SendKey(key::kEsc);
  AtQuestion("Is there a tenant?");
  ASSERT_TRUE(cursorAt(15, 17));  // NO, as answered
  warning("\x1b", false);
  session.SendText("y");
  ASSERT_TRUE(cursorAt(15, 32));
  session.SendKey(key::kEnter);
  ASSERT_TRUE(session.WaitForText(7, 4, "Leases")) << session.ScreenDump();
  EXPECT_EQ(dir.Read("SMITH.TST"), "");
  EXPECT_EQ(dir.Read("SMITH.TS$"), "");
}

TEST_F(InterviewTest, ARevisedDocumentOffersItsAnswersAndSavesTheChangedOne) {
  dir.Write("SMITH.TS$", kQuestionStateFile);
  dir.Write("SMITH.TST", DocumentFile("Boo Mff"));
  ChooseMode(1);
  ASSERT_TRUE(session.WaitForText(5, 4, "SMITH"));
  session.SendKey(key::kEnter);
  ASSERT_TRUE(session.WaitForText(22, 30, "* Enter password *"));
  session.SendText("a");
  session.SendKey(key::kEnter);

  AtQuestion("Is there a tenant?");
  session.SendKey(key::kEnter);  // YES, as stored
  AtQuestion("What is the tenant's name?");
  ASSERT_TRUE(session.WaitForText(15, 4, "Ann Lee"));
  session.SendText("Bob");  // typing overwrites
  ASSERT_TRUE(session.WaitForText(15, 4, "Bob Lee"));
  session.SendKey(key::kEnter);
  AtQuestion("What is the monthly rent?");
  ASSERT_TRUE(session.WaitForText(15, 4, "1,250"));
  session.SendKey(key::kEnter);
  AtQuestion("When does the lease start?");
  ASSERT_TRUE(session.WaitForText(15, 4, "7-18-84"));
  session.SendKey(key::kEnter);
  AtQuestion("Tenant Bob Lee pays 1,250 a month.");
  session.SendKey(key::kEnter);
  AtQuestion("Save the lease now.");
  session.SendKey(key::kEnter);
  ExpectDocumentProgram();

  EXPECT_EQ(dir.Read("SMITH.TS$"), kQuestionStateFile);
  EXPECT_EQ(dir.Read("SMITH.TST"), DocumentFile("Cpc Mff"));
}

// A new document under the name of an existing one, once the overwrite warning
// is answered OK, starts with no answers and is saved under its own password:
// nothing of the file it replaces is offered or kept.
TEST_F(InterviewTest, ANewDocumentOverAnExistingOneStartsEmptyUnderItsOwnPassword) {
  dir.Write("SMITH.TS$", kQuestionStateFile);
  dir.Write("SMITH.TST", DocumentFile("Boo Mff"));
  ChooseMode(0);
  EnterNewDocumentName(session, "smith");
  ASSERT_TRUE(session.WaitForText(12, 20, "A file by that name already exists."));
  session.SendKey(key::kLeft);  // OK
  session.SendKey(key::kEnter);
  TypeNewDocumentPassword(session, "b");
  session.SendKey(key::kEnter);

  AtQuestion("Is there a tenant?");
  session.SendKey(key::kEnter);  // YES
  AtQuestion("What is the tenant's name?");
  EXPECT_EQ(session.Text(15, 4, 7), "       ");
  Type("Bob");
  session.SendKey(key::kEnter);
  AtQuestion("What is the monthly rent?");
  EXPECT_EQ(session.Text(15, 4, 5), "     ");
  Type("1,250");
  session.SendKey(key::kEnter);
  AtQuestion("When does the lease start?");
  Type("7-18-84");
  session.SendKey(key::kEnter);
  AtQuestion("Tenant Bob pays 1,250 a month.");
  session.SendKey(key::kEnter);
  AtQuestion("Save the lease now.");
  session.SendKey(key::kEnter);
  ExpectDocumentProgram();

  vd::DocumentFile saved;
  int error = 0;
  ASSERT_TRUE(ParseDocumentFile(dir.Read("SMITH.TST"), "KTR", saved, error)) << error;
  EXPECT_EQ(saved.password, "B");
  ASSERT_EQ(saved.answers.size(), 7u);
  EXPECT_EQ(saved.answers[1], "Bob");
}

// A second kind with one question of every type, each asked by a single row.
// Question 1, of a code no type uses, is a yes/no question in the tall window
// (the short one is kept for the listed codes) asking whether to leave: Yes
// leads to the type 14 statement, No to all the others.
enum class Row { kYesNo, kOk, kEntry };
struct TypedQuestion {
  const char* type;
  const char* compare;
  const char* text;
  int onFirst;  // what the row requires of question 1
  Row row;
  bool tall;            // the tall answer window
  const char* refused;  // typed first, with the PROBLEM message below
  const char* problem;
  const char* entry;   // typed, or the letter chosen on a button row
  const char* stored;  // the answer as saved, before scrambling
};
const TypedQuestion kEveryType[] = {
    {"99", "0", "Leave without a document?", 0, Row::kYesNo, true, nullptr, nullptr, "n", "N"},
    {"14", "0", "Leaving: nothing is kept.", 1, Row::kOk, false, nullptr, nullptr, "", ""},
    {"1", "0", "Is it signed?", 2, Row::kYesNo, false, nullptr, nullptr, "y", "Y"},
    {"2", "0", "Who signs it?", 2, Row::kEntry, true, nullptr, nullptr, "Ann \"Nan\" Lee",
     "Ann 'Nan' Lee"},
    {"4", "0", "Who witnesses it?", 2, Row::kEntry, true, nullptr, nullptr, "Bob", "Bob"},
    {"6", "0", "Which town?", 2, Row::kEntry, true, nullptr, nullptr, "Leeds", "Leeds"},
    {"8", "0", "Where is it delivered?", 2, Row::kEntry, true, nullptr, nullptr,
     "Deliver to the rear door of the warehouse on Mill Lane",
     "Deliver to the rear door of the warehouse \ron Mill Lane"},
    {"5", "100", "How many copies (over 100)?", 2, Row::kEntry, true, "-",
     "You must enter numbers only", "-5", "-5"},
    {"9", "0", "Which court?", 2, Row::kEntry, true, nullptr, nullptr, "High", "High"},
    {"3", "1000", "What is the fee (1000)?", 2, Row::kEntry, true, ",123",
     "Comma in wrong position", "1,000", "1,000"},
    {"7", "10", "How many days (under 10)?", 2, Row::kEntry, true, "1000000000",
     "Magnitude of number too large", "50", "50"},
    {"13", "0", "What is the deposit?", 2, Row::kEntry, true, "1.2.3",
     "More than one decimal point not allowed", "12.5", "12.5"},
    {"12", "0", "When is it signed?", 2, Row::kEntry, true, "2-29-85",
     "Invalid Date. Proper format is mm-dd-yyyy. ", "2-29-24", "DATE 72-29-24February 29, 2024"},
    {"0", "0", "Read it through first.", 2, Row::kOk, true, nullptr, nullptr, "", ""},
    {"10", "0", "It is complete.", 2, Row::kOk, false, nullptr, nullptr, "", ""},
    {"11", "0", "Save it now.", 2, Row::kOk, false, nullptr, nullptr, "", ""},
};

void WriteEveryTypeKind(const ScratchDir& dir) {
  const int count = static_cast<int>(std::size(kEveryType));
  const int words = (count + 7) / 8;
  std::vector<std::string> texts, conditions{" 0 , 9 , 0 , " + std::to_string(count) + " "}, types,
      hints;
  for (int i = 1; i <= count; ++i) {
    const TypedQuestion& q = kEveryType[i - 1];
    texts.push_back(q.text);
    std::vector<unsigned> row(static_cast<size_t>(words), 0);
    for (int a = 1; a < i; ++a) {
      row[static_cast<size_t>((a - 1) / 8)] |= (a == 1 ? static_cast<unsigned>(q.onFirst) : 3u)
                                               << (2 * ((a - 1) % 8));
    }
    for (int j = 1; j <= 6; ++j) {
      std::string line;
      for (const unsigned word : row) {
        line += (line.empty() ? " " : " , ") + std::to_string(j == 1 ? word : 0);
      }
      conditions.push_back(line + " ");
    }
    types.push_back("\"" + std::string(q.type) + "\",\"" + q.compare + "\"");
    hints.push_back("Code " + std::string(q.type) + ".");
  }
  dir.Write("DATA/TEST.1", Lines(texts));
  dir.Write("DATA/TEST.2", Lines(conditions));
  dir.Write("DATA/TEST.3", Lines(types));
  const HelpFilePair help = HelpFiles(std::vector<std::string>(texts.size(), "-"));
  const HelpFilePair hint = HelpFiles(hints);
  dir.Write("TEST.HLP", help.text);
  dir.Write("TEST.HLX", help.index);
  dir.Write("TEST.HNT", hint.text);
  dir.Write("TEST.HNX", hint.index);
}

class InterviewTypesTest : public InterviewTest {
 protected:
  void SetUp() override {
    InterviewTest::SetUp();
    WriteEveryTypeKind(dir);
  }

  // The question on screen with the hint, button row and answer window of its type.
  void Shown(const TypedQuestion& q, int number) {
    AtQuestion(q.text);
    const auto [row, col, buttons] =
        q.row == Row::kYesNo ? std::tuple(15, 4, "< YES >    < NO >    < Prior >    < Help >")
        : q.row == Row::kOk  ? std::tuple(15, 8, "<  OK  >    < Prior >    < Help >")
                             : std::tuple(22, 8, "< Prior >    < Next >    < Help >");
    ASSERT_TRUE(session.WaitForText(row, col, buttons)) << "question " << number;
    const std::string hint = "Code " + std::string(q.type) + ".";
    EXPECT_EQ(session.Text(4, 52, static_cast<int>(hint.size())), hint) << "question " << number;
    EXPECT_EQ(session.TextCp437(21, 2, 1), q.tall ? "\xC3" : "\xB0") << "question " << number;
  }

  // One refused entry where the type checks, then the answer.
  void Answer(const TypedQuestion& q) {
    if (q.row != Row::kEntry) {
      session.SendText(q.entry);
      session.SendKey(key::kEnter);
      return;
    }
    if (q.refused != nullptr) {
      Type(q.refused);
      session.SendKey(key::kEnter);
      Problem(q.problem);
    }
    const std::string entry = q.entry;
    // A longer answer wraps at the last blank within 42 columns onto row 16.
    const size_t wrap = entry.size() > 42 ? entry.rfind(' ', 42) : std::string::npos;
    if (wrap == std::string::npos) {
      Type(entry);
    } else {
      session.SendText(entry);
      ASSERT_TRUE(session.WaitForText(16, 4, entry.substr(wrap + 1)));
    }
    session.SendKey(key::kEnter);
  }

  // Any file of the document, its temporary files included.
  bool AnythingSaved() const {
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      if (entry.path().filename().string().starts_with("SMITH")) return true;
    }
    return false;
  }
};

// With the password A every character above 34 is stored one code up.
std::string ScrambledWithA(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) > 34) ++c;
  }
  return text;
}

TEST_F(InterviewTypesTest, EveryQuestionTypeIsAskedCheckedAndSaved) {
  NewDocument("a");
  for (int i = 1; i <= static_cast<int>(std::size(kEveryType)); ++i) {
    if (i == 2) continue;  // the type 14 statement: asked only on leaving
    Shown(kEveryType[i - 1], i);
    Answer(kEveryType[i - 1]);
  }
  ExpectDocumentProgram();

  // States, two bits a question: word 1 holds 1 No, 2 not asked, 3-7 yes and
  // 8 (-5, not over 100) no, bit 15 making it negative; word 2 holds 11 (50,
  // not under 10) no and the rest yes.
  EXPECT_EQ(dir.Read("SMITH.TS$"), " 6 " + std::string(11, ' ') + " 2 " + std::string(11, ' ') +
                                       " 16 " + std::string(10, ' ') + " 1 " +
                                       std::string(11, ' ') +
                                       " 9 \r\n\"C:\\DATA\\TEST.4\",\"C:\\DATA\\TEST.5\"\r\n"
                                       "-27310  21861 ");
  std::vector<std::string> document{"\"E\""};
  for (const TypedQuestion& q : kEveryType)
    document.push_back("\"" + ScrambledWithA(q.stored) + "\"");
  EXPECT_EQ(dir.Read("SMITH.TST"), Lines(document));
}

// Yes on the first question, whose code no type uses, reaches the type 14
// statement; its OK goes back to the main program and writes nothing.
TEST_F(InterviewTypesTest, TheLeavingStatementReturnsToTheMenuWithoutSaving) {
  NewDocument("a");
  Shown(kEveryType[0], 1);
  session.SendText("y");
  session.SendKey(key::kEnter);
  Shown(kEveryType[1], 2);
  EXPECT_EQ(session.Text(25, 1, 19), " Esc=Prior Question");
  session.SendKey(key::kEnter);
  ASSERT_TRUE(session.WaitForText(7, 4, "Leases")) << session.ScreenDump();
  EXPECT_FALSE(AnythingSaved());
}

}  // namespace
}  // namespace vd::e2e
