// Every kind of the sample library end to end, as a user works in an office
// the installer set up: the kind chosen in the menus, a new document
// interviewed with the keys a user would press for one of the kind's answer
// scripts, the document written to disk as standard ASCII, and the disk file
// compared byte for byte with its reviewed copy.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "interview/screentext.h"
#include "library/compiler.h"
#include "library/libsource.h"
#include "library/scripttest.h"
#include "platform/cp437.h"
#include "platform/input_event.h"
#include "tests/e2e/pty_session.h"

namespace vd::e2e {
namespace {

const std::string kSample = VD_E2E_SAMPLE;

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The lines of a menu file, without their CR LF.
std::vector<std::string> MenuLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The questions the kind's interview asks for the script, with the answers as
// typed, from the interview engine run headless on the compiled kind.
std::vector<AskedQuestion> QuestionsAsked(const std::string& source, const std::string& answers) {
  Diagnostics d;
  std::optional<CompiledDocument> doc;
  const std::optional<std::string> sourceText = ReadFile(source);
  const std::optional<std::string> scriptText = ReadFile(answers);
  EXPECT_TRUE(sourceText && scriptText) << source << " " << answers;
  if (!sourceText || !scriptText) return {};
  if (std::optional<DocumentSource> parsed = ParseDocumentSource(source, *sourceText, d)) {
    doc = CompileDocument(*parsed, d);
  }
  const std::optional<AnswerScriptSource> script = ParseAnswerScript(answers, *scriptText, d);
  std::vector<AskedQuestion> asked;
  if (doc && script && !d.HasErrors()) InterviewWithScript(*doc, *script, "KTR", d, &asked);
  EXPECT_FALSE(d.HasErrors()) << d.Text();
  return asked;
}

// The question names of a document source, in asking order.
std::vector<std::string> QuestionNames(const std::string& source) {
  Diagnostics d;
  std::vector<std::string> names;
  const std::optional<std::string> text = ReadFile(source);
  if (!text) return names;
  if (std::optional<DocumentSource> parsed = ParseDocumentSource(source, *text, d)) {
    if (std::optional<CompiledDocument> doc = CompileDocument(*parsed, d)) {
      for (const CompiledQuestion& q : doc->kind.questions) names.push_back(q.name);
    }
  }
  return names;
}

struct Kind {
  const char* base;  // also the name of the new document
  int category;      // 0-based, in the category menu
  int document;      // 0-based, in the category's document menu
  int script;        // library/sample/tests/<base>-<script>.answers.yaml
  // The documents made before it share question names with it: the answers
  // are offered, and started empty.
  bool offered = false;
};

const std::string kReuseHeading = "Reuse answers from an existing document?";

class SampleKindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    office = dir.path() + "/office";
    const std::string command = std::string(VD_E2E_INSTALLER) + " " + office + " >/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    categories = MenuLines(dir.Read("office/GROUP0.MNU"));
    ASSERT_GE(categories.size(), 16u);
  }

  // The category and its document by the bar and the description beside it,
  // then "Create" and the document's name with the password typed twice.
  void CreateDocument(const Kind& kind) {
    ChooseKind(kind);
    if (HasFatalFailure()) return;
    session->SendKey(key::kEnter);
    ASSERT_TRUE(session->WaitForText(13, 11, "Enter the filename for the new document"));
    session->SendText(kind.base);
    session->SendKey(key::kEnter);
    for (const auto& [col, prompt] :
         {std::pair{15, "Enter a password that will protect this new document."},
          std::pair{20, "Enter your password again for verification"}}) {
      ASSERT_TRUE(session->WaitForText(13, col, prompt));
      session->SendText("a");
      session->SendKey(key::kEnter);
    }
    if (kind.offered) {
      ASSERT_TRUE(session->WaitFor(
          [&] { return session->Text(5, 1, 80).find(kReuseHeading) != std::string::npos; },
          "the offer to reuse answers"));
      session->SendKey(key::kEsc);
    }
  }

