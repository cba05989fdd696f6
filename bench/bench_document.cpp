/*
 * Builds the shared benchmark lease as files that refer to one another: a text file of delimited
 * segments, a table holding a block of condition rows for each segment, a state file naming both,
 * the document file and a print configuration. The segment count stays fixed, so a larger page
 * count makes each segment longer.
 */
#include "bench/bench_document.h"

#include <fstream>

#include "common/answerset.h"
#include "common/config.h"
#include "common/segcode.h"

namespace vd {
namespace {

constexpr int kSegments = 100;
// One preview page holds 57 text lines of up to 57 characters; paragraphs end short.
constexpr size_t kTextBytesPerPage = 57 * 57 * 5 / 6;

void WriteFile(const std::string& path, const std::string& data) {
  std::ofstream(path, std::ios::binary)
      .write(data.data(), static_cast<std::streamsize>(data.size()));
}

}  // namespace

void WriteBenchDocument(const std::string& dir, int pages) {
  const std::string paragraph =
      "   The Tenant [1] shall pay the rent on the first day of each month, without "
      "deduction, to the Landlord at the address given above or as the Landlord directs "
      "in writing; see page [PAGE].\r";
  // Ten pages give 10 * 2707 / 100 + 1 = 271 bytes, which the loop below rounds up to two whole
  // 187-byte paragraphs. The + 1 keeps one paragraph per segment even at zero pages.
  const size_t perSegment = static_cast<size_t>(pages) * kTextBytesPerPage / kSegments + 1;
  std::string plain = "~~Lease of [1]\r\n~~\r\n";
  for (int s = 0; s < kSegments; ++s) {
    plain += "~~";
    for (size_t n = 0; n < perSegment; n += paragraph.size()) plain += paragraph;
    plain += "~~\r\n";
  }
  WriteFile(dir + "/BIG.4", EncodeSegmentText(plain));

  std::string table = "4,0,0,0,0,0\r\n" + std::to_string(kSegments) + "\r\n";
  for (int s = 0; s < kSegments; ++s) {
    table += NumberField(3) + "\r\n";  // question 1: any state
    for (int r = 1; r < kConditionRows; ++r) table += NumberField(0) + "\r\n";
  }
  WriteFile(dir + "/BIG.5", table);

  QuestionStateFile state;
  state.header.wordCount = 1;
  state.header.answerCount = 1;
  // These names must match the two files written above.
  state.header.segmentTextFile = "BIG.4";
  state.header.segmentTableFile = "BIG.5";
  state.stateWords = {1};
  WriteFile(dir + "/DOC.TS$", FormatQuestionStateFile(state));
  WriteFile(dir + "/DOC.TST", FormatDocumentFile({"pw", {"Mary Ellen Carter"}}, "KTR"));

  ProgramConfig config;
  config.installType = 1;
  config.displayType = 1;
  PrintSettings& p = config.print;
  p = {8, 66, 3, 3, 78, 66, 1, "C", 6, "", 8, 2, 1, 3, "", 1, ""};
  WriteFile(dir + "/BIG.CFG", FormatConfig(config));
}

}  // namespace vd
