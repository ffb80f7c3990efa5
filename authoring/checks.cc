#include "authoring/checks.h"

#include <algorithm>
#include <map>
#include <utility>

#include "common/text.h"
#include "compiler/compiler.h"

namespace authoring {

namespace {

constexpr char kCR = '\r', kLF = '\n';
constexpr char kEndOfData = 26;

struct Checker {
  std::string_view bytes;
  const Outline& outline;
  const CheckOptions& options;
  std::vector<Finding> found;

  bool On(std::string_view check) const { return !options.disabled.contains(std::string(check)); }
  std::string_view Line(std::uint32_t line) const {
    if (line == 0 || line > outline.lines.size()) return {};
    return std::string_view(outline.lines[line - 1]).substr(0, kLineCapacity);
  }
  void Add(std::uint32_t line, std::uint32_t first, std::uint32_t last, const char* check, std::string message) {
    found.push_back({line, first, last, check, std::move(message)});
  }
  void AddLine(std::uint32_t line, const char* check, std::string message) {
    auto length = static_cast<std::uint32_t>(Line(line).size());
    Add(line, length ? 1 : 0, length, check, std::move(message));
  }
};

// Only CR ends a line (an LF right after it belongs to that line end), so
// the line of a byte is one more than the CRs before it.
void CheckLoneLineFeeds(Checker& c) {
  std::string_view data = c.bytes.substr(0, c.bytes.find(kEndOfData));
  std::size_t first = std::string_view::npos, count = 0;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (data[i] == kLF && (i == 0 || data[i - 1] != kCR)) {
      if (count++ == 0) first = i;
    }
  }
  if (count == 0) return;
  std::string_view before = data.substr(0, first);
  auto line = static_cast<std::uint32_t>(1 + std::count(before.begin(), before.end(), kCR));
  std::size_t start = before.rfind(kCR);
  start = start == std::string_view::npos ? 0 : start + 1 + (start + 1 < first && data[start + 1] == kLF);
  auto column = static_cast<std::uint32_t>(first - start + 1);
  std::string message = "Warning: Line ends with LF alone, which is not a line end here";
  if (count > 1) message += " (" + std::to_string(count - 1) + " more)";
  c.Add(line, column, column, "lf", std::move(message));
}

void CheckUnreached(Checker& c) {
  std::vector<bool> reached(c.outline.topics.size());
  auto reach = [&](int topic) {
    if (topic >= 0 && static_cast<std::size_t>(topic) < reached.size()) reached[static_cast<std::size_t>(topic)] = true;
  };
  for (const IndexLine& line : c.outline.index) reach(line.target);
  for (const CrossRef& ref : c.outline.refs) {
    if (ref.target != ref.topic) reach(ref.target);
  }
  for (std::size_t t = 1; t < reached.size(); ++t) {
    if (!reached[t]) c.AddLine(c.outline.topics[t].label_line, "unreached", "Warning: Topic is never reached");
  }
}

// One finding per line: the first cross reference on it that `matches`.
template <class Matches>
void CheckRefsPerLine(Checker& c, const char* check, const char* message, Matches matches) {
  std::uint32_t last_line = 0;
  for (const CrossRef& ref : c.outline.refs) {
    if (!matches(ref) || ref.line == last_line) continue;
    last_line = ref.line;
    c.Add(ref.line, ref.first_column, ref.end_column, check, message);
  }
}

void CheckTopicZero(Checker& c) {
  constexpr const char* kMessage = "Warning: Leads to topic 0, which some viewers never show";
  for (const IndexLine& line : c.outline.index) {
    if (line.target == 0) c.Add(line.line, line.label_first_column, line.label_last_column, "topic0", kMessage);
  }
  CheckRefsPerLine(c, "topic0", kMessage, [](const CrossRef& ref) { return ref.target == 0; });
}

void CheckTitles(Checker& c) {
  for (const Topic& topic : c.outline.topics) {
    bool exists = topic.first_line <= c.outline.lines.size();
    std::string_view next = c.Line(topic.first_line);
    if (!exists || next.empty() || next.starts_with('%')) {
      c.AddLine(topic.label_line, "no-title", "Warning: Topic has no title");
    }
  }
}

// Columns a reader sees: every tilde group shows one tilde fewer than it
// has, and a cross reference shows neither its tildes nor its label.
std::uint32_t ShownWidth(std::string_view line, const std::vector<const CrossRef*>& refs) {
  std::size_t hidden = 0;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    if (line[i] == '~' && line[i + 1] == '~' && (i == 0 || line[i - 1] != '~')) ++hidden;
  }
  for (const CrossRef* ref : refs) {
    hidden += 1;  // the opening tilde
    if (!ref->closed_by_compiler) hidden += ref->end_column - ref->last_column + 1;
  }
  return static_cast<std::uint32_t>(line.size() - std::min(hidden, line.size()));
}

