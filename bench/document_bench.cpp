// The document program's memory and time on long documents, run for real in the
// end-to-end harness (an 80 x 25 pseudo-terminal): for the document render_bench
// writes at 10 to 10,000 preview pages it times the preparation of the text and
// the disk write in both formats, and reads the program's peak resident set
// (VmHWM) at the mode menu after each step and while it leaves. Prints a table;
// see BENCHMARKS.md.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/figure.h"
#include "bench/peak_memory.h"
#include "common/comvars.h"
#include "platform/input_event.h"
#include "tests/e2e/office.h"
#include "tests/e2e/pty_session.h"

extern char** environ;

namespace vd::e2e {
namespace {

constexpr int kLongMs = 60000;  // a guard only: 10,000 pages take seconds

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// VmHWM of the process in KiB, or -1 once it is no longer the document program
// (it has gone, or has handed over to the main program by exec).
long DocumentPeakKiB(pid_t pid) {
  char exe[4096];
  const ssize_t n =
      readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), exe, sizeof exe - 1);
  if (n <= 0 || std::string(exe, static_cast<size_t>(n)) != DocumentPath()) return -1;
  return PeakKiB(pid);
}

// Bytes the process has read so far (rchar), -1 when it cannot be read.
long long ReadBytes(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  for (std::string line; std::getline(io, line);) {
    if (line.rfind("rchar:", 0) == 0) return std::stoll(line.substr(6));
  }
  return -1;
}

// Milliseconds from `act` to the last byte of the program's answer (the output
// that follows until kQuietMs pass without any), and the bytes it read meanwhile.
constexpr int kQuietMs = 60;
struct Answer {
  double ms = 0;
  long long readBytes = 0;
};
Answer Answered(PtySession& s, const std::function<void()>& act) {
  const long long readBefore = ReadBytes(s.Pid());
  const auto start = std::chrono::steady_clock::now();
  auto last = start;
  act();
  for (;;) {
    const size_t before = s.BytesReceived();
    if (!s.WaitFor([&] { return s.BytesReceived() != before; }, "output", kQuietMs)) break;
    last = std::chrono::steady_clock::now();
  }
  return {std::chrono::duration<double, std::milli>(last - start).count(),
          ReadBytes(s.Pid()) - readBefore};
}

