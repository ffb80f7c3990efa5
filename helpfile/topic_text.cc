/*
 * Walks each line once from delimiter to delimiter, adding the text before a pair as a plain run
 * and the text inside as a cross reference. Cross references are numbered through the whole topic,
 * not per line, so that number n picks keywords[n].
 */
#include "helpfile/topic_text.h"

#include "helpfile/format.h"

namespace helpfile {

namespace {

constexpr char kMark = static_cast<char>(helpformat::kKeywordMark);

void AddRun(TextLine& line, std::string_view text, std::size_t link) {
  if (text.empty() && link == kPlainRun) return;
  line.runs.push_back(TextRun{std::string(text), link});
  line.text += text;
}

void AddLink(TopicText& topic, TextLine& line, std::string_view text, bool closed,
             const std::vector<std::uint16_t>& keywords) {
  std::size_t number = topic.links.size();
  // The line joins topic.lines only when complete, so the size is its own number. For "a^b^c",
  // with ^ for 0x02, the columns are 1 to 2.
  TextLink link{topic.lines.size(), line.text.size(), line.text.size() + text.size(), {}, closed};
  if (number < keywords.size()) link.target = keywords[number];
  topic.links.push_back(link);
  AddRun(line, text, number);
}

}  // namespace

TopicText MakeTopicText(const std::vector<std::string>& lines,
                        const std::vector<std::uint16_t>& keywords) {
  TopicText topic;
  for (std::string_view source : lines) {
    TextLine line;
    std::size_t at = 0;
    while (at < source.size()) {
      std::size_t open = source.find(kMark, at);
      // With no delimiter left, open is npos and substr takes the rest of the line.
      AddRun(line, source.substr(at, open - at), kPlainRun);
      if (open == std::string_view::npos) break;
      std::size_t close = source.find(kMark, open + 1);
      bool closed = close != std::string_view::npos;
      if (!closed) close = source.size();
      AddLink(topic, line, source.substr(open + 1, close - open - 1), closed, keywords);
      at = close + 1;
    }
    topic.lines.push_back(std::move(line));
  }
  return topic;
}

std::string_view TopicTitle(const TopicText& text) {
  return text.lines.empty() ? std::string_view() : std::string_view(text.lines.front().text);
}

}  // namespace helpfile
