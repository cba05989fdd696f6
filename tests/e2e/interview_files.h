#pragma once
// Interview data files written for end-to-end tests.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/e2e/pty_session.h"

namespace vd::e2e {

// A help or hint text file and its index of 16-byte records: entry n is
// texts[n - 1] (lines separated by CR LF), stored with the CR LF that ends it.
struct HelpFilePair {
  std::string text, index;
};
inline HelpFilePair HelpFiles(const std::vector<std::string>& texts) {
  HelpFilePair files;
  const auto single = [](double value) {
    const float f = static_cast<float>(value);
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((bits >> (8 * i)) & 0xFF);
    return bytes;
  };
  for (const std::string& text : texts) {
    const size_t start = files.text.size() + 1;
    files.index += single(static_cast<double>(start)) + std::string(4, '\0') +
                   single(static_cast<double>(text.size())) + std::string(4, '\0');
    files.text += text + "\r\n";
  }
  return files;
}

// A one-question interview (a yes/no question): data files from `base`
// ("DATA/LEASE."), its hint from `helpBase`; enough for the interview program
// to reach its first question.
inline void WriteOneQuestionInterview(const ScratchDir& dir, const std::string& base,
                                      const std::string& helpBase) {
  dir.Write(base + "1", "Is the lease for a house?\r\n");
  dir.Write(base + "2", " 0 , 0 , 0 , 1 \r\n 0 , 0 , 0 , 0 , 0 , 0 \r\n");
  dir.Write(base + "3", "\"1\",\"0\"\r\n");
  const HelpFilePair hints = HelpFiles({"A flat counts as a house."});
  dir.Write(helpBase + "HNT", hints.text);
  dir.Write(helpBase + "HNX", hints.index);
}

}  // namespace vd::e2e
