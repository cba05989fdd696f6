/*
 * Draws a random interview and writes it as YAML: the kind with its questions and segments, a
 * library listing it, and a set of answers. Question kinds are drawn first, because conditions and
 * answers depend on them. One generator feeds every draw in sequence, so adding, removing or
 * reordering a draw changes everything after it for the same seed.
 */
#include "bench/hard_kind.h"

#include <fstream>
#include <random>
#include <vector>

namespace vd {
namespace {

enum class Kind { kYesNo, kNumberTest, kText, kDate, kStatement, kNotice, kSave, kLeave };

struct Question {
  Kind kind = Kind::kYesNo;
  bool twoOutcomes() const { return kind == Kind::kYesNo || kind == Kind::kNumberTest; }
  // A leaving question is kept out of later conditions.
  bool hasOutcome() const { return kind != Kind::kLeave; }
};

class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}

  // Returns 0 to n - 1, so n must be at least 1. The standard leaves the distribution's algorithm
  // open, so another standard library may draw a different kind from the same seed.
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  // A condition over questions 1 to `before` - 1: up to six alternatives of up
  // to `width` tests each, on questions picked anywhere among them.
  std::string Condition(const std::vector<Question>& qs, int before, int width) {
    std::vector<int> candidates;
    for (int q = 1; q < before; ++q) {
      if (qs[static_cast<size_t>(q - 1)].hasOutcome()) candidates.push_back(q);
    }
    if (candidates.empty()) return "";
    std::string text;
    const int terms = 1 + Below(6);
    for (int t = 0; t < terms; ++t) {
      if (t > 0) text += " or ";
      const int tests = 1 + Below(width);
      if (terms > 1 && tests > 1) text += "(";
      for (int i = 0; i < tests; ++i) {
        if (i > 0) text += " and ";
        const int q = candidates[static_cast<size_t>(Below(static_cast<int>(candidates.size())))];
        // Only kinds with two outcomes can be negated; for the others the coin is not even drawn.
        if (qs[static_cast<size_t>(q - 1)].twoOutcomes() && Below(2) == 0) text += "not ";
        text += "q" + std::to_string(q);
      }
      if (terms > 1 && tests > 1) text += ")";
    }
    return text;
  }

 private:
  std::mt19937 random_;
};

const char* TypeName(Kind k) {
  switch (k) {
    case Kind::kYesNo:
      return "yesno";
    case Kind::kNumberTest:
      return "number";
    case Kind::kText:
      return "text";
    case Kind::kDate:
      return "date";
    case Kind::kStatement:
      return "statement";
    case Kind::kNotice:
      return "notice";
    case Kind::kSave:
      return "closing-save";
    case Kind::kLeave:
      return "closing-leave";
  }
  return "yesno";
}

}  // namespace

bool WriteHardKind(const std::string& dir, int questions, int segments, unsigned seed) {
  Generator g(seed);
  std::vector<Question> qs(static_cast<size_t>(questions));
  std::vector<int> texts;
  for (int q = 1; q <= questions; ++q) {
    Question& question = qs[static_cast<size_t>(q - 1)];
    // Drawn even where the position fixes the kind, so each question uses up one draw here.
    const int pick = g.Below(20);
    // The first match wins. With 50 questions, 1 is a text, 50 the closing save and 50 * 3 / 4 =
    // 37 the closing leave; the rest follow pick, 12 chances in 20 being yes/no.
    question.kind = q == 1                   ? Kind::kText
                    : q == questions         ? Kind::kSave
                    : q == questions * 3 / 4 ? Kind::kLeave
                    : pick < 12              ? Kind::kYesNo
                    : pick < 14              ? Kind::kNumberTest
                    : pick < 16              ? Kind::kText
                    : pick < 17              ? Kind::kDate
                    : pick < 19              ? Kind::kStatement
                                             : Kind::kNotice;
  }
  std::ofstream kind(dir + "/hard.yaml");
  kind << "title: Hard random kind\nbase: HARD\nfiles: \"*.HRD\"\nfooter: \"For [q1]\"\n"
       << "questions:\n";
  for (int q = 1; q <= questions; ++q) {
    const Question& question = qs[static_cast<size_t>(q - 1)];
    kind << "  - name: q" << q << "\n    type: " << TypeName(question.kind) << "\n";
    if (question.kind == Kind::kNumberTest) kind << "    test: greater\n    value: 4\n";
    kind << "    text: \"Question " << q;
    // The list holds just the text questions already written, so a question never refers to itself
    // or to a later one.
    if (!texts.empty() && g.Below(3) == 0) {
      kind << " about [q" << texts[static_cast<size_t>(g.Below(static_cast<int>(texts.size())))]
           << "]";
    }
    kind << "?\"\n";
    // Question 2 goes without a condition, and about one in ten of the later ones does too.
    if (q > 2 && g.Below(10) < 9) kind << "    when: " << g.Condition(qs, q, 3) << "\n";
    if (question.kind == Kind::kText) texts.push_back(q);
  }
  kind << "segments:\n";
  for (int s = 1; s <= segments; ++s) {
    // Condition stops before its second argument, so questions + 1 lets a segment test the last
    // question as well.
    kind << "  - when: " << g.Condition(qs, questions + 1, 4) << "\n    text: \"Clause " << s;
    if (!texts.empty()) {
      kind << " for [q" << texts[static_cast<size_t>(g.Below(static_cast<int>(texts.size())))]
           << "]";
    }
    kind << ".\"\n";
  }
  std::ofstream library(dir + "/library.yaml");
  library << "categories:\n  - title: Hard\n    documents:\n      - hard.yaml\n";
  std::ofstream answers(dir + "/hard.answers.yaml");
  answers << "answers:\n";
  for (int q = 1; q <= questions; ++q) {
    const Question& question = qs[static_cast<size_t>(q - 1)];
    switch (question.kind) {
      case Kind::kYesNo:
        answers << "  q" << q << ": " << (g.Below(2) == 0 ? "yes" : "no") << "\n";
        break;
      case Kind::kNumberTest:
        // Draws 0 to 9, which falls on both sides of the 4 in the number test.
        answers << "  q" << q << ": " << g.Below(10) << "\n";
        break;
      case Kind::kText:
        answers << "  q" << q << ": Name " << q << "\n";
        break;
      case Kind::kDate:
        answers << "  q" << q << ": 7-18-84\n";
        break;
      // Statements, notices and closings get no answer line.
      default:
        break;
    }
  }
  return kind.good() && library.good() && answers.good();
}

}  // namespace vd
