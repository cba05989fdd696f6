#include "document/assembly.h"

#include <array>

#include "document/docdata.h"
#include "document/layout.h"

namespace vd {
namespace {

void LayOutText(DocumentEngine& engine, std::string_view text) {
  for (const char c : text) {
    LayoutChar(engine, static_cast<uint8_t>(c));
    if (engine.Stopped()) return;
  }
}

// The characters that end a word or carry markup in flowed text (and the
// segment markers): every other one only joins the word buffer.
constexpr auto kWordStops = [] {
  std::array<bool, 128> stops{};
  for (const char c : {' ', '\r', '\n', '{', '}', '|', '[', ']', '^', '~'}) {
    stops[static_cast<size_t>(c)] = true;
  }
  return stops;
}();

// True while a letter of a word would only be appended to the word buffer by
// EmitChar and LayoutChar (no markup, no pending page break, no pacing, no field).
bool JoinsWords(const DocumentEngine& engine) {
  const LayoutState& l = engine.layout;
  return engine.data.layoutMode == 1 && engine.data.pacingCount <= 0 && l.centring == 0 &&
         l.halfLine == 0 && !l.inField && !l.segmentStart && l.previous != '\r';
}

// True for the most common character of flowed text: see JoinsWords.
bool JoinsWord(const DocumentEngine& engine, int c) {
  return c >= 0 && c < 128 && !kWordStops[static_cast<size_t>(c)] && JoinsWords(engine);
}

// The field text includes its closing bracket.
void EvaluateField(DocumentEngine& engine, std::string_view field) {
  LayoutState& layout = engine.layout;
  if (field.starts_with("PAGE")) {
    LayOutText(engine, std::to_string(layout.pageCount + 1));
  } else if (field.starts_with("BREAK")) {
    const std::optional<long> lines = FieldNumber(field.size() > 6 ? field.substr(6) : "");
    if (lines && layout.currentLine > layout.lastTextLine - *lines) PageBreak(engine);
  } else {
    const std::optional<long> k = FieldNumber(field);
    const std::string* answer = k ? PreparedAnswer(engine.data, *k) : nullptr;
    if (answer == nullptr) return;
    for (const char c : *answer) {
      if (c == '\r') continue;
      const int ch = static_cast<uint8_t>(c);
      if (JoinsWord(engine, ch)) {
        engine.layout.word += c;  // as LayoutChar would add it
        engine.layout.previous = ch;
        continue;
      }
      LayoutChar(engine, ch);
      if (engine.Stopped()) return;
    }
  }
}

}  // namespace

bool SelectSegment(const DocumentData& data, int segment) {
  if (segment < 1 || segment > data.segmentCount) return false;
  for (int row = 0; row < data.rowCount; ++row) {
    // The table runs by segment, then row, then word. With 4 rows of 2 words, segment 3 and row 1
    // start at (2 * 4 + 1) * 2 = 18.
    const size_t at = (static_cast<size_t>(segment - 1) * static_cast<size_t>(data.rowCount) +
                       static_cast<size_t>(row)) *
                      static_cast<size_t>(data.wordCount);
    const uint16_t* words = data.conditionTable.data() + at;
    bool holds = true;
    for (int q = 1; q <= data.answerCount && holds; ++q) {
      const int code = QuestionCode(words, data.wordCount, q);
      // Code 0 rejects the segment at once, without trying later rows; code 3 accepts any state of
      // the question.
      if (code == 0) return false;
      if (code != 3 && QuestionCode(data.stateWords, q) != code) holds = false;
    }
    if (holds) return true;
  }
  return false;
}

void StartSegment(LayoutState& layout) {
  // The ordinal count is not reset here, so the numbering runs on from one segment to the next.
  layout.centring = 0;
  layout.halfLine = 0;
  layout.previous = 0;
  layout.segmentStart = true;
  layout.column = 0;
}

void EmitChar(DocumentEngine& engine, int c, int u) {
  LayoutState& layout = engine.layout;
  const bool flowed = engine.data.layoutMode == 1;
  if (c == '{') {
    layout.centring = 1;
    return;
  }
  if (c == '}') {
    layout.centring = 2;
    return;
  }
  if (c == '|' && layout.halfLine < 2) {
    ++layout.halfLine;
    return;
  }
  if ((layout.previous == '\r' || layout.segmentStart) &&
      layout.currentLine > layout.lastTextLine) {
    PageBreak(engine);
    if (engine.Stopped()) return;
  }
  if (c == '\r') {
    if (flowed && layout.previous == kSoftLineEnd) return;
    if (flowed && u == kSoftLineEnd) {
      layout.previous = kSoftLineEnd;
      return;
    }
    LayoutChar(engine, '\r');
    return;
  }
  if (c == '\n') return;
  if (c == '[') {
    layout.inField = true;
    return;
  }
  if (c == '^' && !layout.inField) {
    if (layout.ordinal >= static_cast<int>(kOrdinalWords.size())) {
      engine.Fail({"Too many ordinal markers. ", errnum::kSubscriptOutOfRange, {}, {}});
      return;
    }
    LayOutText(engine, kOrdinalWords[static_cast<size_t>(layout.ordinal++)]);
    if (!engine.Stopped()) LayoutChar(engine, ':');
    return;
  }
  if (!layout.inField) LayoutChar(engine, c);
  if (engine.Stopped()) return;
  if (layout.inField) layout.field += static_cast<char>(c);
  if (c == ']') {
    // Taken out whole, so that the next field starts from an empty text.
    std::string field;
    field.swap(layout.field);
    layout.inField = false;
    EvaluateField(engine, field);
  }
}

RunResult AssembleSegments(DocumentEngine& engine) {
  const int count = engine.data.segmentCount;
  for (int s = 1; s <= count; ++s) {
    if (engine.hooks.segmentProgress && engine.hooks.segmentProgress(s, count)) {
      engine.cancelRequest = true;
    }
    engine.AskInterruptNext();  // which also shows the segment's progress at once
    StartSegment(engine.layout);
    const bool included = SelectSegment(engine.data, s);
    bool inside = false;
    for (;;) {
      if (engine.Stopped()) break;
      SegmentChar ch;
      if (!DecodeByte(engine, ch)) {
        engine.Fail({"Problem reading segments file. ",
                     SegmentReadError(engine),
                     {},
                     engine.data.segmentTextFile});
        break;
      }
      if (ch.c == '~') {
        SegmentChar next;
        if (!DecodeByte(engine, next)) {
          engine.Fail({"Problem reading input file. ",
                       SegmentReadError(engine),
                       {},
                       engine.data.segmentTextFile});
          break;
        }
        if (next.c == '~') {
          inside = !inside;
          if (!inside) break;
        } else if (inside && included) {
          EmitChar(engine, '~', ch.u);
          if (!engine.Stopped()) EmitChar(engine, next.c, next.u);
        }
      } else if (inside && included) {
        if (JoinsWord(engine, ch.c)) {
          LayoutState& l = engine.layout;
          l.word += static_cast<char>(ch.c);
          // The rest of the word, as far as the block in hand goes.
          const int last = engine.segmentText.AppendTextWhileNot(l.word, kWordStops);
          l.previous = last >= 0 ? last : ch.c;
        } else {
          EmitChar(engine, ch.c, ch.u);
          // After a blank most of a paragraph is words and single blanks.
          if (ch.c == ' ' && engine.layout.word.empty() && JoinsWords(engine)) {
            LayOutWords(engine, kWordStops);
          }
        }
      }
    }
    if (engine.failed) return RunResult::kFailed;
    if (engine.cancelRequest) return RunResult::kCancelled;
    if (included) LayoutChar(engine, '\r');
    if (engine.Stopped()) return engine.failed ? RunResult::kFailed : RunResult::kCancelled;
  }
  return RunResult::kDone;
}

}  // namespace vd