  // The category and its document, up to the modes with "Create" chosen.
  void ChooseKind(const Kind& kind) {
    ASSERT_TRUE(session->WaitForText(7, 4, categories[0]));
    for (int i = 0; i < kind.category; ++i) session->SendKey(key::kDown);
    ASSERT_TRUE(session->WaitForText(7, 41, categories[16 * kind.category + 1]));
    session->SendKey(key::kEnter);
    const std::vector<std::string> documents =
        MenuLines(dir.Read("office/GROUP" + std::to_string(kind.category + 1) + ".MNU"));
    ASSERT_GE(documents.size(), 18u * (kind.document + 1));
    const std::string& title = documents[18 * kind.document];
    ASSERT_TRUE(session->WaitForText(8, 43, documents[1]));
    for (int i = 0; i < kind.document; ++i) session->SendKey(key::kDown);
    ASSERT_TRUE(session->WaitForText(8, 43, documents[18 * kind.document + 1]));
    session->SendKey(key::kEnter);
    ASSERT_TRUE(session->WaitFor(
        [&] {
          return session->Text(9, 1, 80).find(title) != std::string::npos &&
                 session->TextCp437(11, 24, 3) == "(\x07)";
        },
        "the modes of " + title));
  }

  // Keys go only to a question on the screen (showing one drops keys typed
  // ahead): its whole text in the question window and F1=Help below.
  void Answer(const AskedQuestion& q) {
    std::vector<std::string> lines = WrapQuestionText(q.text);
    lines.resize(std::min<size_t>(lines.size(), 8));
    ASSERT_TRUE(session->WaitFor(
        [&] {
          for (size_t k = 0; k < lines.size(); ++k) {
            const std::string want =
                lines[k] + std::string(kQuestionLineWidth + 1 - lines[k].size(), ' ');
            if (session->TextCp437(4 + static_cast<int>(k), 4, kQuestionLineWidth + 1) != want)
              return false;
          }
          return session->Text(25, 73, 7) == "F1=Help";
        },
        "question " + std::to_string(q.number) + ": " + q.text));
    if (q.kind == QuestionKind::kYesNo) {
      session->SendText(q.typed.at(0));  // the letter moves to its button
      session->SendKey(key::kEnter);
      return;
    }
    if (!UsesEditor(q.kind)) {
      session->SendKey(key::kEnter);  // OK
      return;
    }
    // Line by line as typed: a line longer than the editor wraps, and Down
    // then Home start the next one below the cursor.
    std::string typed;
    for (size_t k = 0; k < q.typed.size(); ++k) {
      if (k > 0) {
        session->SendKey(key::kDown);
        session->SendKey(key::kHome);
        typed += ' ';
      }
      session->SendText(Cp437ToUtf8(q.typed[k]));
      typed += q.typed[k];
    }
    ASSERT_TRUE(session->WaitFor(
        [&] {
          std::string shown;
          for (int row = 15; row <= 20; ++row) {
            const std::string line = session->TextCp437(row, 4, 43);
            const size_t end = line.find_last_not_of(' ');
            if (end == std::string::npos) continue;
            if (!shown.empty()) shown += ' ';
            shown += line.substr(0, end + 1);
          }
          return shown == typed;
        },
        "the answer typed: " + typed));
    session->SendKey(key::kEnter);  // Next
  }

  // Write document, Print in PRINT DOCUMENT, and PRINT DOCUMENT TO DISK with
  // standard ASCII and the document's name.
  void WriteToDisk(const std::string& diskName) {
    ASSERT_TRUE(session->WaitFor(
        [&] {
          return session->TextCp437(11, 28, 20) == "(\x07) Preview document" &&
                 session->Text(17, 29, 23) == "<  OK  >       <Cancel>";
        },
        "the print mode menu"));
    session->SendKey(key::kDown);
    ASSERT_TRUE(session->WaitForTextCp437(12, 28, "(\x07) Write document"));
    session->SendKey(key::kEnter);
    ASSERT_TRUE(session->WaitFor(
        [&] {
          return session->Text(9, 33, 14) == "PRINT DOCUMENT" &&
                 session->TextCp437(13, 69, 7) == "(\x07)DISK";
        },
        "PRINT DOCUMENT to DISK"));
    session->SendKey(key::kEnter);
    ASSERT_TRUE(session->WaitFor(
        [&] {
          return session->Text(10, 30, 22) == "PRINT DOCUMENT TO DISK" &&
                 session->TextCp437(12, 15, 30) == "(\x07)Standard ASCII (with CR/LF)" &&
                 session->Text(14, 15, static_cast<int>(diskName.size()) + 1) == diskName + " ";
        },
        "PRINT DOCUMENT TO DISK, standard ASCII to " + diskName));
    session->SendKey(key::kEnter);
    ASSERT_TRUE(session->WaitForText(12, 30, "Printing Completed.", 30000));
    session->SendKey(key::kEnter);
    ASSERT_TRUE(session->WaitForTextCp437(11, 28, "(\x07) Preview document"));
  }

