/*
 * Runs the author's checks over an outline and gathers what they find. A table pairs each check's
 * name with a function; RunChecks hands one shared Checker to those that are enabled, and they
 * append to its list. Comments that turn a check off for a topic are applied afterwards, by
 * removing findings, and a stable sort by line sets the final order. Several checks walk the cross
 * references once and need them in line order.
 */
#include "authoring/checks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <iterator>
#include <map>
#include <utility>

#include "authoring/queries.h"
#include "authoring/topic_comments.h"
#include "common/source_syntax.h"
#include "common/text.h"
#include "common/text_file.h"
#include "helpfile/help_window.h"

namespace authoring {

namespace {

constexpr char kCR = '\r', kLF = '\n';

// The state every check works on. The outline, options and comments are held by reference and the
// bytes as a view, so all of them must outlive the Checker; RunChecks keeps it within one call.
struct Checker {
  std::string_view bytes;
  const Outline& outline;
  const CheckOptions& options;
  const std::vector<TopicComment>& comments;
  std::vector<Finding> found;

  std::string_view Line(std::uint32_t line) const { return CompiledLine(outline, line); }
  void Add(std::uint32_t line, std::uint32_t first, std::uint32_t last, const char* check, std::string message) {
    found.push_back({line, first, last, check, std::move(message)});
  }
  // The length is that of the line as the compiler reads it, cut at kLineCapacity. An empty line
  // has no column to mark, so it gets 0, 0, which stands for the whole line.
  void AddLine(std::uint32_t line, const char* check, std::string message) {
    auto length = static_cast<std::uint32_t>(Line(line).size());
    Add(line, length ? 1 : 0, length, check, std::move(message));
  }
};

// Sixteen bytes at a time where the processor has it: a saved source has
// an LF at every line end, so a test per LF found would cost a branch per
// line.
std::size_t CountLoneLineFeeds(std::string_view data) {
  std::size_t count = 0, i = 0;
#if defined(__SSE2__)
  // Carries a CR in byte 15 of one block over to byte 0 of the next, so that a CR LF pair split
  // between two blocks is not counted as a lone LF.
  unsigned cr_before = 0;  // the byte before the block is a CR
  const __m128i lf = _mm_set1_epi8(kLF), cr = _mm_set1_epi8(kCR);
  for (; i + 16 <= data.size(); i += 16) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data.data() + i));
    auto lfs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, lf)));
    auto crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, cr)));
    // Lone LFs are rare: the count (a call where the processor has no
    // instruction for it) only where there is one.
    if (unsigned lone = lfs & ~((crs << 1) | cr_before)) count += static_cast<std::size_t>(std::popcount(lone));
    cr_before = crs >> 15;
  }
#endif
  // Takes the bytes after the last full block, or all of them without SSE2. Looking back at data[i
  // - 1] also covers a CR that was the last byte of a block.
  for (; i < data.size(); ++i) count += data[i] == kLF && (i == 0 || data[i - 1] != kCR);
  return count;
}

// Only CR ends a line (an LF right after it belongs to that line end), so
// the line of a byte is one more than the CRs before it.
void CheckLoneLineFeeds(Checker& c) {
  std::string_view data = c.bytes.substr(0, c.bytes.find(static_cast<char>(kEndOfDataByte)));
  std::size_t count = CountLoneLineFeeds(data);
  if (count == 0) return;
  std::size_t first = data[0] == kLF ? 0 : 1;
  while (data[first] != kLF || data[first - 1] == kCR) ++first;
  std::string_view before = data.substr(0, first);
  auto line = static_cast<std::uint32_t>(1 + std::count(before.begin(), before.end(), kCR));
  std::size_t start = before.rfind(kCR);
  start = start == std::string_view::npos ? 0 : start + 1 + (start + 1 < first && data[start + 1] == kLF);
  auto column = static_cast<std::uint32_t>(first - start + 1);
  std::string message = "Warning: Line ends with LF alone, which is not a line end here";
  // The whole source gets one finding, at the first lone LF; the others are just counted.
  if (count > 1) message += " (" + std::to_string(count - 1) + " more)";
  c.Add(line, column, column, "lf", std::move(message));
}

// Marks each topic that something leads to and reports the rest. This is one step, not a walk from
// topic 0: two topics that lead to each other both count as reached.
void CheckUnreached(Checker& c) {
  std::vector<bool> reached(c.outline.topics.size());
  auto reach = [&](int topic) {
    // A target may be negative when a label names no topic, so it is tested before it is used as
    // an index.
    if (topic >= 0 && static_cast<std::size_t>(topic) < reached.size()) reached[static_cast<std::size_t>(topic)] = true;
  };
  for (const IndexLine& line : c.outline.index) {
    if (InHelpIndex(line)) reach(line.target);
  }
  for (const CrossRef& ref : c.outline.refs) {
    if (ref.target != ref.topic) reach(ref.target);
  }
  // Starts at 1 because topic 0 is exempt.
  for (std::size_t t = 1; t < reached.size(); ++t) {
    if (!reached[t]) c.AddLine(c.outline.topics[t].label_line, "unreached", "Warning: Topic is never reached");
  }
}

