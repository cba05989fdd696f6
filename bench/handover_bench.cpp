// The hand-overs between the programs, run for real in the end-to-end harness
// (an 80 x 25 pseudo-terminal): from the last key of the new-document dialog in
// the main program to the interview's first question, and from the last answer
// to the document program's print mode menu (the text prepared between), for a
// small document and for render_bench's long one; with the peak memory (VmHWM)
// of each program where it waits. Prints figures for bench/run.sh.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/figure.h"
#include "bench/peak_memory.h"
#include "platform/input_event.h"
#include "tests/e2e/interview_files.h"
#include "tests/e2e/office.h"
#include "tests/e2e/pty_session.h"

extern char** environ;

namespace vd::e2e {
namespace {

constexpr int kLongMs = 60000;  // a guard only
constexpr int kRuns = 3;

double MsSince(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
      .count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// An office with one kind of document, a one-question lease whose segment
// files are render_bench's document of `pages` preview pages.
::testing::AssertionResult WriteOffice(const ScratchDir& dir, int pages) {
  WriteInstalledConfig(dir, "C:\\DATA\\");
  std::vector<std::string> category{"Real estate"}, kind{"Residential lease"};
  for (int i = 1; i <= 14; ++i) {
    category.push_back("Real estate " + std::to_string(i));
    kind.push_back("Residential lease " + std::to_string(i));
  }
  category.push_back("");
  kind.insert(kind.end(), {"  LEASE.  ", " *.LSE ", ""});
  dir.Write("GROUP0.MNU", Lines(category));
  dir.Write("GROUP1.MNU", Lines(kind));
  WriteOneQuestionInterview(dir, "DATA/LEASE.", "LEASE.");
  const std::string count = std::to_string(pages);
  const std::string data = dir.path() + "/DATA";
  char* const argv[] = {const_cast<char*>(RENDER_BENCH_PATH), const_cast<char*>("--write"),
                        const_cast<char*>(count.c_str()), const_cast<char*>(data.c_str()), nullptr};
  pid_t pid = 0;
  int status = 0;
  if (posix_spawn(&pid, RENDER_BENCH_PATH, nullptr, nullptr, argv, environ) != 0 ||
      waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return ::testing::AssertionFailure() << "render_bench --write failed";
  }
  if (rename((data + "/BIG.4").c_str(), (data + "/LEASE.4").c_str()) != 0 ||
      rename((data + "/BIG.5").c_str(), (data + "/LEASE.5").c_str()) != 0) {
    return ::testing::AssertionFailure() << "segment files not written";
  }
  return ::testing::AssertionSuccess();
}

struct Road {
  double toQuestionMs = 0, toMenuMs = 0;
  long menuKiB = 0, interviewKiB = 0, documentKiB = 0;
};

// Main program, new document, the question answered, the mode menu.
void RunRoad(int pages, Road& road) {
  ScratchDir dir;
  ASSERT_TRUE(WriteOffice(dir, pages));
  PtySession s;
  ASSERT_TRUE(s.Start(VerdanoPath(), dir.path()));
  ASSERT_TRUE(s.WaitForText(7, 4, "Real estate"));
  road.menuKiB = PeakKiB(s.Pid());
  s.SendKey(key::kEnter);
  ASSERT_TRUE(s.WaitForText(8, 43, "Residential lease 1"));
  s.SendKey(key::kEnter);
  ASSERT_TRUE(s.WaitForTextCp437(11, 24, "(\x07)"));
  s.SendKey(key::kEnter);
  TypeNewDocument(s, "smith", "pw");
  if (::testing::Test::HasFatalFailure()) return;
  auto start = std::chrono::steady_clock::now();
  s.SendKey(key::kEnter);
  ASSERT_TRUE(s.WaitFor(
      [&] {
        return s.Text(4, 4, 25) == "Is the lease for a house?" && s.Text(25, 73, 7) == "F1=Help";
      },
      "the first question"));
  road.toQuestionMs = MsSince(start);
  road.interviewKiB = PeakKiB(s.Pid());

  start = std::chrono::steady_clock::now();
  s.SendKey(key::kEnter);  // YES, the last answer
  ASSERT_TRUE(s.WaitFor(
      [&] {
        return s.TextCp437(11, 28, 20) == "(\x07) Preview document" &&
               s.Text(17, 29, 23) == "<  OK  >       <Cancel>";
      },
      "the print mode menu", kLongMs));
  road.toMenuMs = MsSince(start);
  road.documentKiB = PeakKiB(s.Pid());
}

TEST(HandoverBench, Figures) {
  // A document of one page, and one of 5,000 preview pages (about 26 MB of text).
  for (const int pages : {1, 5000}) {
    std::vector<double> toQuestion, toMenu, menuKiB, interviewKiB, documentKiB;
    for (int run = 0; run < kRuns; ++run) {
      Road road;
      RunRoad(pages, road);
      if (::testing::Test::HasFatalFailure()) return;
      toQuestion.push_back(road.toQuestionMs);
      toMenu.push_back(road.toMenuMs);
      menuKiB.push_back(static_cast<double>(road.menuKiB));
      interviewKiB.push_back(static_cast<double>(road.interviewKiB));
      documentKiB.push_back(static_cast<double>(road.documentKiB));
    }
    const std::string size = pages == 1 ? "small" : "26 MB";
    if (pages == 1) {
      Figure("handover", "main program to the first question: ms", "verdano", Median(toQuestion));
      Figure("memory", "peak KiB, main program at the category menu", "verdano", Median(menuKiB));
      Figure("memory", "peak KiB, interview at its first question", "verdano",
             Median(interviewKiB));
    }
    Figure("handover", "last answer to the mode menu, " + size + ": ms", "verdano", Median(toMenu));
    Figure("memory", "peak KiB, document program at the mode menu, " + size, "verdano",
           Median(documentKiB));
  }
}

}  // namespace
}  // namespace vd::e2e