long long FileBytes(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// render_bench's document of about `pages` preview pages, written by render_bench
// itself, with the hand-over and the configuration the document program reads.
::testing::AssertionResult WriteWorld(const ScratchDir& dir, int pages) {
  const std::string count = std::to_string(pages);
  char* const argv[] = {const_cast<char*>(RENDER_BENCH_PATH), const_cast<char*>("--write"),
                        const_cast<char*>(count.c_str()), const_cast<char*>(dir.path().c_str()),
                        nullptr};
  pid_t pid = 0;
  int status = 0;
  if (posix_spawn(&pid, RENDER_BENCH_PATH, nullptr, nullptr, argv, environ) != 0 ||
      waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return ::testing::AssertionFailure() << "render_bench --write failed";
  }
  // Its print settings: a 66-line page, margins 8 and 66, output to disk.
  dir.Write("VERDANO.CFG", dir.Read("BIG.CFG"));
  // The prepared text takes the document's name with a last letter T: the
  // document itself moves to .TSE (its state file stays DOC.TS$).
  if (rename((dir.path() + "/DOC.TST").c_str(), (dir.path() + "/DOC.TSE").c_str()) != 0)
    return ::testing::AssertionFailure() << "DOC.TST not written";
  CommonVars vars;
  vars.documentTitle = "Lease";
  vars.documentFile = "C:\\DOC.TSE";
  vars.displayType = 1;
  dir.Write("COMVAR.$$$", FormatCommonVars(vars));
  return ::testing::AssertionSuccess();
}

bool AtMenu(const PtySession& s) {
  return s.TextCp437(11, 28, 20) == "(\x07) Preview document" && s.Text(9, 36, 9) == "[DOC.TSE]" &&
         s.Text(17, 29, 23) == "<  OK  >       <Cancel>";
}

// Write document, Print in PRINT DOCUMENT, the format in PRINT DOCUMENT TO DISK
// and Print there; the seconds from that last key to "Printing Completed.", or
// to the write limit, where Esc cancels the run.
struct Write {
  double seconds = 0;
  long long bytes = 0;
  long peakKiB = 0;
  bool completed = false;
};
int WriteLimitMs() {
  const char* limit = std::getenv("VD_DOCUMENT_BENCH_WRITE_S");
  return 1000 * (limit != nullptr ? std::atoi(limit) : 20);
}
void WriteToDisk(PtySession& s, int format, Write& w) {
  EXPECT_TRUE(OpenPrintDocument(s));
  EXPECT_EQ(s.TextCp437(13, 69, 7), "(\x07)DISK");
  s.SendKey(key::kEnter);
  EXPECT_TRUE(s.WaitFor(
      [&] {
        return s.Text(10, 30, 22) == "PRINT DOCUMENT TO DISK" &&
               s.Text(14, 15, 10) == "C:\\DOC.TXT";
      },
      "PRINT DOCUMENT TO DISK"));
  if (format == 2) {
    s.SendKey(key::kDown);  // from Print to the format
    s.SendKey(key::kRight);
    EXPECT_TRUE(s.WaitForTextCp437(12, 47, "(\x07)Document ASCII"));
    s.SendKey(key::kEnter);  // to the name
    s.SendKey(key::kEnter);  // to Print
  }
  const auto start = std::chrono::steady_clock::now();
  s.SendKey(key::kEnter);
  long peak = 0;
  const bool completed = s.WaitFor(
      [&] {
        peak = std::max(peak, DocumentPeakKiB(s.Pid()));
        return s.Text(12, 30, 19) == "Printing Completed.";
      },
      "Printing Completed.", WriteLimitMs());
  const double took = Seconds(start);
  w.peakKiB = std::max(w.peakKiB, peak);
  w.completed = completed;
  w.seconds = took;
  // Cut short by Esc at the limit (a guard: a disk write goes at full speed).
  s.SendKey(completed ? key::kEnter : key::kEsc);
  if (!completed) {
    (void)s.WaitFor([&] { return AtMenu(s) || s.Text(12, 30, 19) == "Printing Completed."; },
                    "the end of the run");
    if (!AtMenu(s)) s.SendKey(key::kEnter);
  }
  EXPECT_TRUE(s.WaitFor([&] { return AtMenu(s); }, "the mode menu"));
}

struct Figures {
  double prepareS = 0;
  long long textBytes = 0;
  long prepareKiB = 0, leavingKiB = 0;
  Write format[2];
  // End, PgUp, Home, PgDn, Down and Up in the preview (and in dialog's text box on
  // the same text).
  bool keysMeasured = false;
  Answer keys[6], peerKeys[6];
};
constexpr int kPreviewKeys[6] = {key::kEnd,  key::kPgUp, key::kHome,
                                 key::kPgDn, key::kDown, key::kUp};
constexpr const char* kPreviewKeyNames[6] = {"End", "PgUp", "Home", "PgDn", "Down", "Up"};

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return lines;
}

// Each key is pressed this often, in turn with the others; its figure is the median.
constexpr int kKeyRounds = 5;
Answer MedianAnswer(std::vector<Answer> answers) {
  std::sort(answers.begin(), answers.end(),
            [](const Answer& a, const Answer& b) { return a.ms < b.ms; });
  return answers[answers.size() / 2];
}