// One finding per line: the first cross reference on it that `matches`.
template <class Matches>
void CheckRefsPerLine(Checker& c, const char* check, const char* message, Matches matches) {
  // Line numbers count from 1, so 0 matches no line. Comparing with just the last reported line is
  // enough because the references of a line stand next to each other.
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
    // Index lines are reported one by one, with the columns of the label, while cross references
    // are reported once per line.
    if (InHelpIndex(line) && line.target == 0) c.Add(line.line, line.label_first_column, line.label_last_column, "topic0", kMessage);
  }
  CheckRefsPerLine(c, "topic0", kMessage, [](const CrossRef& ref) { return ref.target == 0; });
}

void CheckTitles(Checker& c) {
  for (const Topic& topic : c.outline.topics) {
    // A label line can be the last line of the source, and then there is no line after it to hold
    // a title.
    bool exists = topic.first_line <= LineCount(c.outline);
    std::string_view next = c.Line(topic.first_line);
    if (!exists || next.empty() || next.starts_with(kCommandMark)) {
      c.AddLine(topic.label_line, "no-title", "Warning: Topic has no title");
    }
  }
}

// A tilde group of k tildes shows k - 1 of them.
void AppendTildes(std::string_view line, std::size_t& i, std::string& out) {
  // Expects line[i] to be a tilde. "~~~x" gives two tildes and moves i on by three; a single tilde
  // gives none.
  std::size_t end = line.find_first_not_of('~', i);
  if (end == std::string_view::npos) end = line.size();
  out.append(end - i - 1, '~');
  i = end;
}

// The line as the help file holds it: tilde groups shown, each cross
// reference between two delimiters (0x02) without its label.
std::string DecodedLine(std::string_view line, const CrossRef* refs, const CrossRef* refs_end) {
  constexpr char kMark = 2;
  std::string out;
  std::size_t i = 0;
  const CrossRef* ref = refs;
  bool open = false;
  while (i < line.size()) {
    // Columns in a CrossRef count from 1 and i from 0, hence i + 1. In "See ~roses~:12 now" the
    // columns are 5, 11 and 14: the mark opens at i = 4 and closes at i = 10, and i then jumps to
    // 14, the blank after the label.
    if (ref != refs_end && !open && i + 1 == ref->first_column) {
      out += kMark;
      open = true;
      ++i;
    } else if (ref != refs_end && open && !ref->closed_by_compiler && i + 1 == ref->last_column) {
      out += kMark;
      open = false;
      i = ref->end_column;
      ++ref;
    } else if (line[i] == '~') {
      AppendTildes(line, i, out);
    } else {
      out += line[i++];
    }
  }
  if (open) out += kMark;  // the compiler closes it at the line's end
  return out;
}

void CheckWidth(Checker& c) {
  // Moves forward through the references across all topics and is never set back. Lines skipped
  // below leave it behind, and the next line that is examined catches up.
  std::size_t next_ref = 0;
  const std::vector<CrossRef>& refs = c.outline.refs;
  std::string area = std::to_string(c.options.width);
  for (const Topic& topic : c.outline.topics) {
    for (std::uint32_t line = topic.first_line; line <= topic.last_line; ++line) {
      std::string_view text = c.Line(line);
      // Nothing hidden makes a line wider; only an LF, which shifts it.
      if (text.size() <= c.options.width && text.find('\n') == std::string_view::npos) continue;
      while (next_ref < refs.size() && refs[next_ref].line < line) ++next_ref;
      // The references from next_ref up to end are those on this line; the range is empty when it
      // has none.
      std::size_t end = next_ref;
      while (end < refs.size() && refs[end].line == line) ++end;
      helpfile::TopicText shown =
          helpfile::MakeTopicText({DecodedLine(text, refs.data() + next_ref, refs.data() + end)}, {});
      helpfile::WrappedLine wrapped = helpfile::WrapLine(shown, 0, c.options.width);
      // Width alone is no fault: a long line that wraps without losing anything is not reported.
      if (!wrapped.lost) continue;
      std::string width = std::to_string(wrapped.width);
      const std::string& drawn = shown.lines[0].text;  // an LF shifts the line: it then begins with blanks
      bool blank_first = drawn.find('\n') != std::string::npos || (!drawn.empty() && drawn[0] == ' ');
      c.AddLine(line, "wide",
                blank_first ? "Warning: Line is " + width + " columns wide and begins with a blank: the help window "
                                  "cuts it at " + area
                            : "Warning: Line is " + width + " columns wide and holds a word the help window cuts at " +
                                  area);
    }
  }
}

void CheckCutLines(Checker& c) {
  std::string message = "Warning: Line is longer than " + std::to_string(kLineCapacity) +
                        " bytes, the compiler drops the rest";
  // Measures the line in the source, since CompiledLine is already cut and would never be too
  // long. The columns cover just the dropped bytes, from kLineCapacity + 1 on.
  auto check = [&](std::uint32_t line) {
    std::size_t length = SourceLineLength(c.outline, line);
    if (length > kLineCapacity) c.Add(line, kLineCapacity + 1, static_cast<std::uint32_t>(length), "cut", message);
  };
  for (const Topic& topic : c.outline.topics) {
    for (std::uint32_t line = topic.first_line; line <= topic.last_line; ++line) check(line);
  }
  for (const IndexLine& line : c.outline.index) check(line.line);
}