  // A new document of `kind` in a session of its own, answered as `asked`
  // says, written to disk under `diskName`, and Verdano left.
  void CreateAndWrite(const Kind& kind, const std::vector<AskedQuestion>& asked,
                      const std::string& diskName) {
    session.emplace();
    ASSERT_TRUE(session->Start(VerdanoPath(), office));
    CreateDocument(kind);
    if (HasFatalFailure()) return;
    for (const AskedQuestion& q : asked) {
      Answer(q);
      if (HasFatalFailure()) return;
    }
    WriteToDisk(diskName);
    if (HasFatalFailure()) return;
    LeaveVerdano();
  }

  // "Print an existing document" of `kind` in a session of its own: the first
  // document of the picker, opened with its password.
  void OpenToPrint(const Kind& kind) {
    session.emplace();
    ASSERT_TRUE(session->Start(VerdanoPath(), office));
    ChooseKind(kind);
    if (HasFatalFailure()) return;
    session->SendKey(key::kDown);
    session->SendKey(key::kDown);
    ASSERT_TRUE(session->WaitForTextCp437(13, 24, "(\x07)"));
    session->SendKey(key::kEnter);
    ASSERT_TRUE(session->WaitForText(5, 4, kind.base));
    session->SendKey(key::kEnter);
    ASSERT_TRUE(session->WaitForText(22, 30, "* Enter password *"));
    session->SendText("a");
    session->SendKey(key::kEnter);
  }

  // Back in the main program, then out of it.
  void LeaveVerdano() {
    session->SendKey(key::kEsc);
    ASSERT_TRUE(session->WaitForText(11, 24, " Exit and return to main menu?"));
    session->SendKey(key::kEnter);
    ASSERT_TRUE(session->WaitForText(7, 4, categories[0]));
    session->SendKey(key::kEsc);
    ASSERT_TRUE(session->WaitForText(11, 24, "Exit program and return to DOS?"));
    session->SendKey(key::kEnter);
    EXPECT_EQ(session->WaitForExit(), 0);
  }

  ScratchDir dir;
  std::string office;
  std::vector<std::string> categories;
  std::optional<PtySession> session;  // one for each kind
};

TEST_F(SampleKindTest, EachKindIsInterviewedAndWrittenToDiskAsReviewed) {
  const Kind kinds[] = {
      {"WILL", 0, 0, 1},         {"POWER", 0, 1, 2, true},    {"HEALTH", 0, 2, 1, true},
      {"LEASE", 1, 0, 1, true},  {"NOTICE", 1, 1, 2, true},   {"PARTNER", 2, 0, 1},
      {"SECRET", 2, 1, 1, true}, {"SEPARATE", 3, 0, 1, true},
  };
  for (const Kind& kind : kinds) {
    const std::string base = std::string(kind.base);
    const std::string set = base + "-" + std::to_string(kind.script);
    SCOPED_TRACE(set);
    std::string source = base + ".yaml";
    for (char& c : source) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::vector<AskedQuestion> asked =
        QuestionsAsked(kSample + "/src/" + source, kSample + "/tests/" + set + ".answers.yaml");
    ASSERT_FALSE(asked.empty());

    CreateAndWrite(kind, asked, "C:\\" + base + ".TXT");
    if (HasFatalFailure()) return;

    const std::string got = dir.Read("office/" + base + ".TXT");
    const std::string expectedFile = kSample + "/tests/" + set + ".disk.txt";
    const std::optional<std::string> want = ReadFile(expectedFile);
    if (!want || *want != got) {
      // What was written, to review and take over as the expected file.
      const std::string gotFile = set + ".disk.got.txt";
      std::ofstream(gotFile, std::ios::binary) << got;
      ADD_FAILURE() << expectedFile << (want ? " differs" : " is missing")
                    << "; written: " << gotFile << "\n"
                    << LineDiff(want.value_or(""), got);
    }
  }
}