// The preview from the mode menu: its scrolling keys, each checked against the
// lines of the prepared text (rows 2 to 20 show 73 characters of 19 lines).
void PreviewKeys(PtySession& s, const std::string& prepared, Figures& f) {
  const std::vector<std::string> lines = SplitLines(prepared);
  ASSERT_GT(lines.size(), 16383u);
  const auto shows = [&](size_t top) {
    for (int k = 0; k < 19; ++k) {
      std::string want = lines[top - 1 + static_cast<size_t>(k)].substr(0, 73);
      want.resize(73, ' ');
      if (s.TextCp437(2 + k, 4, 73) != want) return false;
    }
    return true;
  };
  s.SendKey(key::kEnter);  // Preview document
  ASSERT_TRUE(s.WaitFor([&] { return shows(1); }, "the preview"));
  const size_t tops[6] = {16383 - 18, 16383 - 18 - 19, 1, 20, 21, 20};
  std::vector<Answer> answers[6];
  for (int round = 0; round < kKeyRounds; ++round) {
    for (int k = 0; k < 6; ++k) {
      (void)Answered(s, [] {});  // the end of what came before
      answers[k].push_back(Answered(s, [&] { s.SendKey(kPreviewKeys[k]); }));
      EXPECT_TRUE(s.WaitFor([&] { return shows(tops[k]); }, kPreviewKeyNames[k]));
    }
  }
  for (int k = 0; k < 6; ++k) f.keys[k] = MedianAnswer(answers[k]);
  s.SendKey(key::kEsc);
  ASSERT_TRUE(s.WaitFor([&] { return AtMenu(s); }, "the mode menu"));
  f.keysMeasured = true;
}

// The same keys in dialog's text box on the same text, started by a script.
void PeerPreviewKeys(const std::string& prepared, Figures& f) {
  if (access("/usr/bin/dialog", X_OK) != 0) return;
  ScratchDir dir;
  dir.Write("VIEW.TXT", prepared);
  dir.Write("run.sh", "#!/bin/sh\nexec dialog --textbox VIEW.TXT 25 80\n");
  chmod((dir.path() + "/run.sh").c_str(), 0755);
  PtySession s;
  ASSERT_TRUE(s.Start(dir.path() + "/run.sh", dir.path()));
  (void)Answered(s, [] {});  // its first screen
  std::vector<Answer> answers[6];
  for (int round = 0; round < kKeyRounds; ++round) {
    for (int k = 0; k < 6; ++k) {
      (void)Answered(s, [] {});
      answers[k].push_back(Answered(s, [&] { s.SendKey(kPreviewKeys[k]); }));
    }
  }
  for (int k = 0; k < 6; ++k) f.peerKeys[k] = MedianAnswer(answers[k]);
}

void RunOnce(int pages, Figures& f) {
  ScratchDir dir;
  ASSERT_TRUE(WriteWorld(dir, pages));
  PtySession s;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(s.Start(DocumentPath(), dir.path()));
  ASSERT_TRUE(s.WaitFor(
      [&] {
        f.textBytes = std::max(f.textBytes, FileBytes(dir.path() + "/DOC.TST"));
        return AtMenu(s);
      },
      "the mode menu after the preparation", kLongMs));
  f.prepareS = Seconds(start);
  f.prepareKiB = DocumentPeakKiB(s.Pid());
  // The keys of the preview on the longest, which the viewer cuts at 16,383 lines.
  std::string prepared;
  if (pages >= 5000) {
    prepared = dir.Read("DOC.TST");
    PreviewKeys(s, prepared, f);
    if (::testing::Test::HasFatalFailure()) return;
  }

  for (int format = 1; format <= 2; ++format) {
    Write& w = f.format[format - 1];
    WriteToDisk(s, format, w);
    w.peakKiB = std::max(w.peakKiB, DocumentPeakKiB(s.Pid()));
    const std::string kept = dir.path() + "/DOC" + std::to_string(format) + ".TXT";
    ASSERT_EQ(rename((dir.path() + "/DOC.TXT").c_str(), kept.c_str()), 0);
    w.bytes = FileBytes(kept);
  }

  // Leaving: the last figure read before the exec into the main program.
  s.SendKey(key::kEsc);
  ASSERT_TRUE(s.WaitForText(11, 24, " Exit and return to main menu?"));
  s.SendKey(key::kEnter);
  ASSERT_TRUE(s.WaitFor(
      [&] {
        // Read while the program is being replaced, VmHWM may already be the
        // new image's: the peak is the greatest reading.
        const long now = DocumentPeakKiB(s.Pid());
        if (now < 0) return true;
        f.leavingKiB = std::max(f.leavingKiB, now);
        return false;
      },
      "the hand-over to the main program"));
  EXPECT_EQ(FileBytes(dir.path() + "/DOC.TST"), -1);  // the prepared text is removed
  if (!prepared.empty()) PeerPreviewKeys(prepared, f);
}

