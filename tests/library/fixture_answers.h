#pragma once
// The answers of the fixture document SMITH.NOT: the checked-in document file,
// its state file and the coded segment text are these, written by the shared writers.

#include <string>

#include "common/answerset.h"

namespace vd::testing {

inline DocumentFile FixtureDocument() {
  return {"maple",
          {"Mary Ellen Carter", "Thomas Reed", "12,500.00", "DATE 83-1-1988March 1, 1988", "Y", "N",
           "DATE PALM HOLDINGS, INC.", "14 Harbor Road \rPortland, Maine", ""}};
}

inline QuestionStateFile FixtureStates() {
  QuestionStateFile file;
  file.header = {6, 2, 9, 1, 0, "NOTE.4", "NOTE.5"};
  file.stateWords = {0, 0};
  const int states[] = {1, 1, 1, 1, 1, 2, 1, 1, 0};  // question 9 was not asked
  for (int q = 1; q <= 9; ++q) SetQuestionCode(file.stateWords, q, states[q - 1]);
  return file;
}

// SMITHQ.NOT and its state file: the same answers kept under the password key
// QZ, the data files named on drive D:. The "!" of the password is never moved,
// so under a wrong key the answers' key comes out with another shift.
inline constexpr char kOtherPasswordKey[] = "QZ";
inline DocumentFile FixtureDocumentUnderOtherKey() {
  DocumentFile file = FixtureDocument();
  file.password = "maple!";
  return file;
}
inline QuestionStateFile FixtureStatesOnDrive() {
  QuestionStateFile file = FixtureStates();
  file.header.segmentTextFile = "D:\\NOTE.4";
  file.header.segmentTableFile = "D:\\NOTE.5";
  return file;
}

}  // namespace vd::testing
