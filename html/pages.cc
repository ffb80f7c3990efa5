#include "html/pages.h"

#include "helpfile/format.h"

namespace html {

namespace {

constexpr char kMark = static_cast<char>(helpformat::kKeywordMark);

void AppendNumber(std::string& out, std::size_t value) { out += std::to_string(value); }

void AppendHead(std::string& out, std::string_view title_markup, std::string_view kind,
                bool with_search_data) {
  out +=
      "<!DOCTYPE html>\n"
      "<html>\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      // Nothing but the site's own files, and no script written into a page.
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "script-src 'self'; style-src 'self'; img-src 'self'\">\n"
      "<title>";
  out += title_markup;
  out += "</title>\n<link rel=\"stylesheet\" href=\"help.css\">\n";
  if (with_search_data) out += "<script src=\"search-data.js\" defer></script>\n";
  out += "<script src=\"help.js\" defer></script>\n</head>\n<body class=\"";
  out += kind;
  out += "\">\n";
}

void AppendTopicLink(std::string& out, const SiteText& site, std::size_t number,
                     std::string_view label, std::string_view rel) {
  if (number >= site.topics) {
    out += "<span class=\"off\">";
    out += label;
    out += "</span>\n";
    return;
  }
  out += "<a href=\"";
  out += TopicFileName(number);
  out += '"';
  if (!rel.empty()) {
    out += " rel=\"";
    out += rel;
    out += '"';
  }
  out += '>';
  out += label;
  out += "</a>\n";
}

// The bar of every page. `current` is the topic shown, or site.topics on
// the index and search pages, where Previous and Next lead nowhere.
void AppendBar(std::string& out, const SiteText& site, std::size_t current,
               std::string_view here) {
  out += "<nav class=\"bar\">\n";
  out += here == kIndexPage ? "<a href=\"index.html\" aria-current=\"page\""
                            : "<a href=\"index.html\"";
  out += " title=\"i or Shift+F1\">Index</a>\n";
  out += here == kSearchPage ? "<a href=\"search.html\" aria-current=\"page\""
                             : "<a href=\"search.html\"";
  out += " title=\"/\">Search</a>\n";
  bool in_topic = current < site.topics;
  AppendTopicLink(out, site, in_topic && current > 0 ? current - 1 : site.topics, "Previous",
                  "prev");
  AppendTopicLink(out, site, in_topic ? current + 1 : site.topics, "Next", "next");
  AppendTopicLink(out, site, 0, "First topic", "");
  out += "<span class=\"name\">";
  out += site.name;
  out += "</span>\n</nav>\n";
}

void AppendTail(std::string& out) { out += "</body>\n</html>\n"; }

// One line of topic text; `next` counts the delimiter pairs of the topic so
// far, pair j leading to keywords[j].
void AppendLine(std::string& out, const SiteText& site, std::string_view line,
                const std::vector<std::uint16_t>& keywords, std::size_t& next) {
  std::size_t at = 0;
  while (at < line.size()) {
    std::size_t open = line.find(kMark, at);
    std::size_t close = open == std::string_view::npos ? open : line.find(kMark, open + 1);
    if (close == std::string_view::npos) {
      // A delimiter without a partner marks nothing; the text around it stays.
      if (open != std::string_view::npos) {
        AppendMarkup(out, *site.chars, line.substr(at, open - at));
        at = open + 1;
      }
      AppendMarkup(out, *site.chars, line.substr(at));
      return;
    }
    AppendMarkup(out, *site.chars, line.substr(at, open - at));
    std::string_view text = line.substr(open + 1, close - open - 1);
    std::size_t pair = next++;
    if (pair < keywords.size() && keywords[pair] < site.topics) {
      out += "<a href=\"";
      out += TopicFileName(keywords[pair]);
      out += "\">";
      AppendMarkup(out, *site.chars, text);
      out += "</a>";
    } else {
      out += "<span class=\"broken\" title=\"This cross reference leads to no topic\">";
      AppendMarkup(out, *site.chars, text);
      out += "</span>";
    }
    at = close + 1;
  }
}

bool IsBlank(char c) { return c == ' ' || c == '\0'; }

void AppendIndexLine(std::string& out, const SiteText& site, const IndexLine& line) {
  bool linked = line.topic >= 0 && static_cast<std::size_t>(line.topic) < site.topics;
  if (linked) {
    out += "<li><a href=\"";
    out += TopicFileName(static_cast<std::size_t>(line.topic));
    out += "\">";
  } else {
    out += "<li><span class=\"nolink\" title=\"This keyword leads to no topic\">";
  }
  if (line.keyword.empty()) {
    out += "(empty keyword)";
  } else {
    AppendMarkup(out, *site.chars, line.keyword);
  }
  if (line.occurrence > 0) {
    out += " <span class=\"n\">(";
    AppendNumber(out, line.occurrence);
    out += ")</span>";
  }
  out += linked ? "</a></li>\n" : "</span></li>\n";
}

// A heading's anchor: the hexadecimal value of its character ("#" too).
void AppendHeadingId(std::string& out, const IndexGroup& group) {
  static const char kHex[] = "0123456789ABCDEF";
  unsigned char byte = group.heading.empty() ? 0 : static_cast<unsigned char>(group.heading[0]);
  out += "k-";
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

void AppendHeading(std::string& out, const SiteText& site, const IndexGroup& group) {
  AppendMarkup(out, *site.chars, group.heading);
}

}  // namespace

std::string TopicFileName(std::size_t number) {
  return "topic-" + std::to_string(number) + ".html";
}

std::string SiteName(const PageChars& chars, const std::string* title,
                     const std::string& description) {
  std::string name;
  if (title) {
    AppendMarkupUtf8(name, *title);
  } else if (!description.empty()) {
    AppendMarkup(name, chars, description);
  } else {
    name = "Help";
  }
  return name;
}

std::string TopicTitle(const std::vector<std::string>& lines) {
  if (lines.empty()) return {};
  std::string title;
  for (char c : lines.front()) {
    if (c != kMark) title += c;
  }
  std::size_t first = 0;
  while (first < title.size() && IsBlank(title[first])) ++first;
  std::size_t last = title.size();
  while (last > first && IsBlank(title[last - 1])) --last;
  return title.substr(first, last - first);
}

void AppendTopicPage(std::string& out, const SiteText& site, std::size_t number,
                     const std::vector<std::string>& lines,
                     const std::vector<std::uint16_t>& keywords) {
  std::string title = TopicTitle(lines);
  std::string title_markup;
  if (title.empty()) {
    title_markup = "Topic " + std::to_string(number);
  } else {
    AppendMarkup(title_markup, *site.chars, title);
  }
  AppendHead(out, title_markup, "topic", false);
  AppendBar(out, site, number, "");
  // The newline after <pre> is dropped by every parser, so a first line that
  // is empty stays a line.
  out += "<main class=\"window\">\n<pre id=\"text\">\n";
  std::size_t next = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    out += "<span id=\"l";
    AppendNumber(out, i + 1);
    out += "\">";
    AppendLine(out, site, lines[i], keywords, next);
    out += "</span>";
  }
  out += "</pre>\n</main>\n";
  AppendTail(out);
}

std::string IndexPage(const SiteText& site, const std::vector<IndexGroup>& groups) {
  std::string out;
  AppendHead(out, "Index - " + site.name, "index", false);
  AppendBar(out, site, site.topics, kIndexPage);
  out += "<main class=\"window\">\n<h1>Index</h1>\n";
  if (groups.empty()) out += "<p>This help file has no index.</p>\n";
  out += "<p class=\"letters\">\n";
  for (const IndexGroup& group : groups) {
    out += "<a href=\"#";
    AppendHeadingId(out, group);
    out += "\">";
    AppendHeading(out, site, group);
    out += "</a>\n";
  }
  out += "</p>\n";
  for (const IndexGroup& group : groups) {
    out += "<section>\n<h2 id=\"";
    AppendHeadingId(out, group);
    out += "\">";
    AppendHeading(out, site, group);
    out += "</h2>\n<ul>\n";
    for (const IndexLine& line : group.lines) AppendIndexLine(out, site, line);
    out += "</ul>\n</section>\n";
  }
  out += "</main>\n";
  AppendTail(out);
  return out;
}

std::string SearchPage(const SiteText& site) {
  std::string out;
  AppendHead(out, "Search - " + site.name, "search", true);
  AppendBar(out, site, site.topics, kSearchPage);
  out +=
      "<main class=\"window\">\n<h1>Search</h1>\n"
      "<form id=\"search\" action=\"search.html\" method=\"get\" role=\"search\">\n"
      "<label for=\"q\">Find</label>\n"
      "<input id=\"q\" name=\"q\" type=\"search\" autocomplete=\"off\">\n"
      "<button type=\"submit\">Search</button>\n"
      "</form>\n"
      "<p id=\"status\" role=\"status\"></p>\n"
      "<ol id=\"results\"></ol>\n"
      "<noscript><p>The search runs in this page and needs scripts.</p></noscript>\n"
      "</main>\n";
  AppendTail(out);
  return out;
}

std::string_view SearchDataHead() {
  return "// Every topic's title and lines, for the search page.\n"
         "var helpTopics = [\n";
}

void AppendSearchEntry(std::string& out, const SiteText& site,
                       const std::vector<std::string>& lines) {
  out += "[\"";
  AppendScript(out, *site.chars, TopicTitle(lines));
  out += '"';
  for (const std::string& line : lines) {
    out += ",\"";
    for (std::size_t at = 0; at < line.size();) {
      std::size_t mark = line.find(kMark, at);
      std::size_t end = mark == std::string::npos ? line.size() : mark;
      AppendScript(out, *site.chars, std::string_view(line).substr(at, end - at));
      at = end + 1;
    }
    out += '"';
  }
  out += "],\n";
}

std::string_view SearchDataTail() { return "];\n"; }

}  // namespace html
