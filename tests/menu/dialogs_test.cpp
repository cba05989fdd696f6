// The new-document dialog, the existing-document picker and the main loop's
// hand-over, on the headless backend over a drive in a temporary directory.

#include <sys/stat.h>

#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "common/comvars.h"
#include "platform/doclock.h"
#include "platform/savejournal.h"
#include "tests/menu/menu_fixture.h"

namespace vd {
namespace {

// Adds sample documents to the fixture. Keys are queued before the dialog is called, and the
// dialog then takes them out one by one, so a script has to match the exact order of prompts and
// message boxes.
class DialogsTest : public MenuFixture {
 protected:
  // A document as the interview program leaves it: the password line, quoted
  // and scrambled, and its support file.
  void WriteDocument(const std::string& name, const std::string& password, bool support = true) {
    // The key has to be the "KTR" the fixture gives to MainProgram, or the picker could not match
    // the stored password with the one typed.
    std::string scrambled;
    ASSERT_TRUE(ScramblePassword(password, "KTR", scrambled));
    WriteFile(name, {"\"" + scrambled + "\"", "\"answer\""});
    if (support) {
      std::string supportName = name;
      // Only the last character changes, so LONE.WIL gets LONE.WI$ as its support file. The name
      // must not be empty.
      supportName.back() = '$';
      WriteFile(supportName, {"1"});
    }
  }
  // Binary mode keeps the carriage returns for the comparison. A file that can't be opened reads
  // as an empty string.
  std::string ReadHostFile(const std::string& name) {
    std::ifstream in(root / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(DialogsTest, NewDocumentTakesANameAndThePasswordTwice) {
  std::filesystem::create_directories(root / "CLIENTS");
  terminal.Type("CLIENTS\\smith");
  terminal.Key(key::kEnter);
  terminal.Type("secret");
  terminal.Key(key::kEnter);
  TypeLater("secrex");  // a different second entry: both are asked again
  terminal.Key(key::kEnter);
  TypeLater("pass\"w", 5000);  // after the message; the double quote is refused
  terminal.Key(key::kEnter);
  TypeLater("passw");
  terminal.Key(key::kEnter);
  EXPECT_EQ(menu->NewDocumentDialog(Show::kShow, "*.WIL"), 1);
  EXPECT_EQ(program->documentFile, "C:\\CLIENTS\\SMITH.WIL");
  EXPECT_EQ(program->documentPassword, "PASSW");
  EXPECT_TRUE(Saw(9, 17, "C:\\CLIENTS\\SMITH.WIL "));
  EXPECT_TRUE(Saw(13, 24, "Invalid password. Please re-enter."));
  EXPECT_TRUE(SawAttr(13, 24, 240));  // blinking first
  EXPECT_TRUE(SawAttr(13, 24, 112));
  EXPECT_EQ(terminal.BeepCount(), 2);  // the refusal, the quote
  EXPECT_TRUE(Saw(11, 17, std::string(5, '\xFE')));
  // Checking the name left no file behind.
  EXPECT_FALSE(std::filesystem::exists(root / "CLIENTS" / "SMITH.WIL"));
  menu->NewDocumentDialog(Show::kHide, "*.WIL");
  EXPECT_FALSE(program->windows.IsOpen(7));
}

// Everything typed at once, as over a slow link: each field gets its keys.
TEST_F(DialogsTest, KeysTypedAheadReachTheFieldsThatFollow) {
  terminal.Type("smith\rsecret\rsecret\r");  // a carriage return is Enter
  EXPECT_EQ(menu->NewDocumentDialog(Show::kShow, "*.WIL"), 1);
  EXPECT_EQ(program->documentFile, "C:\\SMITH.WIL");
  EXPECT_EQ(program->documentPassword, "SECRET");
  menu->NewDocumentDialog(Show::kHide, "*.WIL");

  for (const char* name : {"ABLE.WIL", "MID.WIL", "ZED.WIL"}) WriteDocument(name, "KEY");
  terminal.Key(key::kDown);
  terminal.Key(key::kDown);
  terminal.Type("\rkey\r");
  EXPECT_TRUE(menu->PickExistingDocument(" Last Will ", "*.WIL"));
  EXPECT_EQ(program->documentFile, "C:\\ZED.WIL");
}

TEST_F(DialogsTest, RefusedNamesAreReportedAndTheFieldStartsOver) {
  WriteFile("SMITH.WIL", {"x"});
  std::filesystem::create_directories(root / "CLIENTS");
  terminal.Type("CLIENTS\\");  // a directory alone
  terminal.Key(key::kEnter);
  terminal.Key(key::kEnter);  // the message box
  terminal.Type("JONES.DOC");
  terminal.Key(key::kEnter);
  terminal.Key(key::kEnter);
  terminal.Type("SMITH");
  terminal.Key(key::kEnter);
  terminal.Key(key::kEnter);  // overwrite warning: Cancel has the focus
  terminal.Type("SMITH");
  terminal.Key(key::kEnter);
  terminal.Key(key::kLeft);  // to OK
  terminal.Key(key::kEnter);
  terminal.Key(key::kEnter);  // two empty passwords
  KeyLater(key::kEnter);
  EXPECT_EQ(menu->NewDocumentDialog(Show::kShow, "*.WIL"), 1);
  EXPECT_TRUE(Saw(13, 18, "Invalid filename"));
  EXPECT_TRUE(Saw(13, 18, "Invalid file extension"));
  EXPECT_TRUE(Saw(11, 33, "PROBLEM!"));
  EXPECT_TRUE(SawCursor(15, 42));  // Cancel has the focus first
  EXPECT_TRUE(SawCursor(15, 29));
  EXPECT_EQ(program->documentFile, "C:\\SMITH.WIL");
  EXPECT_EQ(program->documentPassword, "");
  // The old document is still there.
  EXPECT_EQ(ReadHostFile("SMITH.WIL"), "x\r\n");
}

// Names that do not name a file of their own are refused, and the entries they
// resemble keep their bytes: a host file longer than 8.3 and a dangling link.
TEST_F(DialogsTest, NamesOfNoFileOfTheirOwnAreRefusedAndTouchNothing) {
  testing::TempDir outside;
  WriteFile("ABCDEFGHI.WIL", {"\"secret\"", "answers"});
  std::filesystem::create_symlink(std::filesystem::path(outside.path()) / "TARGET.WIL",
                                  root / "LINK.WIL");
  terminal.Type("ABCDEFGHI");
  terminal.Key(key::kEnter);
  terminal.Key(key::kEnter);  // the message box
  terminal.Type("LINK");
  terminal.Key(key::kEnter);
  terminal.Key(key::kEnter);
  terminal.Key(key::kEsc);
  EXPECT_EQ(menu->NewDocumentDialog(Show::kShow, "*.WIL"), -1);
  EXPECT_TRUE(Saw(13, 18, "Invalid file name"));
  EXPECT_TRUE(Saw(13, 18, "C:\\LINK.WIL: Path/File access error"));
  EXPECT_FALSE(SawSomewhere("Enter a password"));
  EXPECT_EQ(ReadHostFile("ABCDEFGHI.WIL"), "\"secret\"\r\nanswers\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(root / "LINK.WIL"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(outside.path()) / "TARGET.WIL"));
  EXPECT_FALSE(std::filesystem::exists(root / "ABCDEFGH.WIL"));
}

// A named pipe, a dangling link or a directory under a document's name is
// no document, in either dialog: the file error names it, nothing is opened,
// followed or created, and neither dialog says the file exists.
TEST_F(DialogsTest, EntriesThatAreNoRegularFileAreRefusedNamed) {
  testing::TempDir outside;
  ASSERT_EQ(mkfifo((root / "PIPE.WIL").c_str(), 0600), 0);  // would block an open
  std::filesystem::create_symlink(std::filesystem::path(outside.path()) / "TARGET.WIL",
                                  root / "LINK.WIL");
  std::filesystem::create_directory(root / "DIR.WIL");
  const char* const names[] = {"PIPE", "LINK", "DIR"};
  for (const char* name : names) {
    terminal.Key(key::kCtrlY);  // empties the picker's field
    TypeLater(std::string("C:\\") + name);
    terminal.Key(key::kEnter);
    KeyLater(key::kEnter);  // the message box
  }
  KeyLater(key::kEsc);
  EXPECT_FALSE(menu->PickExistingDocument("T", "*.WIL"));
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(Saw(22, 13, std::string("C:\\") + name + ".WIL: Path/File access error"));
  }
  EXPECT_FALSE(SawSomewhere("File already exists"));
  EXPECT_FALSE(SawSomewhere("File not found."));

  for (const char* name : names) {
    terminal.Type(name);
    terminal.Key(key::kEnter);
    terminal.Key(key::kEnter);  // the message box
  }
  terminal.Key(key::kEsc);
  EXPECT_EQ(menu->NewDocumentDialog(Show::kShow, "*.WIL"), -1);
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(Saw(13, 18, std::string("C:\\") + name + ".WIL: Path/File access error"));
  }
  EXPECT_FALSE(SawSomewhere("File already exists"));
  EXPECT_FALSE(SawSomewhere("Enter a password"));
  EXPECT_TRUE(std::filesystem::is_fifo(root / "PIPE.WIL"));
  EXPECT_TRUE(std::filesystem::is_symlink(root / "LINK.WIL"));
  EXPECT_TRUE(std::filesystem::is_directory(root / "DIR.WIL"));
  EXPECT_TRUE(std::filesystem::is_empty(root / "DIR.WIL"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(outside.path()) / "TARGET.WIL"));
}

TEST_F(DialogsTest, PickerRefusesANameLongerThanEightPlusThreeAndKeepsTheFile) {
  WriteDocument("ABCDEFGHI.WIL", "P");
  terminal.Key(key::kCtrlY);  // empties the field
  TypeLater("ABCDEFGHI");
  terminal.Key(key::kEnter);
  KeyLater(key::kEnter);  // the message box
  KeyLater(key::kEsc);
  EXPECT_FALSE(menu->PickExistingDocument("T", "*.WIL"));
  EXPECT_TRUE(Saw(19, 32, " 0 Files Found "));
  EXPECT_TRUE(SawSomewhere("Invalid file name"));
  EXPECT_FALSE(SawSomewhere("File not found."));
  std::string scrambled;
  ASSERT_TRUE(ScramblePassword("P", "KTR", scrambled));
  EXPECT_EQ(ReadHostFile("ABCDEFGHI.WIL"), "\"" + scrambled + "\"\r\n\"answer\"\r\n");
}

// A document file without its password line: the usual words, then the file.
TEST_F(DialogsTest, PickerNamesADocumentFileThatCannotBeRead) {
  WriteFile("CUT.WIL", {});
  WriteFile("CUT.WI$", {"1"});
  terminal.Key(key::kEnter);
  KeyLater(key::kEnter);  // the message box
  KeyLater(key::kEnter);  // the box naming the file
  KeyLater(key::kEsc);
  EXPECT_FALSE(menu->PickExistingDocument("T", "*.WIL"));
  EXPECT_TRUE(SawSomewhere("Unable to read document file. Invalid filename. Access denied."));
  EXPECT_TRUE(SawSomewhere("C:\\CUT.WIL line 1: the file ends where a value was expected"));
}

TEST_F(DialogsTest, EscapeOrCancelLeavesTheDialog) {
  terminal.Key(key::kEsc);
  EXPECT_EQ(menu->NewDocumentDialog(Show::kShow, "*.WIL"), -1);
  menu->NewDocumentDialog(Show::kHide, "*.WIL");
  terminal.Click(15, 45);
  EXPECT_EQ(menu->NewDocumentDialog(Show::kShow, "*.WIL"), -1);
  menu->NewDocumentDialog(Show::kHide, "*.WIL");
  terminal.Type("NEW");
  terminal.Key(key::kEnter);
  terminal.Key(key::kEsc);
  EXPECT_EQ(menu->NewDocumentDialog(Show::kShow, "*.WIL"), -1);
}

// The files are written out of order to show the sorting: ABLE, MID and ZED must land on rows 5, 6
// and 7. ZED is tried with a wrong password first, then MID is opened with "key", which matches
// the stored "KEY" because typed passwords are put in capitals.
TEST_F(DialogsTest, PickerListsSortedNamesAndOpensWithThePassword) {
  for (const char* name : {"ZED.WIL", "ABLE.WIL", "MID.WIL"}) WriteDocument(name, "KEY");
  WriteFile("OTHER.DOC", {"x"});
  terminal.Key(key::kEnd);  // ZED
  KeyLater(key::kEnter);
  TypeLater("wrong");
  terminal.Key(key::kEnter);
  KeyLater(key::kDown, 3000);  // after the message, a new pass starts on name 1
  KeyLater(key::kEnter);       // MID
  TypeLater("key");
  terminal.Key(key::kEnter);
  EXPECT_TRUE(menu->PickExistingDocument(" Last Will ", "*.WIL"));
  EXPECT_EQ(program->documentFile, "C:\\MID.WIL");
  EXPECT_EQ(program->documentPassword, "KEY");
  EXPECT_TRUE(Saw(5, 4, "ABLE"));
  EXPECT_TRUE(Saw(6, 4, "MID"));
  EXPECT_TRUE(Saw(7, 4, "ZED"));
  EXPECT_TRUE(Saw(19, 32, " 3 Files Found "));
  EXPECT_TRUE(Saw(1, 35, " Last Will "));
  EXPECT_TRUE(Saw(20, 13, "C:\\ZED.WIL "));
  EXPECT_TRUE(Saw(22, 30, "* Invalid password *"));
  EXPECT_FALSE(SawSomewhere("OTHER"));
  // Level 0 means that the picker left no window open.
  EXPECT_EQ(program->windows.Level(), 0);
  // Every pass showed the pointer; leaving hid it.
  EXPECT_FALSE(platform->input.PointerShown());
}

TEST_F(DialogsTest, PickerListsTheFirst84OfMoreMatchingFiles) {
  for (int i = 1; i <= 90; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "D%03d.WIL", i);
    WriteDocument(name, "P");
  }
  terminal.Key(key::kEnd);
  terminal.Key(key::kEsc);
  EXPECT_FALSE(menu->PickExistingDocument("T", "*.WIL"));
  EXPECT_TRUE(Saw(22, 30, "* Not enough memory to show all files *"));
  EXPECT_TRUE(Saw(19, 32, " 84 Files Found "));
  EXPECT_TRUE(Saw(5, 4, "D001"));
  EXPECT_TRUE(Saw(18, 69, "D084"));
  EXPECT_FALSE(SawSomewhere("D085"));
  EXPECT_TRUE(SawAttr(18, 68, program->colors[main_slot::kField]));  // End: the last name listed
  EXPECT_TRUE(Saw(20, 13, "C:\\D084.WIL "));
}

TEST_F(DialogsTest, PickerRefusesDocumentsWithoutSupportFileAndOpensEmptyPasswords) {
  WriteDocument("PLAIN.WIL", "");
  WriteDocument("LONE.WIL", "X", false);
  terminal.Key(key::kEnter);  // LONE, name 1
  // The wait outlasts the timed message about the support file; a key sent earlier would be
  // dropped with it.
  KeyLater(key::kDown, 3000);
  KeyLater(key::kEnter);  // PLAIN
  KeyLater(key::kEnter);  // no password
  EXPECT_TRUE(menu->PickExistingDocument("T", "*.WIL"));
  EXPECT_TRUE(Saw(22, 30, "* Support file not found (.WI$)"));
  EXPECT_EQ(program->documentFile, "C:\\PLAIN.WIL");
  // An opened document without a password is marked by the placeholder, whereas the new-document
  // dialog leaves the password empty.
  EXPECT_EQ(program->documentPassword, std::string(kNoPasswordPlaceholder));
}

// Another workstation's lock, taken a minute ago.
void WriteForeignLock(const std::filesystem::path& root, const std::string& document) {
  const DocumentLockOwner other{"WS2", "ann", 4242, 1, static_cast<int64_t>(time(nullptr)) - 60};
  std::ofstream(root / ("." + document + ".VDL"), std::ios::binary) << FormatDocumentLock(other);
}

TEST_F(DialogsTest, PickerTellsWhoHasADocumentAndTakesTheLockOfTheOneItOpens) {
  WriteDocument("BUSY.WIL", "KEY");
  WriteDocument("FREE.WIL", "KEY");
  WriteForeignLock(root, "BUSY.WIL");
  const std::string busyBefore = ReadHostFile("BUSY.WIL");
  terminal.Key(key::kEnter);  // BUSY, name 1
  KeyLater(key::kEnter);      // the box
  KeyLater(key::kDown);       // FREE
  KeyLater(key::kEnter);
  TypeLater("wrong");
  KeyLater(key::kEnter);
  KeyLater(key::kDown, 3000);  // after the message
  KeyLater(key::kEnter);
  TypeLater("key");
  KeyLater(key::kEnter);
  EXPECT_TRUE(menu->PickExistingDocument("T", "*.WIL"));
  EXPECT_TRUE(SawSomewhere("C:\\BUSY.WIL is in use by ann at WS2 since "));
  EXPECT_EQ(ReadHostFile("BUSY.WIL"), busyBefore);
  EXPECT_EQ(ParseDocumentLock(ReadHostFile(".BUSY.WIL.VDL"))->user, "ann");
  // The opened document is locked by this program, for the programs after it.
  EXPECT_EQ(program->documentFile, "C:\\FREE.WIL");
  EXPECT_EQ(ParseDocumentLock(ReadHostFile(".FREE.WIL.VDL"))->pid, getpid());
}

// A revision's save cut short after its commit: the new pair is in the journal's
// temporary files. The picker finishes the save before it reads the password
// line, so the new password opens the document; a damaged journal is named.
TEST_F(DialogsTest, PickerFinishesAnInterruptedSaveBeforeItReadsThePassword) {
  WriteDocument("SMITH.WIL", "OLD");
  std::string scrambled;
  ASSERT_TRUE(ScramblePassword("NEW", "KTR", scrambled));
  WriteFile(".VD00000001-999999-00000001.TMP", {"\"" + scrambled + "\"", "\"answer\""});
  const SaveJournal journal{
      {{(root / ".VD00000001-999999-00000001.TMP").string(), (root / "SMITH.WIL").string()}}};
  std::ofstream(root / ".SMITH.WIL.VDJ", std::ios::binary)
      << FormatSaveJournal(journal, root.string());
  WriteDocument("CUT.WIL", "X");
  std::ofstream(root / ".CUT.WIL.VDJ", std::ios::binary) << "VERDANO SAVE 1\r\n";
  terminal.Key(key::kEnter);  // CUT, name 1
  KeyLater(key::kEnter);      // the two boxes
  KeyLater(key::kEnter);
  KeyLater(key::kDown);  // SMITH
  KeyLater(key::kEnter);
  TypeLater("new");
  KeyLater(key::kEnter);
  EXPECT_TRUE(menu->PickExistingDocument("T", "*.WIL"));
  EXPECT_TRUE(
      SawSomewhere("C:\\CUT.WIL: an interrupted save cannot be finished (Path/File access error)"));
  EXPECT_EQ(program->documentFile, "C:\\SMITH.WIL");
  EXPECT_EQ(program->documentPassword, "NEW");
  EXPECT_FALSE(std::filesystem::exists(root / ".SMITH.WIL.VDJ"));
}

TEST_F(DialogsTest, ANameAnotherWorkstationIsCreatingIsRefusedAsExisting) {
  WriteForeignLock(root, "NEW.WIL");
  terminal.Type("NEW");
  terminal.Key(key::kEnter);
  KeyLater(key::kEnter);  // "File already exists"
  KeyLater(key::kEnter);  // who has it
  TypeLater("MINE");
  KeyLater(key::kEnter);
  KeyLater(key::kEsc);  // at the password: nothing is kept
  EXPECT_EQ(menu->NewDocumentDialog(Show::kShow, "*.WIL"), -1);
  EXPECT_TRUE(SawSomewhere("File already exists"));
  EXPECT_TRUE(SawSomewhere("C:\\NEW.WIL is in use by ann at WS2 since "));
  EXPECT_TRUE(Saw(9, 17, "C:\\MINE.WIL "));
  EXPECT_FALSE(std::filesystem::exists(root / ".MINE.WIL.VDL"));
  EXPECT_FALSE(std::filesystem::exists(root / "NEW.WIL"));
}

// The root holds no matching file, so typing goes straight to the field. The closing backslash
// makes "OLD\" a directory to list instead of a document to open.
TEST_F(DialogsTest, PickerListsATypedDirectoryAndClicksOpenTheHighlightedName) {
  std::filesystem::create_directories(root / "OLD");
  WriteDocument("OLD/A.WIL", "P");
  terminal.Type("OLD\\");  // the empty list: an ordinary field
  terminal.Key(key::kEnter);
  // Column 8 lies beyond the one-letter name in column 4: the click counts anywhere on the bar,
  // not just on the text.
  terminal.Press(5, 8, button::kLeft, 1);  // already highlighted: opens it
  terminal.Release(5, 8);
  TypeLater("P");
  terminal.Key(key::kEnter);
  EXPECT_TRUE(menu->PickExistingDocument("T", "*.WIL"));
  EXPECT_TRUE(Saw(19, 32, " 0 Files Found "));
  EXPECT_TRUE(SawSomewhere("List of Files in C:\\OLD\\*.WIL"));
  EXPECT_EQ(program->documentFile, "C:\\OLD\\A.WIL");
}

TEST_F(DialogsTest, PickerEscapeLeavesAndUnknownNamesAreReported) {
  WriteDocument("A.WIL", "P");
  terminal.Key(key::kBackspace);  // leaves the list: the field edits "C:\A.WIL"
  TypeLater("X");
  terminal.Key(key::kEnter);
  KeyLater(key::kEnter);      // the message box
  terminal.Key(key::kCtrlY);  // empties the field
  TypeLater("B");
  terminal.Key(key::kEnter);
  KeyLater(key::kEnter);  // "File not found." box
  KeyLater(key::kEsc);
  EXPECT_FALSE(menu->PickExistingDocument("T", "*.WIL"));
  EXPECT_TRUE(Saw(20, 13, "C:\\A.WIX "));
  EXPECT_TRUE(SawSomewhere("Invalid file extension"));
  EXPECT_TRUE(Saw(20, 13, "C:\\B.WIL "));
  EXPECT_TRUE(Saw(22, 17, "  File not found.  "));
  EXPECT_EQ(program->windows.Level(), 0);
  EXPECT_FALSE(std::filesystem::exists(root / "B.WIL"));
}

TEST_F(DialogsTest, PickerRefusesADirectoryTooDeepForTheFieldWithANameInIt) {
  const std::string deep = "AAAAAAAAAAA/BBBBBBBBBBB/CCCCCCCCCCC/DDDDDDDDDDD";
  std::filesystem::create_directories(root / deep);
  WriteDocument(deep + "/LONGNAME.WIL", "P");
  terminal.Key(key::kCtrlY);  // an empty field
  TypeLater("\\AAAAAAAAAAA\\BBBBBBBBBBB\\CCCCCCCCCCC\\DDDDDDDDDDD\\");
  terminal.Key(key::kEnter);
  KeyLater(key::kEnter);  // the message box
  KeyLater(key::kEsc);
  EXPECT_FALSE(menu->PickExistingDocument("T", "*.WIL"));
  EXPECT_TRUE(Saw(5, 4, "LONGNAME"));
  EXPECT_TRUE(SawSomewhere("Invalid pathname"));
  EXPECT_TRUE(terminal.ScriptEmpty());  // the Escape reached a field of a new pass
}

class LoopTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    WriteFile("GROUP0.MNU", Join(CategoryEntry("Estate"), CategoryEntry("Business")));
    WriteFile("GROUP2.MNU", Join(DocumentEntry("Lease", "LEASE.", "*.LSE"),
                                 DocumentEntry("  Partnership  ", " PART. ", " *.PRT ")));
    WriteKindFiles("LEASE.");
    WriteKindFiles("PART.");
  }
  CommonVars ReadCommonVarsBack() {
    CommonVars vars;
    int error = 0;
    EXPECT_TRUE(ParseCommonVars(ReadHostFile("COMVAR.$$$"), kCommonVarsFields, vars, error));
    return vars;
  }
};

TEST_F(LoopTest, CreateHandsOverToTheInterviewProgram) {
  terminal.Key(key::kDown);
  terminal.Key(key::kEnter);  // Business
  terminal.Key(key::kDown);
  terminal.Key(key::kEnter);  // Partnership
  terminal.Key(key::kEnter);  // create
  terminal.Type("ACME");
  terminal.Key(key::kEnter);
  terminal.Type("pw");
  terminal.Key(key::kEnter);
  TypeLater("pw");
  terminal.Key(key::kEnter);
  EXPECT_EQ(menu->Loop(), ProgramExit::Start(kInterviewProgramName));
  const CommonVars vars = ReadCommonVarsBack();
  EXPECT_EQ(vars.documentTitle, "Partnership");
  EXPECT_EQ(vars.dataFiles[0], "PART.1");
  EXPECT_EQ(vars.hintIndexFile, "PART.HNX");
  EXPECT_EQ(vars.documentFile, "C:\\ACME.PRT");
  EXPECT_EQ(vars.fileSpec, "*.PRT");
  EXPECT_EQ(UnscramblePassword(vars.documentPassword, "KTR"), "PW");
  EXPECT_EQ(vars.displayType, 1);
  // A new document: the interview reads no file it may replace.
  EXPECT_EQ(vars.newInterviewFlag, 1);
  EXPECT_EQ(vars.installType, 1);
}

TEST_F(LoopTest, PrintStartsTheDocumentProgramAndEscapesLeadBack) {
  WriteDocument("OLD.LSE", "");
  terminal.Key(key::kDown);
  terminal.Key(key::kEnter);  // Business
  terminal.Key(key::kEsc);    // back to the categories
  terminal.Key(key::kDown);
  terminal.Key(key::kEnter);
  terminal.Key(key::kEnter);  // Lease
  terminal.Key(key::kUp);
  terminal.Key(key::kEnter);  // print
  terminal.Key(key::kEsc);    // leave the picker: the loop starts over
  KeyLater(key::kDown);
  terminal.Key(key::kEnter);
  terminal.Key(key::kEnter);
  terminal.Key(key::kUp);
  terminal.Key(key::kEnter);
  terminal.Key(key::kEnter);  // OLD.LSE
  KeyLater(key::kEnter);      // no password
  EXPECT_EQ(menu->Loop(), ProgramExit::Start(kDocumentProgramName));
  EXPECT_EQ(ReadCommonVarsBack().documentFile, "C:\\OLD.LSE");
  EXPECT_EQ(ReadCommonVarsBack().newInterviewFlag, 0);
}

// A kind whose data file is missing is named, with where it was looked for,
// before a name and password are asked for; the menus start over.
TEST_F(LoopTest, AMissingDataFileOfTheKindIsNamedBeforeTheDocumentIsNamed) {
  std::filesystem::remove(root / "PART.2");
  std::filesystem::remove(root / "LEASE.5");
  const struct {
    int mode;  // downs in the mode selection: 0 create, 2 print
    std::string missing;
  } cases[] = {{0, "PART.2"}, {2, "LEASE.5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.missing);
    recorder.screens.clear();
    terminal.Key(key::kDown);
    terminal.Key(key::kEnter);  // Business
    if (c.missing == "PART.2") terminal.Key(key::kDown);
    terminal.Key(key::kEnter);  // Partnership or Lease
    for (int i = 0; i < c.mode; ++i) terminal.Key(key::kDown);
    terminal.Key(key::kEnter);
    terminal.Key('x');  // the two message boxes
    terminal.Key('x');
    terminal.Key(key::kEsc);    // the category menu again
    terminal.Key(key::kEnter);  // OK, leave
    EXPECT_EQ(menu->Loop().kind, ProgramExit::Kind::kEnd);
    EXPECT_TRUE(
        SawSomewhere("This kind of document cannot be used: " + c.missing + " is missing."));
    EXPECT_TRUE(SawSomewhere("Looked for as " + (root / c.missing).string()));
    EXPECT_FALSE(SawSomewhere("Filename:"));
    EXPECT_FALSE(std::filesystem::exists(root / "COMVAR.$$$"));
    EXPECT_TRUE(terminal.ScriptEmpty());
  }
}

// The fifth category opens no document menu but the exit question, where OK has the focus.
TEST_F(LoopTest, ACategoryPastTheFourthAsksBeforeLeaving) {
  WriteFile("GROUP0.MNU", Join(CategoryEntry("A"), CategoryEntry("B"), CategoryEntry("C"),
                               CategoryEntry("D"), CategoryEntry("Quit")));
  terminal.Key(key::kEnd);
  terminal.Key(key::kEnter);
  terminal.Key(key::kEnter);  // OK
  EXPECT_EQ(menu->Loop().kind, ProgramExit::Kind::kEnd);
  EXPECT_TRUE(Saw(11, 24, "Exit program and return to DOS?"));
  EXPECT_TRUE(terminal.ScriptEmpty());
}

TEST_F(LoopTest, EscapeInTheCategoryMenuAsksBeforeLeaving) {
  terminal.Key(key::kEsc);
  terminal.Key(key::kEsc);    // focus to Cancel
  terminal.Key(key::kEnter);  // stay
  // The question opens anew with the focus on OK, although it was last left on Cancel, so Enter
  // alone now leaves.
  terminal.Key(key::kEsc);
  terminal.Key(key::kEnter);  // leave
  EXPECT_EQ(menu->Loop().kind, ProgramExit::Kind::kEnd);
  EXPECT_TRUE(terminal.ScriptEmpty());
}

}  // namespace
}  // namespace vd
