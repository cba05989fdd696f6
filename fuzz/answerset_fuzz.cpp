/*
 * Runs the question state reader and then the document file parser over the same arbitrary bytes.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/answerset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vd::QuestionStateReader states(text);
  vd::QuestionStateHeader header;
  if (states.ReadHeader(header)) {
    std::vector<uint16_t> words;
    // The count comes from the input and may be negative or huge.
    const int count = header.wordCount < 0 ? 0 : header.wordCount > 64 ? 64 : header.wordCount;
    states.ReadStateWords(count, words);
    // Goes one past both ends: a count of 2 tries -1 to 17.
    for (int q = -1; q <= 8 * count + 1; ++q) vd::QuestionCode(words, q);
  }
  vd::DocumentFile file;
  int error = 0;
  vd::ParseDocumentFile(text, "KTR", file, error);
  return 0;
}
