/*
 * Writes the whole source in one pass through a fresh Writer: output name, topics, index,
 * description, end line. The checks only append to the list of problems and the line is written
 * all the same, so the text is complete even where it is not exact. WriteSource first makes a pass
 * with no topic on the fallback label. If that has problems, it repeats the pass with one likely
 * topic at a time on that label, eight at most, and keeps the pass with the fewest problems. Some
 * of these topics come from the targets that the first pass found crowded.
 */
#include "helpfile/to_source.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "common/keyword_order.h"
#include "common/source_syntax.h"
#include "common/text_file.h"
#include "helpfile/delimiter_plan.h"
#include "helpfile/show_text.h"
#include "helpfile/topic_text.h"

namespace helpfile {

namespace {

constexpr unsigned char kReplacedChar = 0x15;  // the compiler stores it alone as 0x05

std::string Num(std::size_t value) { return std::to_string(value); }

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The state of one pass, made anew for each choice of fallback so that no text or problem carries
// over. It only refers to the file, which must outlive it.
struct Writer {
  const HelpFile& file;
  Labels labels;
  std::string source;
  std::vector<std::string> problems;
  // The targets of cross references on lines that did not fit, and of those
  // that found no place: label 2 on one of them lets it go without one.
  std::vector<std::size_t> crowded;
};

void AddLine(Writer& w, std::string_view line) {
  w.source += line;
  w.source += "\r\n";
}

void Problem(Writer& w, std::string text) { w.problems.push_back(std::move(text)); }

// Bytes that the line reader takes as a line end or the end of the data.
bool HoldsLineBreaker(std::string_view text) {
  return text.find('\r') != std::string_view::npos ||
         text.find(static_cast<char>(kEndOfDataByte)) != std::string_view::npos;
}

// A run of two or more does not count: the bytes 41 15 42 give true, 41 15 15 42 give false.
bool HasLoneReplacedChar(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (static_cast<unsigned char>(line[i]) != kReplacedChar) continue;
    bool before = i > 0 && line[i - 1] == line[i];
    bool after = i + 1 < line.size() && line[i + 1] == line[i];
    if (!before && !after) return true;
  }
  return false;
}

void CheckTopicLine(Writer& w, std::size_t t, std::size_t l, std::string_view decoded,
                    const std::string& written) {
  std::string where = "topic " + Num(t) + " line " + Num(l + 1) + ": ";
  if (!decoded.empty() && decoded[0] == '%') {
    Problem(w, where + "begins with %, which would make it a command line");
  }
  if (HoldsLineBreaker(decoded)) Problem(w, where + "holds a CR or byte 26, which end a source line");
  if (HasLoneReplacedChar(decoded)) {
    Problem(w, where + "holds the byte 0x15 alone, which the compiler stores as 0x05");
  }
  // The two limits exclude each other, so a line reports one cause: more marks than the capacity
  // allows, or else its length under the present labels.
  std::size_t marks = CountMarks(decoded);
  if (marks > MarksALineHolds(kLineCapacity)) {
    Problem(w, where + "holds " + Num(marks) + " delimiter characters, more than a source line of " +
                   Num(kLineCapacity) + " bytes can hold");
  } else if (written.size() > static_cast<std::size_t>(kLineCapacity)) {
    Problem(w, where + "needs " + Num(written.size()) + " bytes as source, more than the " +
                   Num(kLineCapacity) + " a line keeps");
  }
}

void WriteTopic(Writer& w, std::size_t t) {
  const Topic& topic = w.file.topics[t];
  AddLine(w, "%" + std::to_string(w.labels.of_topic[t]));
  TopicPlan plan = PlanTopic(w.labels, topic, static_cast<std::size_t>(kLineCapacity));
  for (std::size_t l = 0; l < topic.text.lines.size(); ++l) {
    std::string written = WriteLine(w.labels, topic.text.lines[l], plan.lines[l]);
    CheckTopicLine(w, t, l, topic.text.lines[l], written);
    // Targets go in with their repeats, since MostFrequent ranks them by how often they occur.
    if (written.size() > static_cast<std::size_t>(kLineCapacity)) {
      for (const Pair& pair : plan.lines[l]) w.crowded.push_back(pair.target);
    }
    AddLine(w, written);
  }
  // Cross references are placed in order, so those from plan.placed on are left over. With 5
  // keywords and placed at 3, entries 3 and 4 join crowded and the problem reports 2 of 5.
  w.crowded.insert(w.crowded.end(), topic.keywords.begin() + static_cast<std::ptrdiff_t>(plan.placed),
                   topic.keywords.end());
  if (plan.placed < topic.keywords.size()) {
    Problem(w, "topic " + Num(t) + ": " + Num(topic.keywords.size() - plan.placed) + " of its " +
                   Num(topic.keywords.size()) +
                   " cross references have no pair of delimiters in its text to stand on");
  }
}

std::string IndexLabel(const Labels& labels, const IndexEntry& entry) {
  // A negative topic leads nowhere; any other must be below the number of labels in of_topic.
  std::int32_t label = entry.topic < 0 ? labels.unused : labels.of_topic[static_cast<std::size_t>(entry.topic)];
  return std::to_string(label);
}

void CheckKeyword(Writer& w, std::size_t e, const std::string& keyword) {
  std::string where = "index entry " + Num(e) + " \"" + ShowText(keyword) + "\": ";
  if (keyword.find(' ') != std::string::npos) {
    Problem(w, where + "holds a blank, which ends the keyword of an index line");
  }
  if (keyword.find('\0') != std::string::npos) Problem(w, where + "holds a 0 byte, which ends it");
  if (HoldsLineBreaker(keyword)) Problem(w, where + "holds a CR or byte 26, which end a source line");
  if (!keyword.empty() && (keyword[0] == kCommandMark || keyword[0] == kCommentMark)) {
    Problem(w, where + "begins with " + keyword.substr(0, 1) + ", which makes it no index line");
  }
  // Neighbours are compared in the file's order, so equal keywords pass and a drop is reported at
  // the entry after it: A, C, B names entry 2. WriteIndex therefore checks all keywords before it
  // writes them in another order.
  if (e > 0 && CompareKeywords(w.file.index[e - 1].keyword, keyword) > 0) {
    Problem(w, where + "stands after a greater keyword; the compiler sorts the index");
  }
}

void WriteIndex(Writer& w) {
  AddLine(w, kIndexCommand);
  const std::vector<IndexEntry>& index = w.file.index;
  for (std::size_t e = 0; e < index.size(); ++e) CheckKeyword(w, e, index[e].keyword);
  // Takes runs of keywords that compare equal, as a range that leaves out its end: A, B, B, C
  // gives 0 to 1, 1 to 3 and 3 to 4. An empty index writes the command line alone.
  for (std::size_t first = 0; first < index.size();) {
    std::size_t end = first + 1;
    while (end < index.size() && CompareKeywords(index[end].keyword, index[first].keyword) == 0) ++end;
    // Each k is an offset within the group, not a place in the index. The second argument marks
    // the group that opens the index.
    for (std::size_t k : ReadingOrderForGroup(end - first, first == 0)) {
      const IndexEntry& entry = index[first + k];
      AddLine(w, entry.keyword + " " + IndexLabel(w.labels, entry));
    }
    first = end;
  }
}

void WriteDescription(Writer& w) {
  const std::string& text = w.file.description;
  if (text.empty()) return;
  if (HoldsLineBreaker(text)) Problem(w, "the description holds a CR or byte 26, which end a source line");
  AddLine(w, std::string(kDescriptionCommand) + " " + text);
}

void WriteOutfileLine(Writer& w, std::string_view name) {
  AddLine(w, std::string(kOutfileCommand) + " " + std::string(name));
  std::string shown = "the output name \"" + ShowText(name) + "\"";
  if (name.empty()) Problem(w, shown + " is empty");
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 32) {
      Problem(w, shown + " holds a control character, which the compiler refuses");
      break;
    }
  }
  // The 1 is the blank between command and name, so this is the length of the line without its CR
  // LF.
  if (name.size() + kOutfileCommand.size() + 1 > static_cast<std::size_t>(kLineCapacity)) {
    Problem(w, shown + " does not fit in the first line");
  }
}