// A rebuilt kind whose questions were inserted, removed or moved brings the
// office's documents of it along: each prints to disk what the document
// program wrote before the change.
TEST_F(SampleKindTest, ChangedQuestionsKeepEveryDocumentPrintingAsBefore) {
  const Kind lease{"LEASE", 1, 0, 1};
  const std::vector<AskedQuestion> asked =
      QuestionsAsked(kSample + "/src/lease.yaml", kSample + "/tests/LEASE-1.answers.yaml");
  ASSERT_FALSE(asked.empty());
  CreateAndWrite(lease, asked, "C:\\LEASE.TXT");
  if (HasFatalFailure()) return;
  const std::string printed = dir.Read("office/LEASE.TXT");
  ASSERT_FALSE(printed.empty());
  std::filesystem::remove(office + "/LEASE.TXT");

  const std::string src = dir.path() + "/src";
  ASSERT_EQ(std::system(("cp -r " + kSample + "/src " + src).c_str()), 0);
  const auto run = [&](const std::string& args, const std::string& output = "out.txt") {
    const std::string command = "cd " + office + " && " + VD_E2E_LIBTOOL + " " + args + " >" +
                                dir.path() + "/" + output + " 2>" + dir.path() + "/err.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  const auto edit = [&](const std::string& cut, const std::string& before) {
    std::string source = dir.Read("src/lease.yaml");
    const size_t at = source.find(cut);
    ASSERT_NE(at, std::string::npos) << cut;
    source.erase(at, cut.size());
    if (!before.empty()) {
      const size_t to = source.find(before);
      ASSERT_NE(to, std::string::npos) << before;
      source.insert(to, cut);
    }
    std::ofstream(src + "/lease.yaml", std::ios::binary) << source;
  };
  const std::string witness = "  - name: witness\n    type: text\n    text: Who witnesses?\n";
  const std::string original = dir.Read("src/lease.yaml");
  const size_t furnishedAt = original.find("  - name: furnished");
  const std::string furnished =
      original.substr(furnishedAt, original.find("  - name: pets") - furnishedAt);
  const struct {
    const char* what;
    std::function<void()> change;
    const char* report;
  } changes[] = {
      {"a question inserted",
       [&] {
         std::string source = dir.Read("src/lease.yaml");
         source.insert(source.find("  - name: leasestart"), witness);
         std::ofstream(src + "/lease.yaml", std::ios::binary) << source;
       },
       "LEASE.LSE: brought to its kind's questions: added witness;"},
      {"a question removed", [&] { edit(witness, ""); },
       "LEASE.LSE: brought to its kind's questions: removed witness;"},
      {"a question moved", [&] { edit(furnished, "  - name: utilities"); },
       "LEASE.LSE: brought to its kind's questions: 2 answers moved"},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    c.change();
    if (HasFatalFailure()) return;
    ASSERT_EQ(run("build " + src + "/library.yaml LIBRARY --documents ."), 0)
        << dir.Read("err.txt");
    EXPECT_NE(dir.Read("out.txt").find(c.report), std::string::npos) << dir.Read("out.txt");
    // Printed to disk by the document program once more.
    OpenToPrint(lease);
    if (HasFatalFailure()) return;
    WriteToDisk("C:\\LEASE.TXT");
    if (HasFatalFailure()) return;
    LeaveVerdano();
    EXPECT_EQ(dir.Read("office/LEASE.TXT"), printed);
    std::filesystem::remove(office + "/LEASE.TXT");
  }

  // Rebuilt without its documents, the kind asks other questions than the
  // lease holds answers to: the document program refuses it, naming it and
  // the command that brings it up to date, and that command does.
  edit(furnished, "  - name: pets");
  if (HasFatalFailure()) return;
  ASSERT_EQ(run("build " + src + "/library.yaml LIBRARY"), 0) << dir.Read("err.txt");
  EXPECT_EQ(run("render LEASE.LSE"), 1);
  EXPECT_EQ(dir.Read("err.txt"),
            "LEASE.LSE does not fit its kind's questions. Bring it up to date with: "
            "verdano-lib migrate LEASE.LSE\n");
  OpenToPrint(lease);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(session->WaitFor(
      [&] {
        std::string box;
        for (int row = 13; row <= 14; ++row) box += session->Text(row, 1, 80);
        return box.find("C:\\LEASE.LSE does not fit its kind's questions.") != std::string::npos &&
               box.find("verdano-lib migrate LEASE.LSE") != std::string::npos;
      },
      "the document program's refusal"));
  // The lease is in use until the document program has gone back to the main
  // program: the migration leaves a document in use alone.
  session->SendKey(key::kEnter);
  ASSERT_TRUE(session->WaitFor(
      [&] { return !std::filesystem::exists(std::filesystem::path(office) / ".LEASE.LSE.VDL"); },
      "the lease released"));
  EXPECT_EQ(run("migrate"), 0) << dir.Read("err.txt");
  EXPECT_NE(dir.Read("out.txt").find("LEASE.LSE: brought to its kind's questions: 2 answers moved"),
            std::string::npos)
      << dir.Read("out.txt");
  ASSERT_EQ(run("render --print --cfg VERDANO.CFG LEASE.LSE", "printed.txt"), 0)
      << dir.Read("err.txt");
  EXPECT_EQ(dir.Read("printed.txt"), printed);
}

