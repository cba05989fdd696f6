#pragma once
// The AnswerSet: the document file (scrambled password, then one scrambled answer
// per question) and its companion question state file (counts, the two data-file
// names of the document program and the state words). The interview program
// writes both, the document program reads both, the main program reads the
// password line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/valuefile.h"
#include "platform/doclock.h"

namespace vd {

constexpr int kMaxQuestions = 110;
constexpr int kConditionRows = 6;
constexpr int kMaxStateWords = 14;
// Read error of a document file whose password line is empty: no key for the answers.
constexpr int kErrorEmptyPassword = 11;

// A document file's companion: its name with the last character replaced.
std::string CompanionFileName(std::string_view documentFile, char last);
inline std::string QuestionStateFileName(std::string_view documentFile) {
  return CompanionFileName(documentFile, '$');
}
inline std::string PreparedTextFileName(std::string_view documentFile) {
  return CompanionFileName(documentFile, 'T');
}

// State words: question q (from 1) in bits 2m and 2m+1 of word (q + 7) / 8, with
// m = (q - 1) mod 8. Condition rows use the same layout for their requirement codes.
constexpr int StateWordCount(int questions) {
  return (questions + 7) / 8;
}
// The 2-bit code of question q in a row of words; 0 when the row has no such word.
int QuestionCode(const uint16_t* words, int wordCount, int q);
inline int QuestionCode(const std::vector<uint16_t>& words, int q) {
  return QuestionCode(words.data(), static_cast<int>(words.size()), q);
}
// Pre: the row holds word (q + 7) / 8; code is 0 to 3.
void SetQuestionCode(std::vector<uint16_t>& words, int q, int code);

struct QuestionStateHeader {
  int rowCount = kConditionRows;
  int wordCount = 0;             // M
  int answerCount = 0;           // N
  int fourth = 1;                // read and not used
  int headerValue2 = 0;          // copied from the interview's header, not used
  std::string segmentTextFile;   // DataFile4
  std::string segmentTableFile;  // DataFile5
};

struct QuestionStateFile {
  QuestionStateHeader header;
  std::vector<uint16_t> stateWords;  // header.wordCount of them
};

// Line 1: the five integers in print zones of 14 characters; line 2: the two
// names quoted; then the state words on one line with no line end after it.
std::string FormatQuestionStateFile(const QuestionStateFile& file);

// Reads in the order the document program needs, so that each step can fail alone.
class QuestionStateReader {
 public:
  explicit QuestionStateReader(std::string_view data) : reader_(data) {}
  bool ReadHeader(QuestionStateHeader& header);
  // Words are 16-bit signed in the file; a set bit 15 reads back as the same bits.
  bool ReadStateWords(int count, std::vector<uint16_t>& words);
  int Error() const { return reader_.Error(); }

 private:
  ValueReader reader_;
};

// A date answer's stored form: "DATE", the length L of the entered text as " 7"
// or "12" (1 to 99), the entered text, then the date as the document prints it.
// Gives L; nullopt for an answer of another form.
std::optional<size_t> StoredDateEntryLength(std::string_view answer);

// Plain (unscrambled) contents of a document file.
struct DocumentFile {
  std::string password;              // never empty: a document without one carries a placeholder
  std::vector<std::string> answers;  // answer k at index k - 1
};

// Pre: the password is not empty; no field holds a double quote; every character
// plus the scrambling shift stays within 255.
std::string FormatDocumentFile(const DocumentFile& file, std::string_view passwordKey);

class DocumentFileReader {
 public:
  explicit DocumentFileReader(std::string_view data) : reader_(data) {}
  // Line 1, unscrambled with the password key; it becomes the key of the answers.
  bool ReadPassword(std::string_view passwordKey, std::string& password);
  bool ReadAnswer(std::string& answer);
  bool AtEnd() const { return reader_.AtEnd(); }
  int Error() const { return error_ != 0 ? error_ : reader_.Error(); }

 private:
  ValueReader reader_;
  std::string password_;
  int error_ = 0;
};

// Why an answer set cannot be read when an interrupted save of it cannot be
// finished: the document file's name and the error's text.
std::string UnfinishedSaveText(std::string_view documentFile, int error);

// Why a document cannot be used now: "<document> is in use by <who> since <when>".
std::string DocumentInUseText(std::string_view documentFile, const DocumentLockOwner& holder);

// The password and every answer up to the end of the file (at most kMaxQuestions).
bool ParseDocumentFile(std::string_view data, std::string_view passwordKey, DocumentFile& file,
                       int& error);

}  // namespace vd