// The topics most often among `targets` (a few of them), topic 2 apart,
// which has label 2 already.
std::vector<std::size_t> MostFrequent(const std::vector<std::size_t>& targets, const HelpFile& file) {
  constexpr std::size_t kTried = 4;
  std::vector<std::size_t> count(file.topics.size());
  for (std::size_t target : targets) {
    // A target that is no topic's number has no label to change and is left out.
    if (target < count.size()) ++count[target];
  }
  std::vector<std::size_t> order;
  for (std::size_t t = 0; t < count.size(); ++t) {
    if (count[t] > 0 && t != kFallbackTopic) order.push_back(t);
  }
  // The sort is stable, so topics met equally often stay in ascending order: counts of 2, 4 and 2
  // for topics 3, 5 and 7 give 5, 3, 7.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return count[a] > count[b]; });
  if (order.size() > kTried) order.resize(kTried);
  return order;
}

// The targets of cross references whose closing delimiter is followed by a
// digit or ends the line.
std::vector<std::size_t> ForcedTargets(const HelpFile& file) {
  std::vector<std::size_t> targets;
  for (const Topic& topic : file.topics) {
    TopicText text = MakeTopicText(topic.text.lines, topic.keywords);
    for (const TextLine& line : text.lines) {
      for (std::size_t r = 0; r < line.runs.size(); ++r) {
        if (line.runs[r].link == kPlainRun) continue;
        const TextLink& link = text.links[line.runs[r].link];
        bool last = r + 1 == line.runs.size();
        // The first byte can be read because a plain run is never empty. With ^ for 0x02, the
        // lines "^Open^7" and "see ^Open^" give their targets, "^Open^ file" does not, nor does a
        // cross reference with another right behind it.
        bool forced = last || (line.runs[r + 1].link == kPlainRun &&
                               IsDigit(static_cast<unsigned char>(line.runs[r + 1].text[0])));
        if (forced && link.closed && link.target) targets.push_back(*link.target);
      }
    }
  }
  return targets;
}

}  // namespace