void CheckWidth(Checker& c) {
  std::string message = "Warning: Line is wider than " + std::to_string(c.options.width) + " columns";
  std::size_t next_ref = 0;
  const std::vector<CrossRef>& refs = c.outline.refs;
  for (const Topic& topic : c.outline.topics) {
    for (std::uint32_t line = topic.first_line; line <= topic.last_line; ++line) {
      std::vector<const CrossRef*> on_line;
      while (next_ref < refs.size() && refs[next_ref].line < line) ++next_ref;
      for (std::size_t r = next_ref; r < refs.size() && refs[r].line == line; ++r) on_line.push_back(&refs[r]);
      std::string_view text = c.Line(line);
      if (ShownWidth(text, on_line) > c.options.width) c.AddLine(line, "wide", message);
    }
  }
}

void CheckCutLines(Checker& c) {
  std::string message = "Warning: Line is longer than " + std::to_string(kLineCapacity) +
                        " bytes, the compiler drops the rest";
  auto check = [&](std::uint32_t line) {
    if (line >= 1 && line <= c.outline.lines.size() && c.outline.lines[line - 1].size() > kLineCapacity) {
      c.Add(line, kLineCapacity + 1, static_cast<std::uint32_t>(c.outline.lines[line - 1].size()), "cut", message);
    }
  };
  for (const Topic& topic : c.outline.topics) {
    for (std::uint32_t line = topic.first_line; line <= topic.last_line; ++line) check(line);
  }
  for (const IndexLine& line : c.outline.index) check(line.line);
}

void CheckTwice(Checker& c) {
  std::map<std::pair<std::string, int>, bool> seen;
  for (const IndexLine& line : c.outline.index) {
    if (seen.emplace(std::pair{Upper(line.keyword).ToString(), line.target}, true).second) continue;
    auto length = static_cast<std::uint32_t>(line.keyword.size());
    c.Add(line.line, length ? 1 : 0, length, "twice", "Warning: Keyword listed twice for the same topic");
  }
}

void CheckSelfLinks(Checker& c) {
  CheckRefsPerLine(c, "self-link", "Warning: Cross reference leads to its own topic",
                   [](const CrossRef& ref) { return ref.target == ref.topic; });
}

struct Check {
  CheckInfo info;
  void (*run)(Checker&);
};

const std::vector<Check>& Checks() {
  static const std::vector<Check> checks = {
      {{"lf", "a line end written as LF alone, which the tools read as part of the line"}, CheckLoneLineFeeds},
      {{"unreached", "a topic (other than topic 0) that no index line and no other topic leads to"}, CheckUnreached},
      {{"topic0", "an index line or a cross reference that leads to topic 0"}, CheckTopicZero},
      {{"no-title", "a topic whose first line is empty or missing"}, CheckTitles},
      {{"wide", "a topic line wider than the help window (--width N, default 78)"}, CheckWidth},
      {{"cut", "a topic or index line longer than the compiler keeps"}, CheckCutLines},
      {{"twice", "the same keyword listed twice for the same topic"}, CheckTwice},
      {{"self-link", "a cross reference that leads to the topic it stands in"}, CheckSelfLinks},
  };
  return checks;
}

}  // namespace

const std::vector<CheckInfo>& AllChecks() {
  static const std::vector<CheckInfo> infos = [] {
    std::vector<CheckInfo> list;
    for (const Check& check : Checks()) list.push_back(check.info);
    return list;
  }();
  return infos;
}

bool IsCheck(std::string_view name) {
  for (const CheckInfo& info : AllChecks()) {
    if (name == info.name) return true;
  }
  return false;
}

std::vector<Finding> RunChecks(std::string_view source_bytes, const Outline& outline, const CheckOptions& options) {
  Checker c{source_bytes, outline, options, {}};
  for (const Check& check : Checks()) {
    if (!c.On(check.info.name)) continue;
    if (outline.fatal && std::string_view(check.info.name) != "lf") continue;
    check.run(c);
  }
  std::stable_sort(c.found.begin(), c.found.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  return c.found;
}

}  // namespace authoring
