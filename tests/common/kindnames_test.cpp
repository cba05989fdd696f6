/*
 * Checks how a kind's question lists are kept as versions, newest first, each known by a
 * fingerprint of its names, types and order. The tests build a KindNames with MakeCurrent, send it
 * through FormatKindNames and ParseKindNames, and look up older lists by fingerprint. The last
 * test uses that fingerprint to decide whether a saved document still fits its kind. kWill is the
 * shared sample, and the damaged files are made from its text form.
 */
#include "common/kindnames.h"

#include <gtest/gtest.h>

#include <set>

namespace vd {
namespace {

const std::vector<NamedQuestion> kWill = {{"client", 2}, {"married", 1}, {"signed", 12}};

TEST(KindNames, FormatReadsBackWithEveryVersionNewestFirst) {
  KindNames names;
  names.MakeCurrent(kWill);
  std::vector<NamedQuestion> moved = {kWill[1], kWill[0], kWill[2]};
  names.MakeCurrent(moved);
  // Building an older list again makes it current without a second copy.
  names.MakeCurrent(kWill);
  // The third call put kWill back in front, so two versions remain: kWill as the current one and
  // the swapped list at index 1.
  ASSERT_EQ(names.versions.size(), 2u);
  std::string problem;
  const std::optional<KindNames> read = ParseKindNames(FormatKindNames(names), problem);
  ASSERT_TRUE(read) << problem;
  ASSERT_EQ(read->versions.size(), 2u);
  EXPECT_EQ(read->Current().questions, kWill);
  EXPECT_EQ(read->versions[1].questions, moved);
  ASSERT_NE(read->Version(QuestionListFingerprint(moved)), nullptr);
  EXPECT_EQ(read->Version(QuestionListFingerprint(moved))->questions, moved);
  EXPECT_EQ(read->Version(kNoFingerprint), nullptr);
}

TEST(KindNames, FingerprintFollowsNamesTypesAndOrderAndStaysInRange) {
  std::set<int> seen;
  // The lists after the first differ from kWill in one respect: order, a type, the length, or
  // where a name ends. In the last, clien and tmarried join to the same letters as client and
  // married, so a fingerprint of the run-together names would not tell them apart.
  const std::vector<std::vector<NamedQuestion>> lists = {
      kWill,
      {kWill[1], kWill[0], kWill[2]},
      {{"client", 2}, {"married", 1}, {"signed", 2}},
      {{"client", 2}, {"married", 1}},
      {{"clien", 2}, {"tmarried", 1}, {"signed", 12}},
  };
  for (const auto& list : lists) seen.insert(QuestionListFingerprint(list));
  EXPECT_EQ(seen.size(), lists.size());
  for (int i = 0; i < 2000; ++i) {
    const int f = QuestionListFingerprint({{"q" + std::to_string(i), i % 15}});
    ASSERT_GE(f, 2);
    ASSERT_LE(f, 32767);
  }
}

TEST(KindNames, DamagedFilesAreRefusedWithTheirFault) {
  KindNames names;
  names.MakeCurrent(kWill);
  const std::string good = FormatKindNames(names);
  std::string wrongPrint = good;
  // The first character of the second line becomes 1, so the sample's own must be another;
  // otherwise wrongPrint would equal good and be accepted.
  wrongPrint.replace(wrongPrint.find("\r\n") + 2, 1, "1");
  const struct {
    std::string data;
    std::string problem;
  } cases[] = {
      {"", "not a names file of this version"},
      {"\"VERDANO NAMES\",2,1\r\n", "not a names file of this version"},
      {good.substr(0, good.size() - 8), "question list 1 is incomplete at question 3"},
      {good + "x\r\n", "more follows the last question list"},
      {wrongPrint, "the fingerprint of question list 1 does not match it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    std::string problem;
    EXPECT_FALSE(ParseKindNames(c.data, problem));
    EXPECT_EQ(problem, c.problem);
  }
}

TEST(KindNames, KindFileBesideAnyDataFile) {
  EXPECT_EQ(KindFileOf("C:\\LIBRARY\\WILL.4", kNamesSuffix), "C:\\LIBRARY\\WILL.NAM");
  EXPECT_EQ(KindFileOf("B:WILL.4", "2"), "B:WILL.2");
  // The dot in A.B belongs to a directory, so the suffix is added to WILL and does not replace
  // what follows that dot.
  EXPECT_EQ(KindFileOf("C:\\A.B\\WILL", kNamesSuffix), "C:\\A.B\\WILL.NAM");
}

TEST(KindNames, DocumentMustMatchCountsAndFingerprint) {
  KindNames names;
  names.MakeCurrent(kWill);
  const int current = names.Current().fingerprint;
  const auto header = [](int n, int m, int fourth) {
    QuestionStateHeader h;
    h.answerCount = n;
    h.wordCount = m;
    h.fourth = fourth;
    return h;
  };
  const struct {
    QuestionStateHeader header;
    int answers;
    bool withNames;
    bool fits;
  } cases[] = {
      {header(3, 1, current), 3, true, true},
      {header(3, 1, kNoFingerprint), 3, true, true},  // saved before the kind had names
      {header(3, 1, current + 1), 3, false, true},    // a kind without names checks counts only
      {header(3, 1, current + 1), 3, true, false},
      {header(3, 1, current), 4, true, false},
      {header(2, 1, current), 3, true, false},
      {header(3, 2, current), 3, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.header.answerCount) + " " + std::to_string(c.answers));
    EXPECT_EQ(!DocumentKindMismatch(c.header, c.answers, 3, c.withNames ? &names : nullptr),
              c.fits);
  }
}

}  // namespace
}  // namespace vd