SourceText WriteSource(const HelpFile& file, std::string_view outfile_name) {
  std::vector<std::size_t> crowded;
  auto write = [&](std::optional<std::size_t> fallback) {
    Writer w{file, MakeLabels(file.topics.size(), fallback), {}, {}, {}};
    WriteOutfileLine(w, outfile_name);
    for (std::size_t t = 0; t < file.topics.size(); ++t) WriteTopic(w, t);
    WriteIndex(w);
    WriteDescription(w);
    AddLine(w, kEndLine);
    // Only the pass without a fallback sets this, so the candidates rest on what was crowded
    // before any topic got label 2.
    if (!fallback) crowded = std::move(w.crowded);
    return SourceText{std::move(w.source), std::move(w.problems)};
  };
  SourceText best = write(std::nullopt);
  if (best.problems.empty()) return best;
  // A cross reference that only the fallback label can write (a digit
  // follows it, its keyword was left open at the end of a line, or its line
  // is full) needs label 2 on its target: try the targets met most often
  // there.
  std::vector<std::size_t> tried;
  for (const std::vector<std::size_t>& candidates : {MostFrequent(ForcedTargets(file), file), MostFrequent(crowded, file)}) {
    for (std::size_t target : candidates) {
      // A topic can be in both lists; a second pass with it would give the same result.
      if (std::find(tried.begin(), tried.end(), target) != tried.end()) continue;
      tried.push_back(target);
      SourceText attempt = write(target);
      // Only strictly fewer problems replace the best, so on a tie the earlier pass stays, and a
      // fallback that gains nothing is not used.
      if (attempt.problems.size() < best.problems.size()) best = std::move(attempt);
      if (best.problems.empty()) return best;
    }
  }
  return best;
}

}  // namespace helpfile