TEST(DocumentBench, Figures) {
  std::printf(
      "| pages | prepared text bytes | prepare s | prepare MB/s | peak KiB prepared | format 1 "
      "bytes | format 1 s | format 1 KB/s | peak KiB format 1 | format 2 bytes | format 2 s | "
      "format 2 KB/s | peak KiB format 2 | peak KiB leaving |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  std::vector<Figures> all;
  for (const int pages : {10, 100, 1000, 10000}) {
    Figures f;
    RunOnce(pages, f);
    if (::testing::Test::HasFatalFailure()) return;
    std::printf("| %d | %lld | %.3f | %.0f | %ld", pages, f.textBytes, f.prepareS,
                static_cast<double>(f.textBytes) / 1e6 / f.prepareS, f.prepareKiB);
    for (const Write& w : f.format) {
      // A run cut short at the limit is marked with a star.
      std::printf(" | %lld%s | %.1f | %.1f | %ld", w.bytes, w.completed ? "" : "*", w.seconds,
                  static_cast<double>(w.bytes) / 1e3 / w.seconds, w.peakKiB);
    }
    std::printf(" | %ld |\n", f.leavingKiB);
    std::fflush(stdout);
    const std::string at = " at " + std::to_string(pages) + " pages";
    // Below 1,000 pages the program's start is most of the preparation.
    if (pages >= 1000) {
      Figure("document", "prepare MB/s" + at, "verdano",
             static_cast<double>(f.textBytes) / 1e6 / f.prepareS);
    } else {
      Figure("document", "start and prepare s" + at, "verdano", f.prepareS);
    }
    Figure("document", "peak KiB" + at, "verdano",
           static_cast<double>(
               std::max({f.prepareKiB, f.format[0].peakKiB, f.format[1].peakKiB, f.leavingKiB})));
    for (int format = 1; format <= 2; ++format) {
      const Write& w = f.format[format - 1];
      Figure("document", "disk format " + std::to_string(format) + " write s" + at, "verdano",
             w.completed ? w.seconds : -1);
    }
    if (f.keysMeasured) {
      for (int k = 0; k < 6; ++k) {
        Figure("preview", std::string(kPreviewKeyNames[k]) + ": ms", "verdano", f.keys[k].ms);
        Figure("preview", std::string(kPreviewKeyNames[k]) + ": KiB read", "verdano",
               static_cast<double>(f.keys[k].readBytes) / 1024);
        if (f.peerKeys[k].ms > 0) {
          Figure("preview", std::string(kPreviewKeyNames[k]) + ": ms", "dialog", f.peerKeys[k].ms);
          Figure("preview", std::string(kPreviewKeyNames[k]) + ": KiB read", "dialog",
                 static_cast<double>(f.peerKeys[k].readBytes) / 1024);
        }
      }
    }
    all.push_back(f);
  }
  // Ten times the pages should take about ten times as long, less where the
  // fixed start dominates.
  std::printf("\nPreparation time, tenfold pages: ");
  for (size_t i = 1; i < all.size(); ++i) {
    std::printf("%s%.1f", i > 1 ? ", " : "", all[i].prepareS / all[i - 1].prepareS);
  }
  std::printf("\nWrite limit (VD_DOCUMENT_BENCH_WRITE_S): %d s\n", WriteLimitMs() / 1000);
}

}  // namespace
}  // namespace vd::e2e
