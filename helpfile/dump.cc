#include "helpfile/dump.h"

#include <algorithm>
#include <vector>

#include "helpfile/encoding_check.h"
#include "helpfile/show_text.h"

namespace helpfile {

namespace {

using helpformat::kKeywordMark;

std::string Num(std::size_t value) { return std::to_string(value); }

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

// A topic's first line without its keyword delimiters, cut to 50
// characters: how the dump names a topic wherever it is a target. Taken
// once per topic, however many references lead there.
std::string Title(const DecodedText& text) {
  constexpr std::size_t kLongest = 50;  // keeps index and reference lines short
  std::string title;
  if (text.lines.empty()) return title;
  for (char c : text.lines.front()) {
    if (c == static_cast<char>(kKeywordMark)) continue;
    if (title.size() == kLongest) return title + "...";
    title += c;
  }
  return title;
}

// The titles of all topics, shown as the dump shows text.
using Titles = std::vector<std::string>;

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
    if (k % 7 == 0 || k + 1 == file.compression.size()) {
      while (!out.empty() && out.back() == ' ') out.pop_back();
      out += '\n';
    }
  }
}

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
    std::string target =
        topic < 0 ? "no topic (-1)" : Target(titles, static_cast<std::size_t>(topic));
    out += "  " + Padded(keywords[e], width) + "  -> " + target;
    if (file.index[e].keyword.empty()) out += "  " + std::string(kEmptyKeywordFault);
    out += "\n";
  }
}

// One line of topic text, each pair of delimiters shown as [text]->target;
// `next` counts the cross references of the topic so far.
std::string ShowLine(const std::string& line, const std::vector<std::uint16_t>& keywords,
                     std::size_t& next) {
  std::string shown;
  std::size_t at = 0;
  while (at < line.size()) {
    std::size_t open = line.find(static_cast<char>(kKeywordMark), at);
    std::size_t close = open == std::string::npos
                            ? std::string::npos
                            : line.find(static_cast<char>(kKeywordMark), open + 1);
    if (close == std::string::npos) {
      shown += ShowText(std::string_view(line).substr(at));
      break;
    }
    shown += ShowText(std::string_view(line).substr(at, open - at));
    shown += "[" + ShowText(std::string_view(line).substr(open + 1, close - open - 1)) + "]->";
    shown += next < keywords.size() ? Num(keywords[next]) : std::string("?");
    ++next;
    at = close + 1;
  }
  return shown;
}

void DumpTopic(const HelpFile& file, const Titles& titles, std::size_t t,
               const DecodedText& text, std::string& out) {
  const Topic& topic = file.topics[t];
  out += "\nTopic " + Num(t) + " at " + Num(topic.position) + ": " +
         (text.lines.empty() ? std::string("no lines") : Plural(text.lines.size(), "line")) +
         ", " + Plural(text.codes.size(), "code") + " in " + Plural(topic.text_bytes, "byte") +
         ", " + Plural(topic.keywords.size(), "cross reference") + "\n";
  std::size_t next = 0;
  for (std::size_t i = 0; i < text.lines.size(); ++i) {
    std::string shown = ShowLine(text.lines[i], topic.keywords, next);
    out += RightAligned(Num(i + 1), 5) + " |" + (shown.empty() ? "" : " " + shown) + "\n";
  }
  for (std::size_t j = 0; j < topic.keywords.size(); ++j) {
    out += "      cross reference " + Num(j) + " -> " + Target(titles, topic.keywords[j]) + "\n";
  }
  if (next != topic.keywords.size()) {
    out += "      note: the text holds " + Plural(next, "delimiter pair") +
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

DumpTitles ReadDumpTitles(std::string_view bytes, const HelpFile& file, bool strict) {
  DumpTitles result;
  if (strict) {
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
    part.clear();
    if (decoded.text) {
      DumpTopic(file, titles, t, *decoded.text, part);
    } else {
      part = "\nTopic " + Num(t) + ": broken at " + FormatError(decoded.error) + "\n";
    }
    out << part;
  }
}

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
