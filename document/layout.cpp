#include "document/layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "document/assembly.h"
#include "document/docdata.h"
#include "platform/dos_errors.h"

namespace vd {
namespace {

constexpr int kMaxControlCodes = 22;

// The output refused bytes: the run stops with its error.
void OutputFailed(DocumentEngine& engine) {
  engine.outputFailed = true;
  engine.Fail({"Error writing data. ",
               engine.output ? engine.output->Error() : errnum::kDeviceUnavailable,
               engine.output ? engine.output->Reason() : std::string(),
               {}});
}

// Hands the collected bytes to the output; after a failure elsewhere (a read)
// the output still keeps what was made.
void Flush(DocumentEngine& engine) {
  std::string& pending = engine.pendingOutput;
  if (engine.outputFailed || pending.empty()) return;
  if (!engine.output || !engine.output->Write(pending)) OutputFailed(engine);
  pending.clear();
}

// The printer's control codes go out as bytes, never converted like text, so
// the text before them is handed over first.
void WriteControlCodes(DocumentEngine& engine) {
  const std::vector<uint8_t>& codes = engine.layout.settings.controlCodes;
  if (codes.empty() || engine.failed) return;
  Flush(engine);
  if (engine.outputFailed) return;
  if (!engine.output || !engine.output->WriteRaw(std::string(codes.begin(), codes.end()))) {
    OutputFailed(engine);
  }
}

// Output is collected in blocks; it reaches the output at every block, before
// every wait and prompt, and when the output ends or stops.
void Write(DocumentEngine& engine, std::string_view bytes) {
  if (engine.failed) return;
  engine.pendingOutput += bytes;
  if (engine.pendingOutput.size() >= kOutputBlockSize) Flush(engine);
}

bool Preview(const DocumentEngine& engine) {
  return engine.layout.settings.preview;
}

// `count` blanks of text, as often as every line: appended where they go,
// without a text of their own.
void WriteBlanks(DocumentEngine& engine, size_t count) {
  if (Preview(engine)) {
    engine.layout.lineBuffer.append(count, ' ');
  } else if (!engine.failed) {
    engine.pendingOutput.append(count, ' ');
    if (engine.pendingOutput.size() >= kOutputBlockSize) Flush(engine);
  }
}

// Margin k at the start of a line: a print run advances to column k.
void WriteMargin(DocumentEngine& engine, int k) {
  if (Preview(engine)) {
    if (k > 0) WriteBlanks(engine, static_cast<size_t>(k));
  } else if (k > 1) {
    WriteBlanks(engine, static_cast<size_t>(k - 1));
  }
}

void WriteHeldBlanks(DocumentEngine& engine);

void WriteText(DocumentEngine& engine, std::string_view text) {
  WriteHeldBlanks(engine);
  if (Preview(engine)) {
    engine.layout.lineBuffer += text;
  } else {
    Write(engine, text);
  }
}

void WriteHeldBlanks(DocumentEngine& engine) {
  LayoutState& l = engine.layout;
  if (l.heldBlanks == 0) return;
  const size_t count = static_cast<size_t>(l.heldBlanks);
  l.heldBlanks = 0;
  WriteBlanks(engine, count);
}

void HardLineEnd(DocumentEngine& engine) {
  WriteHeldBlanks(engine);
  if (!Preview(engine)) {
    Write(engine, "\r\n");
    return;
  }
  std::string& line = engine.layout.lineBuffer;
  line.resize(kPreviewLineWidth, ' ');
  line += "\r\n";
  Write(engine, line);
  line.clear();
}

// A document format that ends wrapped lines with CR alone is joined again by
// the word processor, which needs the blank; every other line ends without it.
void WrappedLineEnd(DocumentEngine& engine) {
  LayoutState& l = engine.layout;
  if (Preview(engine)) {
    l.heldBlanks = 0;
    HardLineEnd(engine);
  } else {
    if (l.settings.wrappedLineEnd != "\r") l.heldBlanks = 0;
    WriteHeldBlanks(engine);
    Write(engine, l.settings.wrappedLineEnd);
  }
}

// `text` broken at blanks into lines of at most `width` characters; a word
// longer than that is broken where the width ends, so nothing is lost.
std::vector<std::string> WrapAtBlanks(std::string_view text, size_t width) {
  std::vector<std::string> lines;
  width = std::max<size_t>(width, 1);
  while (text.size() > width) {
    size_t cut = text.rfind(' ', width);
    size_t next = cut;
    if (cut == std::string_view::npos || text.find_first_not_of(' ') >= cut) {
      cut = width;
      next = width;
    }
    std::string_view head = text.substr(0, cut);
    while (!head.empty() && head.back() == ' ') head.remove_suffix(1);
    lines.emplace_back(head);
    text.remove_prefix(next);
    const size_t start = text.find_first_not_of(' ');
    text.remove_prefix(start == std::string_view::npos ? text.size() : start);
  }
  if (!text.empty() || lines.empty()) lines.emplace_back(text);
  return lines;
}

void BlankLines(DocumentEngine& engine, int from, int to) {
  for (int line = from; line <= to && !engine.failed; ++line) HardLineEnd(engine);
}

void Progress(DocumentEngine& engine) {
  const LayoutState& l = engine.layout;
  if (!Preview(engine) && engine.hooks.printProgress) {
    engine.hooks.printProgress(l.pageCount + 1, l.currentLine, l.copy);
  }
}

void Pace(DocumentEngine& engine) {
  if (engine.data.pacingCount > 0 && engine.hooks.pacing) {
    engine.hooks.pacing(engine.data.pacingCount);
  }
}

// An exact half goes to the even neighbour.
int HalfRoundedEven(int width) {
  return static_cast<int>(std::nearbyint(width / 2.0));
}

// Ends a line of flowed text, wrapped or at a hard return, or the page when
// its text lines are full; the next line starts at column 0, its margin not
// yet written. False when the run stopped at the page break.
bool EndFlowedLine(DocumentEngine& engine, bool wrapped) {
  LayoutState& l = engine.layout;
  if (l.currentLine > l.lastTextLine) {
    PageBreak(engine);
    return !engine.Stopped();
  }
  if (wrapped) {
    WrappedLineEnd(engine);
  } else {
    HardLineEnd(engine);
  }
  ++l.currentLine;
  l.column = 0;
  return true;
}

// Ends the line where flowed text wraps.
void WrapLine(DocumentEngine& engine) {
  if (EndFlowedLine(engine, true)) Progress(engine);
}

// Writes the word buffer, on a new line when it does not fit on this one; a
// word too long for a whole line is broken at the right margin.
void PlaceWord(DocumentEngine& engine) {
  LayoutState& l = engine.layout;
  if (l.word.empty()) return;
  if (l.column > 0 && static_cast<int>(l.word.size()) + l.column >= l.textWidth) {
    WrapLine(engine);
    if (engine.Stopped()) return;
  }
  if (l.column == 0) WriteMargin(engine, l.settings.leftMargin);
  const size_t most = static_cast<size_t>(std::max(l.textWidth - 1, 1));
  while (l.word.size() > most && l.textWidth > 1) {
    WriteText(engine, std::string_view(l.word).substr(0, most));
    l.word.erase(0, most);
    WrapLine(engine);
    if (engine.Stopped()) return;
    WriteMargin(engine, l.settings.leftMargin);
  }
  WriteText(engine, l.word);
  l.column += static_cast<int>(l.word.size());
  l.word.clear();
}

// A centred or half-line piece: the first line placed as a word, each further
// one on a line of its own.
void PlacePieceLines(DocumentEngine& engine, std::vector<std::string> lines) {
  LayoutState& l = engine.layout;
  for (size_t k = 0; k < lines.size(); ++k) {
    if (k > 0) {
      WrapLine(engine);
      if (engine.Stopped()) return;
    }
    l.word = std::move(lines[k]);
    PlaceWord(engine);
    if (engine.Stopped()) return;
  }
}

void LayoutFlowed(DocumentEngine& engine, int c) {
  LayoutState& l = engine.layout;
  const auto done = [&l, c] {
    l.previous = c;
    l.segmentStart = false;
  };
  const auto collect = [&l, c, &done] {
    l.word += static_cast<char>(c);
    done();
  };
  if (l.centring == 1) return collect();
  if (l.centring == 2) {
    // A piece too long for one line is centred a line at a time, not cut.
    const int length = static_cast<int>(l.word.size());
    std::vector<std::string> lines;
    if (length < l.textWidth) {
      lines.push_back(l.word);
    } else {
      lines = WrapAtBlanks(l.word, static_cast<size_t>(std::max(l.textWidth - 1, 1)));
    }
    for (std::string& line : lines) {
      const int free = l.textWidth - static_cast<int>(line.size());
      if (free > 0) line.insert(0, static_cast<size_t>(free / 2), ' ');
    }
    l.word.clear();
    l.centring = 0;
    PlacePieceLines(engine, std::move(lines));
  } else if (l.halfLine == 1) {
    return collect();
  } else if (l.halfLine == 2) {
    // Every line of the piece starts on the half line, as the rule above it
    // does: a long one goes on under it rather than starting further left.
    int indent = HalfRoundedEven(l.textWidth);
    if (l.textWidth - 1 - indent < 1) indent = 0;
    std::vector<std::string> lines =
        WrapAtBlanks(l.word, static_cast<size_t>(std::max(l.textWidth - 1 - indent, 1)));
    for (std::string& line : lines) line.insert(0, static_cast<size_t>(indent), ' ');
    l.word.clear();
    l.halfLine = 0;
    PlacePieceLines(engine, std::move(lines));
  } else if (c != '\r' && c != ' ') {
    return collect();
  }

  PlaceWord(engine);
  if (engine.Stopped()) return;
  if (c == ' ') {
    if (l.column > 0 || l.previous == '\r' || l.segmentStart) {
      if (l.column == 0) WriteMargin(engine, l.settings.leftMargin);
      ++l.heldBlanks;
      ++l.column;
    }
  } else if (c == '\r') {
    if (!EndFlowedLine(engine, false)) return;
  }
  Progress(engine);
  done();
}

// The longest line of the lines layout, which has no margins: the page width,
// and in the preview never more than its line.
size_t LinesWidth(const LayoutState& l) {
  int width = l.settings.pageWidth;
  if (l.settings.preview) width = std::min(width, kPreviewLineWidth);
  // The print options refuse a page width below 1; without one nothing wraps.
  return width >= 1 ? static_cast<size_t>(width) : std::string::npos;
}

// Writes the line being laid out; one longer than the width is wrapped at a
// blank and goes on under its own indent. `ended`: a line end follows. Every
// output gets CR LF here too: a printer or spooler given CR alone prints each
// line of a page over the one before.
void WriteLinesText(DocumentEngine& engine, bool ended) {
  LayoutState& l = engine.layout;
  std::string text;
  text.swap(l.linesText);
  const size_t width = LinesWidth(l);
  if (text.size() <= width) {
    if (!text.empty()) WriteText(engine, text);
    if (ended) HardLineEnd(engine);
    return;
  }
  size_t indent = std::min(text.find_first_not_of(' '), text.size());
  if (indent + 1 >= width) indent = 0;
  const std::vector<std::string> lines =
      WrapAtBlanks(std::string_view(text).substr(indent), width - indent);
  for (size_t k = 0; k < lines.size(); ++k) {
    if (k > 0) {
      if (l.currentLine > l.lastTextLine) {
        PageBreak(engine);
        if (engine.Stopped()) return;
      }
    }
    WriteText(engine, std::string(indent, ' ') + lines[k]);
    if (k + 1 < lines.size() || ended) {
      HardLineEnd(engine);
      if (k + 1 < lines.size()) {
        ++l.currentLine;
        Progress(engine);
      }
    }
  }
}

void LayoutLines(DocumentEngine& engine, int c) {
  LayoutState& l = engine.layout;
  l.centring = 0;
  if (l.currentLine > l.lastTextLine && l.linesText.empty()) {
    PageBreak(engine);
    if (engine.Stopped()) return;
  }
  if (c == '\r') {
    WriteLinesText(engine, true);
    if (engine.Stopped()) return;
    ++l.currentLine;
  } else {
    l.linesText += static_cast<char>(c);
  }
  Progress(engine);
  l.previous = c;
}

// The footer line's text; one too long for the line goes on below it, from
// the same margin.
std::vector<std::string> FooterLines(const DocumentEngine& engine) {
  const LayoutState& l = engine.layout;
  const std::string& footer = engine.data.footerText;
  if (!footer.empty() && footer[0] == '`') return {" "};
  std::string line = "Page";
  line +=
      Preview(engine) ? " " + std::to_string(l.pageCount) + " " : NumberField(l.pageCount) + " ";
  line += footer;
  const size_t width =
      engine.data.layoutMode == 1 ? static_cast<size_t>(std::max(l.textWidth, 1)) : LinesWidth(l);
  return line.size() <= width ? std::vector<std::string>{line} : WrapAtBlanks(line, width);
}

void TopMargin(DocumentEngine& engine) {
  const LayoutState& l = engine.layout;
  for (int line = 1; line <= l.settings.topMargin && !engine.failed; ++line) {
    HardLineEnd(engine);
    if (Preview(engine) && engine.hooks.checkCancel && engine.hooks.checkCancel()) {
      engine.cancelRequest = true;
      return;
    }
  }
}

RunResult Result(const DocumentEngine& engine) {
  if (engine.failed) return RunResult::kFailed;
  return engine.cancelRequest ? RunResult::kCancelled : RunResult::kDone;
}

}  // namespace

LayoutSettings PreviewLayout() {
  return LayoutSettings{};
}

LayoutSettings PrintLayout(const PrintSettings& print) {
  LayoutSettings s;
  s.preview = false;
  s.topMargin = print.topMargin;
  s.bottomMargin = print.bottomMargin;
  const bool disk = print.outputPort == kDiskOutput;
  s.leftMargin = disk && print.diskFormat == 2 ? 0 : print.leftMargin;
  s.rightMargin = print.rightMargin;
  s.pageLength = print.pageLength;
  s.pageWidth = print.pageWidth;
  s.copies = print.copies;
  s.manualFeed = print.paperFeed == "M";
  s.controlCodes = ControlCodeBytes(print.controlCodes);
  // The document format ends wrapped lines with CR alone.
  s.wrappedLineEnd = disk && print.diskFormat != 1 ? "\r" : "\r\n";
  return s;
}

int CheckControlCodes(std::string& codes) {
  constexpr std::string_view kSeparators = " ,/";
  std::string_view text = codes;
  const size_t first = text.find_first_not_of(kSeparators);
  if (first == std::string_view::npos) {
    codes.clear();
    return 0;
  }
  text = text.substr(first, text.find_last_not_of(kSeparators) - first + 1);
  std::string normal;
  int sets = 0;
  while (true) {
    const size_t end = text.find_first_of(kSeparators);
    const std::string_view set = text.substr(0, end);
    if (++sets > kMaxControlCodes) return -1;
    int value = 0;
    for (const char c : set) {
      if (c < '0' || c > '9') return -1;
      value = std::min(value * 10 + (c - '0'), 1000);
    }
    if (value < 1 || value > 255) return -1;
    if (!normal.empty()) normal += ',';
    normal += std::to_string(value);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  codes = std::move(normal);
  return 0;
}

std::vector<uint8_t> ControlCodeBytes(std::string_view codes) {
  // The separators of the print options' check; values outside 1 to 255 are dropped.
  constexpr std::string_view kSeparators = " ,/";
  std::vector<uint8_t> bytes;
  // The limit counts bytes kept, not entries: "27,,300 15" gives 27 and 15, and neither the empty
  // entry nor 300 uses up a place.
  while (!codes.empty() && static_cast<int>(bytes.size()) < kMaxControlCodes) {
    const size_t end = codes.find_first_of(kSeparators);
    const std::string_view set = codes.substr(0, end);
    const std::optional<long> value = set.empty() ? std::nullopt : FieldNumber(set);
    if (value && *value >= 1 && *value <= 255) bytes.push_back(static_cast<uint8_t>(*value));
    if (end == std::string_view::npos) break;
    codes.remove_prefix(end + 1);
  }
  return bytes;
}

void LayOutWords(DocumentEngine& engine, const std::array<bool, 128>& stops) {
  LayoutState& l = engine.layout;
  SegmentTextReader& text = engine.segmentText;
  // The words are decoded straight into the line's text, after the blanks
  // held before them; one that does not fit (or is not followed by a blank)
  // is taken back into the word buffer, the blanks held again. The blank
  // after a word is held, so that a line wrapped after it ends without it.
  std::string& out = Preview(engine) ? l.lineBuffer : engine.pendingOutput;
  while (l.column > 0 && !engine.failed) {
    const size_t mark = out.size();
    const size_t blanks = static_cast<size_t>(l.heldBlanks);
    out.append(blanks, ' ');
    const int last = text.AppendTextWhileNot(out, stops);
    const int length = static_cast<int>(out.size() - mark - blanks);
    if (length == 0) {
      out.resize(mark);
      return;
    }
    if (length + l.column >= l.textWidth || !text.TakeBlank()) {
      l.word.assign(out, mark + blanks);
      out.resize(mark);
      l.previous = last;
      return;
    }
    l.heldBlanks = 1;
    l.column += length + 1;
    Progress(engine);
    l.previous = ' ';
    if (!Preview(engine) && out.size() >= kOutputBlockSize) Flush(engine);
    if (engine.Stopped()) return;
  }
}

void LayoutChar(DocumentEngine& engine, int c) {
  if (engine.failed) return;
  Pace(engine);
  if (engine.data.layoutMode == 1) {
    LayoutFlowed(engine, c);
  } else {
    LayoutLines(engine, c);
  }
}

void PageBreak(DocumentEngine& engine) {
  LayoutState& l = engine.layout;
  const bool preview = Preview(engine);
  // The page ends the line: blanks held after its last word go, and a line
  // of the lines layout still being laid out is written.
  l.heldBlanks = 0;
  bool textOnLine = l.column > 0;
  if (!l.linesText.empty()) {
    WriteLinesText(engine, false);
    if (engine.Stopped()) return;
    textOnLine = true;
  }
  if (preview) textOnLine = !l.lineBuffer.empty();
  ++l.pageCount;

  const std::vector<std::string> footer = FooterLines(engine);
  // The footer and the COPY line end on the page's last line at the latest
  // (a small bottom margin, a long footer): past it, every later line would
  // go one down, and a PDF page or the next sheet would start with them.
  // They move up into the blank lines above the footer instead.
  const int footerBlock = static_cast<int>(footer.size()) + (l.copy >= 2 ? 1 : 0);
  const int footerLine = std::max(l.currentLine + (textOnLine ? 1 : 0),
                                  std::min(l.bodyEnd, l.settings.pageLength + 1 - footerBlock));
  // The first of them ends the line that holds text.
  BlankLines(engine, l.currentLine, footerLine - 1);

  const int k = engine.data.layoutMode * l.settings.leftMargin;
  for (size_t n = 0; n < footer.size(); ++n) {
    if (n > 0) HardLineEnd(engine);
    WriteMargin(engine, k);
    WriteText(engine, footer[n]);
  }
  l.currentLine = footerLine + static_cast<int>(footer.size());
  HardLineEnd(engine);
  if (!preview) {
    Progress(engine);
    Flush(engine);
    if (engine.hooks.pageWait) engine.hooks.pageWait();
  }
  if (l.copy >= 2) {
    WriteMargin(engine, k);
    WriteText(engine, "COPY");
    HardLineEnd(engine);
    ++l.currentLine;
  }
  Progress(engine);
  BlankLines(engine, l.currentLine, l.settings.pageLength);

  if (!l.finalPage) {
    if (l.settings.manualFeed) Flush(engine);
    if (l.settings.manualFeed && engine.hooks.manualFeed && !engine.hooks.manualFeed()) {
      engine.cancelRequest = true;
      return;
    }
    l.currentLine = 1;
    BlankLines(engine, 1, l.settings.topMargin);
    l.currentLine = l.settings.topMargin + 1;
    Progress(engine);
  }
  l.finalPage = false;
  l.column = 0;
}

RunResult GenerateDocument(DocumentEngine& engine, const LayoutSettings& settings) {
  EngineHooks& hooks = engine.hooks;
  LayoutState& l = engine.layout;
  l = LayoutState{};
  l.settings = settings;
  engine.cancelRequest = false;
  engine.AskInterruptNext();
  if (hooks.escInterception) hooks.escInterception(true);
  const bool pointer = !settings.preview;
  if (pointer && hooks.mousePointer) hooks.mousePointer(true);
  l.textWidth = settings.rightMargin - settings.leftMargin;
  l.bodyEnd = settings.pageLength - settings.bottomMargin;
  l.lastTextLine = l.bodyEnd - 3;

  bool intercepting = true;
  engine.pendingOutput.clear();
  engine.outputFailed = false;
  engine.pendingOutput.reserve(kOutputBlockSize + kPreviewLineWidth + 2);
  const auto stop = [&] {
    Flush(engine);  // what was made before a cancel stays in the output
    if (intercepting && hooks.escInterception) hooks.escInterception(false);
    if (pointer && hooks.mousePointer) hooks.mousePointer(false);
    return Result(engine);
  };
  for (l.copy = 1; l.copy <= settings.copies; ++l.copy) {
    l.pageCount = 0;
    if (!settings.preview) WriteControlCodes(engine);
    TopMargin(engine);
    if (engine.Stopped()) return stop();
    l.currentLine = settings.topMargin + 1;
    if (RestartSegmentText(engine) != RunResult::kDone) return stop();
    l.ordinal = 0;
    if (AssembleSegments(engine) != RunResult::kDone) return stop();
    l.finalPage = true;
    PageBreak(engine);
    if (engine.Stopped()) return stop();
  }
  Flush(engine);
  if (engine.failed) return stop();
  // The rest was dropped for a cancel that no later Esc check saw: no
  // completion for a document that did not reach the printer whole.
  if (engine.output && engine.output->GivenUp()) {
    engine.cancelRequest = true;
    return stop();
  }
  if (engine.output && !engine.output->Close()) {
    OutputFailed(engine);
    return stop();
  }
  if (hooks.beep) hooks.beep();
  if (!settings.preview) {
    if (hooks.escInterception) hooks.escInterception(false);
    intercepting = false;
    if (hooks.completion) hooks.completion();
  }
  return stop();
}

}  // namespace vd