// A lease for a client who already has a will: the will is offered, its own
// password opens it, and the client's name and address stand ready in their
// entries, so that the lease prints them without their being typed again.
TEST_F(SampleKindTest, ALeaseReusesTheAnswersOfTheClientsWill) {
  const Kind will{"WILL", 0, 0, 1};
  CreateAndWrite(will,
                 QuestionsAsked(kSample + "/src/will.yaml", kSample + "/tests/WILL-1.answers.yaml"),
                 "C:\\WILL.TXT");
  if (HasFatalFailure()) return;

  // The lease's answers with the will's client: what its questions then show.
  std::string script = ReadFile(kSample + "/tests/LEASE-1.answers.yaml").value_or("");
  const std::map<std::string, std::string> fromWill = {
      {"client", "Margaret Ann Collins"}, {"address", "12 Oak Road, Riverside, Clay County"}};
  for (const auto& [name, value] : fromWill) {
    const size_t at = script.find("  " + name + ": ");
    ASSERT_NE(at, std::string::npos) << name;
    script.replace(at, script.find('\n', at) - at, "  " + name + ": " + value);
  }
  const std::string scriptFile = dir.path() + "/lease.answers.yaml";
  std::ofstream(scriptFile, std::ios::binary) << script;
  const std::vector<AskedQuestion> asked = QuestionsAsked(kSample + "/src/lease.yaml", scriptFile);
  ASSERT_FALSE(asked.empty());
  const std::vector<std::string> names = QuestionNames(kSample + "/src/lease.yaml");

  session.emplace();
  ASSERT_TRUE(session->Start(VerdanoPath(), office));
  CreateDocument({"LEASE", 1, 0, 1});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(session->WaitFor(
      [&] {
        return session->Text(5, 1, 80).find(kReuseHeading) != std::string::npos &&
               session->Text(9, 1, 80).find("Start empty") != std::string::npos &&
               session->Text(10, 1, 80).find("WILL.WIL") != std::string::npos;
      },
      "the will offered"));
  session->SendKey(key::kDown);
  session->SendKey(key::kEnter);
  ASSERT_TRUE(session->WaitFor(
      [&] {
        return session->Text(11, 1, 80).find("Enter the password of WILL.WIL.") !=
               std::string::npos;
      },
      "the will's password asked"));
  session->SendText("a");
  session->SendKey(key::kEnter);
  for (const AskedQuestion& q : asked) {
    const std::string& name = names.at(static_cast<size_t>(q.number - 1));
    if (fromWill.count(name) != 0) {
      // Offered as it was typed into the will: accepted as it stands.
      ASSERT_TRUE(session->WaitFor(
          [&] { return session->TextCp437(15, 4, 43).find(fromWill.at(name)) == 0; },
          "the will's " + name + " in its entry"));
      session->SendKey(key::kEnter);
      continue;
    }
    if (name == "signdate") {
      // The will's date of signing stands ready too; the lease is signed on another.
      ASSERT_TRUE(session->WaitFor([&] { return session->TextCp437(15, 4, 7) == "7-18-84"; },
                                   "the will's date"));
      session->SendKey(key::kCtrlY);
    }
    Answer(q);
    if (HasFatalFailure()) return;
  }
  WriteToDisk("C:\\LEASE.TXT");
  if (HasFatalFailure()) return;
  LeaveVerdano();
  std::string printed;
  for (const char c : dir.Read("office/LEASE.TXT")) {
    const bool blank = c == ' ' || c == '\r' || c == '\n';
    if (!blank || (!printed.empty() && printed.back() != ' ')) printed += blank ? ' ' : c;
  }
  EXPECT_NE(printed.find("between Margaret Ann Collins, of 12 Oak Road, Riverside, Clay County "
                         "(the landlord), and Nora Fields and Owen Fields (the tenant)"),
            std::string::npos)
      << printed;
}

}  // namespace
}  // namespace vd::e2e
