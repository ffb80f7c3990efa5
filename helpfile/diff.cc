/*
 * Compares two parsed help files by position: topics, lines, cross references and index entries
 * are matched by number, not by likeness, so one inserted line makes the lines after it in that
 * topic differ as well. The helpers append to one shared Differences, in the order in which they
 * run. What a reader of the help would see goes to its content list, and a mere difference in
 * storage goes to its notes.
 */
#include "helpfile/diff.h"

#include <algorithm>

#include "helpfile/show_text.h"

namespace helpfile {

namespace {

std::string Num(std::size_t value) { return std::to_string(value); }

std::string Quoted(const std::string& text) { return "\"" + ShowText(text) + "\""; }

// The sign is tested before the cast, which would turn -1 into a huge number.
std::string TopicOf(std::int16_t topic) {
  return topic < 0 ? "no topic" : "topic " + Num(static_cast<std::size_t>(topic));
}

std::string Entry(const IndexEntry& entry) { return Quoted(entry.keyword) + " -> " + TopicOf(entry.topic); }

// "what: X in A, Y in B".
std::string Both(const std::string& what, const std::string& a, const std::string& b) {
  return what + ": " + a + " in A, " + b + " in B";
}

void CompareLines(const Topic& a, const Topic& b, const std::string& topic, Differences& out) {
  const std::vector<std::string>& la = a.text.lines;
  const std::vector<std::string>& lb = b.text.lines;
  for (std::size_t i = 0; i < std::max(la.size(), lb.size()); ++i) {
    std::string what = topic + " line " + Num(i + 1);
    if (i >= lb.size()) {
      out.content.push_back(what + ": only in A: " + Quoted(la[i]));
    } else if (i >= la.size()) {
      out.content.push_back(what + ": only in B: " + Quoted(lb[i]));
    } else if (la[i] != lb[i]) {
      out.content.push_back(Both(what, Quoted(la[i]), Quoted(lb[i])));
    }
  }
}

// Targets beyond the shorter list are covered by the count message alone: 3 against 2 gives that
// message, then compares numbers 0 and 1.
void CompareTargets(const Topic& a, const Topic& b, const std::string& topic, Differences& out) {
  if (a.keywords.size() != b.keywords.size()) {
    out.content.push_back(Both(topic + " cross references", Num(a.keywords.size()), Num(b.keywords.size())));
  }
  for (std::size_t j = 0; j < std::min(a.keywords.size(), b.keywords.size()); ++j) {
    if (a.keywords[j] != b.keywords[j]) {
      out.content.push_back(Both(topic + " cross reference " + Num(j) + " leads to",
                                 "topic " + Num(a.keywords[j]), "topic " + Num(b.keywords[j])));
    }
  }
}

// Unlike cross references, surplus entries are also listed one by one after the count message,
// with keyword and topic.
void CompareIndex(const HelpFile& a, const HelpFile& b, Differences& out) {
  if (a.index.size() != b.index.size()) {
    out.content.push_back(Both("index entries", Num(a.index.size()), Num(b.index.size())));
  }
  for (std::size_t e = 0; e < std::max(a.index.size(), b.index.size()); ++e) {
    std::string what = "index entry " + Num(e);
    if (e >= b.index.size()) {
      out.content.push_back(what + ": only in A: " + Entry(a.index[e]));
    } else if (e >= a.index.size()) {
      // Keyword and topic are tested together, so an entry that differs in both gives one message.
      out.content.push_back(what + ": only in B: " + Entry(b.index[e]));
    } else if (a.index[e].keyword != b.index[e].keyword || a.index[e].topic != b.index[e].topic) {
      out.content.push_back(Both(what, Entry(a.index[e]), Entry(b.index[e])));
    }
  }
}

}  // namespace

Differences CompareHelpFiles(const HelpFile& a, const HelpFile& b) {
  Differences out;
  if (a.topics.size() != b.topics.size()) {
    out.content.push_back(Both("topics", Num(a.topics.size()), Num(b.topics.size())));
  }
  // Stops at the shorter file, since a topic that only one file has offers nothing to compare
  // with; the count message above stands for it.
  for (std::size_t t = 0; t < std::min(a.topics.size(), b.topics.size()); ++t) {
    std::string topic = "topic " + Num(t);
    CompareLines(a.topics[t], b.topics[t], topic, out);
    CompareTargets(a.topics[t], b.topics[t], topic, out);
  }
  CompareIndex(a, b, out);
  if (a.description != b.description) {
    out.content.push_back(Both("description", Quoted(a.description), Quoted(b.description)));
  }
  // The lines compared above are already decoded, so another table alone changes no text and
  // leaves content empty.
  if (a.compression != b.compression) {
    out.notes.push_back("the compression tables differ (the same text stored in other codes)");
  }
  return out;
}

}  // namespace helpfile
