/*
 * Renders a help file as plain text: compression table, index and description first, then each
 * topic with its lines and cross references. Index entries and cross references name their target
 * by title and may point to a topic further on, so the titles of all topics have to be gathered
 * before the listing starts. A scanned file therefore takes two calls, ReadDumpTitles and then
 * WriteDump, each decoding the topics from the bytes. DumpHelpFile does the whole job in one call
 * from the texts the file already holds, through the same local helpers, which append to a string
 * their caller owns.
 */
#include "helpfile/dump.h"

#include <algorithm>
#include <vector>

#include "helpfile/encoding_check.h"
#include "helpfile/show_text.h"
#include "helpfile/topic_text.h"

namespace helpfile {

namespace {

std::string Num(std::size_t value) { return std::to_string(value); }

// Pads but never cuts: a text wider than its column pushes the rest of the line along.
std::string Padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string RightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string Plural(std::size_t count, const std::string& word) {
  return Num(count) + " " + word + (count == 1 ? "" : "s");
}

std::string Entries(std::size_t count) {
  return Num(count) + (count == 1 ? " entry" : " entries");
}

// A topic's title cut to 50 characters: how the dump names a topic wherever
// it is a target. Taken once per topic, however many references lead there.
std::string Title(const DecodedText& text) {
  constexpr std::size_t kLongest = 50;  // keeps index and reference lines short
  // A topic without lines gets an empty title, and Target then shows its number alone.
  if (text.lines.empty()) return {};
  std::string title(TopicTitle(MakeTopicText({text.lines.front()}, {})));
  // The cut is made on the decoded bytes, before the callers run ShowText over the result, so it
  // can't split what ShowText makes of one byte. A title of exactly 50 stays whole; one of 51
  // becomes 50 and the dots.
  return title.size() > kLongest ? title.substr(0, kLongest) + "..." : title;
}

// The titles of all topics, shown as the dump shows text.
using Titles = std::vector<std::string>;

// A target need not exist: a reference to the fallback topic 2 in a file with only topics 0 and 1
// reads "topic 2 (no such topic)".
std::string Target(const Titles& titles, std::size_t topic) {
  std::string text = "topic " + Num(topic);
  if (topic >= titles.size()) return text + " (no such topic)";
  return titles[topic].empty() ? text : text + "  \"" + titles[topic] + "\"";
}

void DumpCompression(const HelpFile& file, std::string& out) {
  out += "Compression table (type 2): code -> character\n";
  for (std::size_t k = 1; k < file.compression.size(); ++k) {
    std::string cell = RightAligned(Num(k), 4) + " '" + ShowByte(file.compression[k]) + "'";
    out += Padded(cell, 12);
    // Seven cells fill a row, and the second condition closes the last, shorter one: with 14
    // entries the rows hold codes 1 to 7 and 8 to 13. Stripping the padding can't eat a blank held
    // as an entry, since its closing quote stops the loop.
    if (k % 7 == 0 || k + 1 == file.compression.size()) {
      while (!out.empty() && out.back() == ' ') out.pop_back();
      out += '\n';
    }
  }
}

// Goes over the index twice: the first pass builds the keywords as shown and finds the widest, so
// that the second can line up the arrows.
void DumpIndex(const HelpFile& file, const Titles& titles, std::string& out) {
  out += "\nIndex at " + Num(file.index_position) + ": " + Entries(file.index.size()) + "\n";
  std::vector<std::string> keywords;
  std::size_t width = 0;
  for (const IndexEntry& entry : file.index) {
    keywords.push_back(entry.keyword.empty() ? "(empty)" : ShowText(entry.keyword));
    width = std::max(width, keywords.back().size());
  }
  for (std::size_t e = 0; e < file.index.size(); ++e) {
    int topic = file.index[e].topic;
    // The sign has to be tested before the cast: -1 would become a huge unsigned number and read
    // as a topic that doesn't exist.
    std::string target =
        topic < 0 ? "no topic (-1)" : Target(titles, static_cast<std::size_t>(topic));
    out += "  " + Padded(keywords[e], width) + "  -> " + target;
    if (file.index[e].keyword.empty()) out += "  " + std::string(kEmptyKeywordFault);
    out += "\n";
  }
}

// One line of topic text, each cross reference shown as [text]->target.
std::string ShowLine(const TextLine& line, const std::vector<TextLink>& links) {
  std::string shown;
  for (const TextRun& run : line.runs) {
    if (run.link == kPlainRun) {
      shown += ShowText(run.text);
      continue;
    }
    const TextLink& link = links[run.link];
    // A link without a target shows a question mark. With target 3, the run Files becomes
    // [Files]->3.
    shown += "[" + ShowText(run.text) + "]->" + (link.target ? Num(*link.target) : std::string("?"));
  }
  return shown;
}

// `text` is passed apart from `file` because WriteDump hands in a topic it has just decoded, while
// DumpHelpFile hands in the stored one. Only the position, the byte count and the keywords come
// from `file`.
void DumpTopic(const HelpFile& file, const Titles& titles, std::size_t t,
               const DecodedText& text, std::string& out) {
  const Topic& topic = file.topics[t];
  out += "\nTopic " + Num(t) + " at " + Num(topic.position) + ": " +
         (text.lines.empty() ? std::string("no lines") : Plural(text.lines.size(), "line")) +
         ", " + Plural(text.codes.size(), "code") + " in " + Plural(topic.text_bytes, "byte") +
         ", " + Plural(topic.keywords.size(), "cross reference") + "\n";
  TopicText shown_text = MakeTopicText(text.lines, topic.keywords);
  for (std::size_t i = 0; i < shown_text.lines.size(); ++i) {
    std::string shown = ShowLine(shown_text.lines[i], shown_text.links);
    // Lines count from 1, topics and cross references from 0. An empty line ends at the bar, with
    // no blank after it.
    out += RightAligned(Num(i + 1), 5) + " |" + (shown.empty() ? "" : " " + shown) + "\n";
  }
  for (std::size_t j = 0; j < topic.keywords.size(); ++j) {
    out += "      cross reference " + Num(j) + " -> " + Target(titles, topic.keywords[j]) + "\n";
  }
  std::size_t links = shown_text.links.size();
  // The references marked in the text and the targets in the keyword record are stored separately
  // and can differ in number; the listing notes it and goes on.
  if (links != topic.keywords.size()) {
    out += "      note: the text holds " + Plural(links, "cross reference") +
           ", the keyword record lists " + Plural(topic.keywords.size(), "target") + "\n";
  }
}

// Everything before the topics.
void DumpHead(const HelpFile& file, const Titles& titles, std::string& out) {
  out += "Help file of " + Plural(file.size, "byte") + ": " + Plural(file.topics.size(), "topic") +
         ", " + Entries(file.index.size()) + " in the index\n\n";
  DumpCompression(file, out);
  DumpIndex(file, titles, out);
  out += "\nDescription at " + Num(file.description_position) + ": ";
  out += file.description.empty() ? "none\n" : "\"" + ShowText(file.description) + "\"\n";
}

}  // namespace

// Titles are pushed in topic order, so a title's index is its topic number, which Target relies
// on. After an error they end before the broken topic, and Target would call that one and all
// later ones nonexistent.
DumpTitles ReadDumpTitles(std::string_view bytes, const HelpFile& file, bool strict) {
  DumpTitles result;
  if (strict) {
    // The index check needs no decoded topic, so a fault there ends the call before any decoding.
    result.error = CheckIndexEncoding(file);
    if (result.error) return result;
  }
  for (std::size_t t = 0; t < file.topics.size(); ++t) {
    TopicResult decoded = DecodeTopic(bytes, file, t);
    if (!decoded.text) {
      result.error = std::move(decoded.error);
      return result;
    }
    if (strict) {
      result.error = CheckTopicEncoding(file, t, *decoded.text);
      if (result.error) return result;
    }
    result.titles.push_back(ShowText(Title(*decoded.text)));
  }
  return result;
}

void WriteDump(std::string_view bytes, const HelpFile& file, const Titles& titles,
               std::ostream& out) {
  std::string part;
  DumpHead(file, titles, part);
  out << part;
  for (std::size_t t = 0; t < file.topics.size(); ++t) {
    TopicResult decoded = DecodeTopic(bytes, file, t);
    // One buffer serves all parts; left uncleared, it would send earlier topics to `out` again.
    part.clear();
    if (decoded.text) {
      DumpTopic(file, titles, t, *decoded.text, part);
    } else {
      // A topic that doesn't decode gets this one line in place of its listing, and the loop
      // carries on with the next.
      part = "\nTopic " + Num(t) + ": broken at " + FormatError(decoded.error) + "\n";
    }
    out << part;
  }
}

// Decodes nothing, so the topics' texts must already be filled in.
std::string DumpHelpFile(const HelpFile& file) {
  Titles titles;
  for (const Topic& topic : file.topics) titles.push_back(ShowText(Title(topic.text)));
  std::string out;
  DumpHead(file, titles, out);
  for (std::size_t t = 0; t < file.topics.size(); ++t) {
    DumpTopic(file, titles, t, file.topics[t].text, out);
  }
  return out;
}

}  // namespace helpfile
