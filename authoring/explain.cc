/*
 * Adds to each report and finding what its message lacks, such as columns, what the reader gets
 * instead, or where the first of a duplicate stands. A report is tied back to a cross reference,
 * index line or topic through its source line, and by counting where several cross references
 * share that line. Both public functions return one entry per input at the same position, and an
 * entry keeps its defaults where nothing more is known. The lookups are binary searches, so the
 * outline's lists must be in line order.
 */
#include "authoring/explain.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <utility>

#include "authoring/queries.h"
#include "common/text.h"
#include "helpfile/format.h"

namespace authoring {
namespace {

// The reports that are about one cross reference, and how to tell which
// one: the nth report of a kind on a line is about the nth cross reference
// on that line that fits it.
struct RefReport {
  // A kind of report with the test that picks its cross references. The test gets the whole
  // analysis because a missing target can be judged only against the labels in use.
  ReportKind kind;
  bool (*fits)(const Analysis& analysis, const CrossRef& ref);
};

// A reference closed by the compiler is kept out of the missing label kind. If it counted there
// too, the nth report would be matched with the wrong reference on a line that has both.
constexpr RefReport kRefReports[] = {
    {ReportKind::kRefLabelMissing,
     [](const Analysis&, const CrossRef& ref) { return ref.label_text.empty() && !ref.closed_by_compiler; }},
    {ReportKind::kRefTargetMissing, [](const Analysis& analysis, const CrossRef& ref) { return LeadsTo(analysis, ref) < 0; }},
    {ReportKind::kRefNotEnded, [](const Analysis&, const CrossRef& ref) { return ref.closed_by_compiler; }},
};
constexpr std::size_t kRefReportKinds = std::size(kRefReports);

const CrossRef* NthFitting(const Analysis& analysis, std::uint32_t line, const RefReport& kind, std::size_t nth) {
  const Outline& outline = analysis.outline;
  auto ref = std::lower_bound(outline.refs.begin(), outline.refs.end(), line,
                              [](const CrossRef& r, std::uint32_t l) { return r.line < l; });
  for (; ref != outline.refs.end() && ref->line == line; ++ref) {
    // nth counts from 0 and goes down only at references that fit. With nth = 1 and the first and
    // third of three fitting, the first lowers it to 0 and the third is returned.
    if (kind.fits(analysis, *ref) && nth-- == 0) return &*ref;
  }
  return nullptr;
}

// The result points into outline.index, so it holds as long as that list is unchanged; null when
// the line is no index line.
const IndexLine* IndexLineAt(const Outline& outline, std::uint32_t line) {
  auto found = std::lower_bound(outline.index.begin(), outline.index.end(), line,
                                [](const IndexLine& l, std::uint32_t at) { return l.line < at; });
  return found != outline.index.end() && found->line == line ? &*found : nullptr;
}

const Topic* TopicOpenedAt(const Outline& outline, std::uint32_t line) {
  auto found = std::lower_bound(outline.topics.begin(), outline.topics.end(), line,
                                [](const Topic& t, std::uint32_t at) { return t.label_line < at; });
  return found != outline.topics.end() && found->label_line == line ? &*found : nullptr;
}

// Where the number of a label line stands: after the '%' and any blanks.
Place LabelNumber(const Outline& outline, const Topic& topic) {
  std::string_view line = CompiledLine(outline, topic.label_line);
  // The search starts at offset 1 to pass the '%', and the + 1 turns an offset into a column. For
  // "%  12" the number is found at offset 3, which gives columns 4 to 5.
  auto first = static_cast<std::uint32_t>(std::min(line.find_first_not_of(' ', 1), line.size()) + 1);
  return Place{topic.label_line, first, static_cast<std::uint32_t>(line.size())};
}

// A title as the reader sees it: a cross reference's text without its
// tildes and label, a doubled tilde as one.
std::string ShownTitle(std::string_view title) {
  std::string shown;
  bool in_ref = false;
  for (std::size_t i = 0; i < title.size(); ++i) {
    if (title[i] != '~') {
      shown += title[i];
      continue;
    }
    // A doubled tilde counts as a literal one only outside a reference; inside, the next tilde
    // ends it. "A~~B" becomes "A~B".
    if (!in_ref && i + 1 < title.size() && title[i + 1] == '~') {
      shown += '~';
      ++i;
      continue;
    }
    in_ref = !in_ref;
    if (in_ref) continue;
    // Reached just after a closing tilde, the one place where a label is dropped. "~Roses~:12
    // care" becomes "Roses care", while a colon elsewhere in the title stays.
    if (i + 1 < title.size() && title[i + 1] == ':') {
      ++i;
      while (i + 1 < title.size() && title[i + 1] >= '0' && title[i + 1] <= '9') ++i;
    }
  }
  return shown;
}

// "topic 2, "Watering"", or that the help file has no such topic.
std::string TopicNamed(const Outline& outline, int topic) {
  // Also takes a negative number or one past the last topic, so callers can pass a target without
  // testing it.
  if (topic < 0 || static_cast<std::size_t>(topic) >= outline.topics.size()) {
    return "topic " + std::to_string(topic) + ", which the help file does not have";
  }
  const std::string& title = outline.topics[static_cast<std::size_t>(topic)].title;
  return "topic " + std::to_string(topic) + (title.empty() ? ", which has no title" : ", \"" + ShownTitle(title) + "\"");
}

std::string SentTo(const Outline& outline, int topic) { return "readers are sent to " + TopicNamed(outline, topic); }

// Marks the reference from its opening to its closing tilde, without the label. ref.target is the
// topic the compiler settled on, so the text names where readers really end up even when the label
// is wrong or absent.
void ExplainRef(const Analysis& analysis, ReportKind kind, const CrossRef& ref, Explanation& e) {
  const Outline& outline = analysis.outline;
  e.first_column = ref.first_column;
  e.last_column = ref.last_column;
  if (kind == ReportKind::kRefTargetMissing) {
    e.instead = "no topic has label " + ref.label_text + "; " + SentTo(outline, ref.target);
  } else if (kind == ReportKind::kRefLabelMissing) {
    e.instead = "the cross reference names no label; " + SentTo(outline, ref.target);
  } else {
    e.instead = "the cross reference is closed at the end of the line; " + SentTo(outline, ref.target);
  }
}

void ExplainIndexLine(const Analysis& analysis, ReportKind kind, const IndexLine& line, Explanation& e) {
  const Outline& outline = analysis.outline;
  e.first_column = line.label_first_column;
  e.last_column = line.label_last_column;
  std::string leads = line.target < 0 ? "the entry leads to no topic" : "the entry leads to " + TopicNamed(outline, line.target);
  if (kind == ReportKind::kBadIndexLabel) {
    e.instead = "the label is taken as 0; " + leads;
  } else if (kind == ReportKind::kIndexLabelMissing) {
    // The target was looked up after the whole source was compiled. One that exists although the
    // label was reported missing therefore belongs to a topic further down, and the text says so.
    // An empty label is shown as 0.
    e.instead = (line.target < 0 ? "no topic has label " : "no topic above this line has label ") +
                (line.label_text.empty() ? std::string("0") : line.label_text) + "; " + leads;
  } else {
    // This report concerns the entry as a whole, so the label's columns set above are cleared to
    // mean the whole line.
    e.first_column = e.last_column = 0;
    e.instead = "the line makes no index entry: readers do not find it in the index";
  }
}

void ExplainDuplicate(const Analysis& analysis, std::uint32_t line, Explanation& e) {
  const Outline& outline = analysis.outline;
  const Topic* topic = TopicOpenedAt(outline, line);
  if (!topic) return;
  Place here = LabelNumber(outline, *topic);
  e.first_column = here.first_column;
  e.last_column = here.last_column;
  // The report stands at the later topic; its label leads back to the first topic that has it,
  // which is the one links go to.
  int first = analysis.FirstTopic(topic->label);
  if (first < 0) return;
  const Topic& original = outline.topics[static_cast<std::size_t>(first)];
  e.first = LabelNumber(outline, original);
  e.instead = "cross references and index lines with this label lead to " + TopicNamed(outline, first);
}

}  // namespace

std::vector<Explanation> ExplainReports(const Analysis& analysis) {
  const Outline& outline = analysis.outline;
  // Sized once and not grown, so the reference e taken in each round stays valid.
  std::vector<Explanation> all(outline.reports.size());
  std::uint32_t line = 0;
  std::array<std::size_t, kRefReportKinds> seen{};  // reports of each kind so far on `line`
  for (std::size_t r = 0; r < outline.reports.size(); ++r) {
    const Report& report = outline.reports[r];
    Explanation& e = all[r];
    // The counts hold for one line, so they start again when the line changes. This needs the
    // reports of a line to follow each other.
    if (report.source_line != line) {
      line = report.source_line;
      seen.fill(0);
    }
    for (std::size_t kind = 0; kind < kRefReportKinds; ++kind) {
      if (report.kind != kRefReports[kind].kind) continue;
      // The count goes up even when no reference is found. Two reports of a missing target on one
      // line ask for number 0 and then number 1.
      if (const CrossRef* ref = NthFitting(analysis, line, kRefReports[kind], seen[kind]++)) {
        ExplainRef(analysis, report.kind, *ref, e);
      }
    }
    switch (report.kind) {
      case ReportKind::kBadIndexLabel:
      case ReportKind::kIndexLabelMissing:
      case ReportKind::kIndexKeywordEmpty:
        if (const IndexLine* index_line = IndexLineAt(outline, line)) ExplainIndexLine(analysis, report.kind, *index_line, e);
        break;
      case ReportKind::kDuplicateLabel:
        ExplainDuplicate(analysis, line, e);
        break;
      case ReportKind::kTooManyTopics:
        e.limit = static_cast<std::uint32_t>(helpformat::kMaxTopics);
        e.size = static_cast<std::uint32_t>(outline.topics.size());
        e.instead = "no help file is written: it holds at most " + std::to_string(e.limit) + " topics, the source has " +
                    std::to_string(e.size);
        break;
      case ReportKind::kIndexTooLarge:
        e.limit = static_cast<std::uint32_t>(helpformat::kMaxIndexBody);
        e.size = outline.index_body_size;
        e.instead = "no help file is written: its index holds at most " + std::to_string(e.limit) +
                    " bytes, the source's takes " + std::to_string(e.size);
        break;
      // The kinds about cross references end up here too; the loop above has dealt with them.
      default:
        break;
    }
  }
  return all;
}

std::vector<Explanation> ExplainFindings(const Analysis& analysis, const std::vector<Finding>& findings) {
  const Outline& outline = analysis.outline;
  // The first index line of each keyword (ignoring case) and target.
  std::map<std::pair<std::string, int>, const IndexLine*> first_listing;
  // try_emplace leaves an existing entry alone, so each key keeps its earliest line. The key is
  // built as in CheckTwice, so that its findings can be looked up here.
  for (const IndexLine& line : outline.index) first_listing.try_emplace({Upper(line.keyword).ToString(), line.target}, &line);
  std::vector<Explanation> all(findings.size());
  for (std::size_t f = 0; f < findings.size(); ++f) {
    const Finding& finding = findings[f];
    Explanation& e = all[f];
    e.first_column = finding.first_column;
    e.last_column = finding.last_column;
    if (finding.check == "unreached") {
      // An unreached finding stands on the topic's label line, which is what this lookup searches
      // by.
      if (const Topic* topic = TopicOpenedAt(outline, finding.line)) e.title = ShownTitle(topic->title);
    } else if (finding.check == "twice") {
      const IndexLine* twice = IndexLineAt(outline, finding.line);
      if (!twice) continue;
      const IndexLine* first = first_listing[{Upper(twice->keyword).ToString(), twice->target}];
      // The [] above adds a null for an unknown key, hence the first test; the second keeps a line
      // from being named as its own duplicate.
      if (first && first != twice) {
        e.first = Place{first->line, first->keyword.empty() ? 0 : 1u, static_cast<std::uint32_t>(first->keyword.size())};
      }
    }
  }
  return all;
}

}  // namespace authoring
