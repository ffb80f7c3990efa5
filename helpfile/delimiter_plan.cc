#include "helpfile/delimiter_plan.h"

#include <algorithm>
#include <array>
#include <limits>

namespace helpfile {

namespace {

using helpformat::kKeywordMark;

constexpr char kTilde = '~';
constexpr std::int32_t kFallbackLabel = 2;
constexpr int kNever = std::numeric_limits<int>::max() / 2;
// Work on line plans for one topic before it is planned greedily instead:
// a little more for each byte of its text and keyword record, so that the
// time stays that of the file's size. Topics that the compiler writes from
// a source need about 2 per byte, at most some 1,200 in all.
constexpr std::size_t kPlanFloor = 16'384;
constexpr std::size_t kPlanPerByte = 16;
constexpr std::size_t kPlanBudget = 4'000'000;

std::size_t PlanBudget(const Topic& topic) {
  return std::min(kPlanBudget, kPlanFloor + kPlanPerByte * (topic.text_bytes + 2 * topic.keywords.size()));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsMark(char c) { return static_cast<unsigned char>(c) == kKeywordMark; }

// Labels are topic numbers, 0 to 65535: never negative.
std::size_t Digits(std::int32_t label) {
  std::size_t digits = 1;
  for (; label >= 10; label /= 10) ++digits;
  return digits;
}

// A lone tilde must not touch a tilde of the text, which would join it
// into a tilde group.
bool CanOpen(std::string_view line, std::size_t q) {
  return (q == 0 || line[q - 1] != kTilde) && q + 1 < line.size() && line[q + 1] != kTilde;
}

// The extra bytes a close in `form` costs over the one delimiter byte, or
// kNever where it would not read back. A label's digits must not run into
// digits of the text; the bare tilde reads the next ':' as a label and
// joins a next tilde, which a colon without digits (taken with the tilde)
// keeps apart; only a keyword left open at the very end of a line is
// closed by the compiler.
int CloseCost(const Labels& labels, std::string_view line, std::size_t q, std::uint16_t target,
              CloseForm form) {
  bool last = q + 1 == line.size();
  bool fallback = target == labels.fallback_target;
  if (form == CloseForm::kLineEnd) return last && fallback ? -1 : kNever;
  if (line[q - 1] == kTilde) return kNever;
  if (form == CloseForm::kBare) {
    return fallback && (last || (line[q + 1] != ':' && line[q + 1] != kTilde)) ? 0 : kNever;
  }
  if (!last && IsDigit(line[q + 1])) return kNever;
  if (form == CloseForm::kColon) return fallback ? 1 : kNever;
  return static_cast<int>(1 + Digits(LabelOf(labels, target)));
}

// States of a line plan after a delimiter character: whether a keyword is
// open, and whether the next character, when it is a delimiter too, must
// stay plain (it would join a bare closing tilde, or close an empty keyword).
enum Phase { kClosed, kClosedBare, kOpen, kJustOpened, kPhases };

enum Action : std::uint8_t { kPlain, kOpenHere, kCloseLabelled, kCloseBare, kCloseColon, kCloseLineEnd };

struct Step {
  std::uint8_t from = 0;  // the phase before
  Action action = kPlain;
};

// For one line and the targets from `first` on: the fewest extra bytes with
// which it takes c targets, for every c, and how.
// A tidy plan writes every label it can, as an author would: a bare tilde
// or a keyword left open makes the compiler report the fallback. A tight
// one takes whatever form is shortest, for a line that is full.
enum class Fit { kTidy, kTight };

struct LinePlanner {
  const Labels& labels;
  std::string_view line;
  const std::vector<std::uint16_t>& targets;
  std::size_t first;
  Fit fit;
  std::vector<std::size_t> marks;
  std::size_t most = 0;  // targets it may take
  // cost[j][phase] after the marks so far; steps[mark][j][phase].
  std::vector<std::array<int, kPhases>> cost;
  std::vector<std::vector<std::array<Step, kPhases>>> steps;

  void Relax(std::vector<std::array<int, kPhases>>& next, std::vector<std::array<Step, kPhases>>& step,
             std::size_t j, int phase, int value, Step how) {
    if (value < next[j][phase]) {
      next[j][phase] = value;
      step[j][phase] = how;
    }
  }

  void Run() {
    for (std::size_t q = 0; q < line.size(); ++q) {
      if (IsMark(line[q])) marks.push_back(q);
    }
    most = std::min(marks.size() / 2, targets.size() - first);
    cost.assign(most + 1, {kNever, kNever, kNever, kNever});
    cost[0][kClosed] = 0;
    for (std::size_t k = 0; k < marks.size(); ++k) {
      std::size_t q = marks[k];
      bool adjacent = k > 0 && marks[k - 1] + 1 == q;
      std::vector<std::array<int, kPhases>> next(most + 1, {kNever, kNever, kNever, kNever});
      std::vector<std::array<Step, kPhases>> step(most + 1);
      for (std::size_t j = 0; j <= most; ++j) {
        for (int p = 0; p < kPhases; ++p) {
          int c = cost[j][p];
          if (c >= kNever) continue;
          // The restrictions concern the very next character only.
          int phase = adjacent ? p : (p == kClosedBare ? kClosed : p == kJustOpened ? kOpen : p);
          auto from = static_cast<std::uint8_t>(p);
          bool open = phase == kOpen || phase == kJustOpened;
          Relax(next, step, j, open ? kOpen : kClosed, c, {from, kPlain});
          if (phase == kClosed && CanOpen(line, q)) Relax(next, step, j, kJustOpened, c, {from, kOpenHere});
          if (!open || j == most) continue;
          std::uint16_t target = targets[first + j];
          int line_end = CloseCost(labels, line, q, target, CloseForm::kLineEnd);
          if (fit == Fit::kTidy && phase != kJustOpened && CloseCost(labels, line, q, target, CloseForm::kLabelled) < kNever) {
            line_end = kNever;
          }
          if (line_end < kNever) Relax(next, step, j + 1, kClosed, c + line_end, {from, kCloseLineEnd});
          // A tilde that ends its line opens an empty keyword, which the
          // compiler closes: the only way to one that is empty.
          if (phase == kJustOpened) continue;
          int labelled = CloseCost(labels, line, q, target, CloseForm::kLabelled);
          int bare = CloseCost(labels, line, q, target, CloseForm::kBare);
          int colon = CloseCost(labels, line, q, target, CloseForm::kColon);
          if (fit == Fit::kTidy && labelled < kNever) bare = colon = kNever;
          if (labelled < kNever) Relax(next, step, j + 1, kClosed, c + labelled, {from, kCloseLabelled});
          if (bare < kNever) Relax(next, step, j + 1, kClosedBare, c + bare, {from, kCloseBare});
          if (colon < kNever) Relax(next, step, j + 1, kClosed, c + colon, {from, kCloseColon});
        }
      }
      cost = std::move(next);
      steps.push_back(std::move(step));
    }
  }

  // Fewest extra bytes for c targets, the line ending with no keyword open.
  int Best(std::size_t c, int* phase = nullptr) const {
    int best = kNever;
    for (int p : {kClosed, kClosedBare}) {
      if (cost[c][p] < best) {
        best = cost[c][p];
        if (phase) *phase = p;
      }
    }
    return best;
  }

  std::vector<Pair> Pairs(std::size_t c) const {
    std::vector<Pair> pairs(c);
    int phase = 0;
    Best(c, &phase);
    std::size_t j = c;
    for (std::size_t k = marks.size(); k-- > 0;) {
      Step s = steps[k][j][phase];
      if (s.action == kOpenHere) pairs[j].open = marks[k];
      if (s.action >= kCloseLabelled) {
        --j;
        pairs[j].close = marks[k];
        pairs[j].target = targets[first + j];
        pairs[j].form = s.action == kCloseLabelled ? CloseForm::kLabelled
                        : s.action == kCloseBare   ? CloseForm::kBare
                        : s.action == kCloseColon  ? CloseForm::kColon
                                                   : CloseForm::kLineEnd;
      }
      phase = s.from;
    }
    return pairs;
  }
};

// Bytes of the line as written with no pair: each stretch of tildes takes
// one more tilde.
std::size_t PlainLength(std::string_view line) {
  std::size_t length = line.size();
  for (std::size_t q = 0; q < line.size(); ++q) {
    if (line[q] == kTilde && (q == 0 || line[q - 1] != kTilde)) ++length;
  }
  return length;
}

bool Plannable(std::string_view line, std::size_t capacity) {
  return CountMarks(line) <= MarksALineHolds(capacity);
}

// Lines in order, each taking as many of the remaining targets as it can
// with the cheapest forms: used where the full plan would take too long.
TopicPlan PlanGreedily(const Labels& labels, const Topic& topic, std::size_t capacity) {
  TopicPlan plan;
  for (const std::string& line : topic.text.lines) {
    if (!Plannable(line, capacity)) {
      plan.lines.emplace_back();
      continue;
    }
    LinePlanner planner{labels, line, topic.keywords, plan.placed, Fit::kTight, {}, 0, {}, {}};
    planner.Run();
    std::size_t c = planner.most;
    while (c > 0 && planner.Best(c) >= kNever) --c;
    plan.lines.push_back(planner.Pairs(c));
    plan.placed += c;
  }
  return plan;
}

}  // namespace

Labels MakeLabels(std::size_t topics, std::optional<std::size_t> fallback) {
  Labels labels;
  for (std::size_t t = 0; t < topics; ++t) labels.of_topic.push_back(static_cast<std::int32_t>(t));
  if (fallback && *fallback < topics) {
    labels.of_topic[*fallback] = kFallbackLabel;
    if (kFallbackTopic < topics) labels.of_topic[kFallbackTopic] = static_cast<std::int32_t>(*fallback);
    labels.fallback_target = static_cast<std::uint16_t>(*fallback);
  }
  std::vector<bool> taken(topics + 3);
  for (std::int32_t label : labels.of_topic) taken[static_cast<std::size_t>(label)] = true;
  while (taken[static_cast<std::size_t>(labels.unused)]) ++labels.unused;
  return labels;
}

std::int32_t LabelOf(const Labels& labels, std::uint16_t target) {
  return target < labels.of_topic.size() ? labels.of_topic[target] : labels.unused;
}

std::size_t CountMarks(std::string_view line) {
  return static_cast<std::size_t>(std::count_if(line.begin(), line.end(), IsMark));
}

// Lines in order; reach[l] holds, for every count of targets placed before
// line l that some plan of the earlier lines gives within the capacity, the
// count before the line before (to walk back), and tight[l] whether that
// line needed a tight plan.
TopicPlan PlanTopic(const Labels& labels, const Topic& topic, std::size_t capacity) {
  const std::vector<std::string>& lines = topic.text.lines;
  std::size_t k = topic.keywords.size();
  if (k == 0) return TopicPlan{std::vector<std::vector<Pair>>(lines.size()), 0};
  std::size_t budget = PlanBudget(topic);
  if ((lines.size() + 1) * (k + 1) > budget) return PlanGreedily(labels, topic, capacity);
  constexpr std::size_t kUnreached = std::numeric_limits<std::size_t>::max();
  std::vector<std::vector<std::size_t>> reach(lines.size() + 1, std::vector<std::size_t>(k + 1, kUnreached));
  std::vector<std::vector<bool>> tight(lines.size() + 1, std::vector<bool>(k + 1));
  reach[0][0] = 0;
  std::size_t work = 0;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    int room = static_cast<int>(capacity) - static_cast<int>(PlainLength(lines[l]));
    bool plannable = Plannable(lines[l], capacity);
    for (std::size_t m = 0; m <= k; ++m) {
      if (reach[l][m] == kUnreached) continue;
      if (!plannable) {
        reach[l + 1][m] = m;
        continue;
      }
      LinePlanner tidy{labels, lines[l], topic.keywords, m, Fit::kTidy, {}, 0, {}, {}};
      tidy.Run();
      LinePlanner full{labels, lines[l], topic.keywords, m, Fit::kTight, {}, 0, {}, {}};
      if (!tidy.marks.empty()) full.Run();
      work += 2 * (tidy.marks.size() + 1) * (tidy.most + 1);
      if (work > budget) return PlanGreedily(labels, topic, capacity);
      for (std::size_t c = 0; c <= tidy.most; ++c) {
        if (reach[l + 1][m + c] != kUnreached) continue;
        bool fits_tidy = tidy.Best(c) <= room;
        if (fits_tidy || (!full.marks.empty() && full.Best(c) <= room)) {
          reach[l + 1][m + c] = m;
          tight[l + 1][m + c] = !fits_tidy;
        }
      }
    }
  }
  if (reach[lines.size()][k] == kUnreached) return PlanGreedily(labels, topic, capacity);
  TopicPlan plan;
  plan.lines.resize(lines.size());
  plan.placed = k;
  for (std::size_t l = lines.size(), m = k; l-- > 0;) {
    std::size_t before = reach[l + 1][m];
    if (before == m) continue;  // the line takes no target
    Fit fit = tight[l + 1][m] ? Fit::kTight : Fit::kTidy;
    LinePlanner planner{labels, lines[l], topic.keywords, before, fit, {}, 0, {}, {}};
    planner.Run();
    plan.lines[l] = planner.Pairs(m - before);
    m = before;
  }
  return plan;
}

std::string WriteLine(const Labels& labels, std::string_view line, const std::vector<Pair>& pairs) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t q = 0; q < line.size(); ++q) {
    if (line[q] == kTilde) {
      std::size_t end = line.find_first_not_of(kTilde, q);
      if (end == std::string_view::npos) end = line.size();
      out.append(end - q + 1, kTilde);  // a group of k tildes reads as k - 1
      q = end - 1;
    } else if (next < pairs.size() && pairs[next].open == q) {
      out += kTilde;
    } else if (next < pairs.size() && pairs[next].close == q) {
      const Pair& pair = pairs[next++];
      if (pair.form == CloseForm::kBare) out += kTilde;
      if (pair.form == CloseForm::kColon) out += "~:";
      if (pair.form == CloseForm::kLabelled) out += "~:" + std::to_string(LabelOf(labels, pair.target));
    } else {
      out += line[q];  // a delimiter character written plainly adds no target
    }
  }
  return out;
}

}  // namespace helpfile