// The key is the keyword in upper case with its target, so "Roses" and "ROSES" for one topic are a
// repeat, but the same keyword for two topics is not. The first listing stays unreported and every
// later one gets a finding.
void CheckTwice(Checker& c) {
  std::map<std::pair<std::string, int>, bool> seen;
  for (const IndexLine& line : c.outline.index) {
    if (!InHelpIndex(line)) continue;
    if (seen.emplace(std::pair{Upper(line.keyword).ToString(), line.target}, true).second) continue;
    auto length = static_cast<std::uint32_t>(line.keyword.size());
    c.Add(line.line, length ? 1 : 0, length, "twice", "Warning: Keyword listed twice for the same topic");
  }
}

void CheckSelfLinks(Checker& c) {
  // A cross reference whose label names no topic leads to the compiler's
  // fallback topic; that the fallback is its own topic is no second fault.
  CheckRefsPerLine(c, "self-link", "Warning: Cross reference leads to its own topic", [&c](const CrossRef& ref) {
    return ref.target == ref.topic && !ref.label_text.empty() && TopicWithLabel(c.outline, RefLabel(ref)) == ref.target;
  });
}

void CheckComments(Checker& c) {
  for (const TopicComment& comment : c.comments) {
    // The position is tested first, so a misplaced comment that is also not understood gets one
    // finding, not two.
    if (comment.inside_topic) {
      c.AddLine(comment.line, "comment", "Warning: Helplint comment inside a topic, shown as its text");
    } else if (!comment.understood) {
      c.AddLine(comment.line, "comment", "Warning: Helplint comment names no check or no topic's label");
    }
  }
}

// Findings within a topic whose checks a comment turned off for it.
void DropDisabled(const Outline& outline, const std::vector<TopicComment>& comments, std::vector<Finding>& found) {
  // One set of check names per topic, indexed by topic number.
  std::vector<std::set<std::string>> off(outline.topics.size());
  bool any = false;
  for (const TopicComment& comment : comments) {
    // Comments that CheckComments reports turn nothing off.
    if (comment.inside_topic || !comment.understood) continue;
    for (std::uint16_t topic : comment.topics) off[topic].insert(comment.checks.begin(), comment.checks.end());
    any = true;
  }
  if (!any) return;
  std::erase_if(found, [&](const Finding& f) {
    int topic = TopicAtLine(outline, f.line);
    // A finding outside any topic, such as one on an index line, has no topic to look up and
    // stays.
    return topic >= 0 && off[static_cast<std::size_t>(topic)].contains(f.check);
  });
}

struct Check {
  CheckInfo info;
  void (*run)(Checker&);
};

// The order here is the order of AllChecks and, through the stable sort in RunChecks, that of
// findings on the same line. The names are also what options and comments refer to, so renaming
// one changes what users must write.
const std::vector<Check>& Checks() {
  static const std::vector<Check> checks = {
      {{"lf", "a line end written as LF alone, which the tools read as part of the line"}, CheckLoneLineFeeds},
      {{"unreached", "a topic (other than topic 0) that no index line and no other topic leads to"}, CheckUnreached},
      {{"topic0", "an index line or a cross reference that leads to topic 0"}, CheckTopicZero},
      {{"no-title", "a topic whose first line is empty or missing"}, CheckTitles},
      {{"wide", "a topic line the help window cuts: one that begins with a blank, or a word wider "
                "than the window (--width N, default 77)"}, CheckWidth},
      {{"cut", "a topic or index line longer than the compiler keeps"}, CheckCutLines},
      {{"twice", "the same keyword listed twice for the same topic"}, CheckTwice},
      {{"self-link", "a cross reference that leads to the topic it stands in"}, CheckSelfLinks},
      {{"comment", "a \"# Helplint: disable\" comment inside a topic, or one that names no check or topic"},
       CheckComments},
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

// The findings of each check in the checks' order, then in line order.
std::vector<Finding> RunChecks(std::string_view source_bytes, const Outline& outline, const CheckOptions& options) {
  // Must live as long as the checker, which refers to it, and is needed again for DropDisabled.
  const std::vector<TopicComment> comments = ReadTopicComments(outline);
  Checker checker{source_bytes, outline, options, comments, {}};
  for (const Check& check : Checks()) {
    std::string_view name = check.info.name;
    // After a fatal report the outline may be incomplete, so the checks that read topics,
    // references and index lines are left out; the one for line ends reads the bytes.
    if (!options.disabled.contains(std::string(name)) && (!outline.fatal || name == "lf")) check.run(checker);
  }
  std::vector<Finding> found = std::move(checker.found);
  DropDisabled(outline, comments, found);
  // Has to be stable: findings on one line keep the order in which their checks ran.
  std::stable_sort(found.begin(), found.end(), [](const Finding& a, const Finding& b) { return a.line < b.line; });
  return found;
}

}  // namespace authoring
