// The page renderer on arbitrary topic text: whatever the bytes, a topic page
// holds only the renderer's own tags, and its text read back (references
// undone) is the topic's lines as glyphs without the keyword delimiters; every
// delimiter pair became one link or one broken mark; a search entry read back
// gives the same text.
//
// Input: byte 0 the topic count, byte 1 the code page (even 437, odd 850),
// byte 2 the number of cross references k (at most 15), then k bytes of target
// topics, then the topic's lines separated by LF.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/codepage.h"
#include "fuzz_support.h"
#include "html/pages.h"

using fuzz_support::Expect;

namespace {

constexpr char kMark = 0x02;

bool TakeDigits(std::string_view text, std::size_t& at) {
  std::size_t start = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  return at > start;
}

bool Take(std::string_view text, std::size_t& at, std::string_view word) {
  if (text.substr(at, word.size()) != word) return false;
  at += word.size();
  return true;
}

// One of the renderer's tags at `at` (a '<'); counts links and broken marks.
bool TakeTag(std::string_view pre, std::size_t& at, std::size_t& targets) {
  std::size_t start = at;
  if (Take(pre, at, "<span id=\"l") && TakeDigits(pre, at) && Take(pre, at, "\">")) return true;
  at = start;
  if (Take(pre, at, "</span>") || Take(pre, at, "</a>")) return true;
  if (Take(pre, at, "<a href=\"topic-") && TakeDigits(pre, at) &&
      (Take(pre, at, ".html\">") || Take(pre, at, ".html\" title=\"The IDE's help window opens topic 0 empty\">"))) {
    ++targets;
    return true;
  }
  at = start;
  if (Take(pre, at, "<span class=\"broken\" title=\"This cross reference leads to no topic: the IDE's help "
                    "window opens empty\">")) {
    ++targets;
    return true;
  }
  return false;
}

bool TakeReference(std::string_view pre, std::size_t& at, std::string& text) {
  static const std::pair<std::string_view, char> kReferences[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
  for (const auto& [reference, c] : kReferences) {
    if (Take(pre, at, reference)) {
      text += c;
      return true;
    }
  }
  return false;
}

// The text of a topic's block with the tags left out and the references undone.
std::string ReadBack(std::string_view pre, std::size_t& targets) {
  std::string text;
  for (std::size_t at = 0; at < pre.size();) {
    char c = pre[at];
    if (c == '<') {
      Expect(TakeTag(pre, at, targets), "a tag the renderer does not write");
    } else if (c == '&') {
      Expect(TakeReference(pre, at, text), "an ampersand that starts no reference");
    } else {
      Expect(c != '>' && c != '"' && c != '\'', "a markup character left as it is");
      text += c;
      ++at;
    }
  }
  return text;
}

// A search entry's strings, escapes undone.
std::vector<std::string> ReadEntry(std::string_view entry) {
  std::vector<std::string> strings;
  std::size_t at = 0;
  Expect(Take(entry, at, "["), "an entry opens with [");
  for (;;) {
    Expect(Take(entry, at, "\""), "a string opens with a quote");
    std::string text;
    while (at < entry.size() && entry[at] != '"') {
      if (Take(entry, at, "\\\"")) {
        text += '"';
      } else if (Take(entry, at, "\\\\")) {
        text += '\\';
      } else if (Take(entry, at, "\\u003c")) {
        text += '<';
      } else if (Take(entry, at, "\\u003e")) {
        text += '>';
      } else if (Take(entry, at, "\\u0026")) {
        text += '&';
      } else {
        Expect(entry[at] != '\\' && entry[at] != '<' && entry[at] != '>' && entry[at] != '&',
               "an entry character left unescaped");
        text += entry[at++];
      }
    }
    Expect(Take(entry, at, "\""), "a string closes with a quote");
    strings.push_back(text);
    if (!Take(entry, at, ",")) break;
  }
  Expect(entry.substr(at) == "],\n", "an entry closes with ],");
  return strings;
}

std::string WithoutMarks(const std::string& line) {
  std::string text;
  for (char c : line) {
    if (c != kMark) text += c;
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  std::size_t topics = data[0];
  codepage::CodePage page = data[1] % 2 ? codepage::CodePage::k850 : codepage::CodePage::k437;
  std::size_t count = data[2] % 16;
  if (size < 3 + count) return 0;
  std::vector<std::uint16_t> keywords(data + 3, data + 3 + count);
  std::vector<std::string> lines;
  std::string_view rest(reinterpret_cast<const char*>(data + 3 + count), size - 3 - count);
  if (!rest.empty()) {
    for (std::size_t start = 0;;) {
      std::size_t end = rest.find('\n', start);
      lines.emplace_back(rest.substr(start, end == std::string_view::npos ? end : end - start));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
  }

  html::PageChars chars = html::MakePageChars(page);
  html::SiteText site;
  site.chars = &chars;
  site.name = "Help";
  site.topics = topics;
  std::string out;
  helpfile::TopicText text = helpfile::MakeTopicText(lines, keywords);
  html::AppendTopicPage(out, site, 1, text);  // topic 0 shows empty
  const std::string open = "<pre id=\"text\">\n";
  std::size_t start = out.find(open);
  std::size_t end = out.rfind("</pre>");
  Expect(start != std::string::npos && end != std::string::npos && end > start,
         "a page has its text block");
  std::string_view pre = std::string_view(out).substr(start + open.size(), end - start - open.size());

  // The rows are the help window's (80 columns, helpfile/help_window.h):
  // each is a part of one line, none wider than the text area; a cross
  // reference is at most one link or broken mark (none where it was cut off).
  std::vector<std::string> shown;
  std::size_t pairs = 0;
  for (const std::string& line : lines) {
    shown.push_back(codepage::GlyphsToUtf8(page, WithoutMarks(line)));
    pairs += (line.size() - WithoutMarks(line).size() + 1) / 2;  // a lone one too
  }
  std::size_t targets = 0;
  std::string back = ReadBack(pre, targets);
  for (std::size_t at = 0; at <= back.size();) {
    std::size_t end = std::min(back.find('\n', at), back.size());
    std::string row = back.substr(at, end - at);
    std::size_t glyphs = 0;
    for (char c : row) glyphs += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    Expect(glyphs <= 77, "no row is wider than the help window");
    Expect(lines.empty() || std::any_of(shown.begin(), shown.end(),
                                        [&](const std::string& l) { return l.find(row) != std::string::npos; }),
           "each row is a part of a line");
    at = end + 1;
  }
  Expect(targets <= pairs, "every cross reference is at most one link or one broken mark");

  std::string entry;
  html::AppendSearchEntry(entry, site, text);
  std::vector<std::string> strings = ReadEntry(entry);
  Expect(strings.size() == lines.size() + 1, "an entry holds the title and every line");
  Expect(strings[0] == codepage::GlyphsToUtf8(page, html::PageTitle(text)),
         "the entry's title is the topic's title");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Expect(strings[i + 1] == codepage::GlyphsToUtf8(page, WithoutMarks(lines[i])),
           "an entry's line is the topic's line");
  }
  return 0;
}
