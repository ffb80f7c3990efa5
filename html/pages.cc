/*
 * Builds the pages and the search data as strings, by appending fixed markup and escaped help text
 * piece by piece. A page is a head, the navigation bar, a main part and a tail, in that order.
 * Help text goes through AppendMarkup or AppendScript on its way out, while names, labels and
 * titles passed between the helpers are HTML already and are appended as they are. Links to topics
 * are checked against the site's topic count, so a number out of range becomes a plain span
 * instead of a dead link.
 */
#include "html/pages.h"

#include <optional>

#include "helpfile/help_window.h"

namespace html {

namespace {

void AppendNumber(std::string& out, std::size_t value) { out += std::to_string(value); }

// The title must be escaped by the caller; kind becomes the body's class. Deferred scripts run in
// document order, so the search data has to stand before help.js for helpTopics to exist when that
// script runs.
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

// A number at or past the topic count gives a greyed label without a link, so callers pass
// site.topics to mean "nowhere".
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
  // Topic 0 is tested before the subtraction, because 0 - 1 would wrap to a huge number. In a site
  // of 5 topics, topic 0 passes 5 for Previous and topic 4 passes 5 for Next, and both come out as
  // plain labels.
  bool in_topic = current < site.topics;
  AppendTopicLink(out, site, in_topic && current > 0 ? current - 1 : site.topics, "Previous",
                  "prev");
  AppendTopicLink(out, site, in_topic ? current + 1 : site.topics, "Next", "next");
  // The first topic the IDE shows: it opens topic 0 empty.
  AppendTopicLink(out, site, site.topics > 1 ? 1 : 0, "First topic", "");
  out += "<span class=\"name\">";
  out += site.name;
  out += "</span>\n</nav>\n";
}

void AppendTail(std::string& out) { out += "</body>\n</html>\n"; }

void AppendLink(std::string& out, const SiteText& site, std::string_view text,
                std::optional<std::uint16_t> target) {
  // A reference without a target and one whose target is past the last topic are shown alike, as
  // broken.
  if (target && *target < site.topics) {
    out += "<a href=\"";
    out += TopicFileName(*target);
    out += *target == 0 ? "\" title=\"The IDE's help window opens topic 0 empty\">" : "\">";
    AppendMarkup(out, *site.chars, text);
    out += "</a>";
  } else {
    out += "<span class=\"broken\" title=\"This cross reference leads to no topic: the IDE's help "
           "window opens empty\">";
    AppendMarkup(out, *site.chars, text);
    out += "</span>";
  }
}

// One row of the window: plain text and the cross references in it.
void AppendRow(std::string& out, const SiteText& site, const helpfile::WindowRow& row,
               const std::vector<helpfile::TextLink>& links) {
  // The links must be in order and must not overlap, since the text between them is cut from the
  // end of the last one. For "See Copy now" with a link from 4 to 8, this appends "See " as text,
  // "Copy" as a link and " now" as the rest. The link field is an index into the topic's own list
  // of links.
  std::string_view text = row.text;
  std::size_t at = 0;
  for (const helpfile::RowLink& link : row.links) {
    AppendMarkup(out, *site.chars, text.substr(at, link.begin - at));
    AppendLink(out, site, text.substr(link.begin, link.end - link.begin), links[link.link].target);
    at = link.end;
  }
  AppendMarkup(out, *site.chars, text.substr(at));
}

// A NUL byte counts as a blank too, so it is trimmed from the ends of a title.
bool IsBlank(char c) { return c == ' ' || c == '\0'; }

void AppendIndexLine(std::string& out, const SiteText& site, const IndexLine& line) {
  // The closing tags at the end depend on this same flag, so the two branches must stay in step
  // with them.
  bool linked = line.topic >= 0 && static_cast<std::size_t>(line.topic) < site.topics;
  if (linked) {
    out += "<li><a href=\"";
    out += TopicFileName(static_cast<std::size_t>(line.topic));
    out += line.topic == 0 ? "\" title=\"The IDE's help window opens topic 0 empty\">" : "\">";
  } else {
    out += "<li><span class=\"nolink\" title=\"This keyword leads to no topic: the IDE's help window "
           "opens empty\">";
  }
  if (line.keyword.empty()) {
    out += "(empty keyword)";
  } else {
    AppendMarkup(out, *site.chars, line.keyword);
  }
  // Only an occurrence above 0 is shown, so a keyword with 0 stands without a number.
  if (line.occurrence > 0) {
    out += " <span class=\"n\">[";
    AppendNumber(out, line.occurrence);
    out += "]</span>";
  }
  out += linked ? "</a></li>\n" : "</span></li>\n";
}

// A heading's anchor: the hexadecimal value of its character ("#" too).
void AppendHeadingId(std::string& out, const IndexGroup& group) {
  static const char kHex[] = "0123456789ABCDEF";
  // The cast keeps bytes from 0x80 up from becoming negative indexes into kHex. "A" is 0x41 and
  // gives "k-41"; the empty heading gives "k-00". Only the first byte counts, so two groups that
  // share it would get the same anchor.
  unsigned char byte = group.heading.empty() ? 0 : static_cast<unsigned char>(group.heading[0]);
  out += "k-";
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

// The IDE lists the keywords that begin with a digit under a blank heading.
void AppendHeading(std::string& out, const SiteText& site, const IndexGroup& group, bool in_bar) {
  // In the bar a blank would leave nothing to see or click, so the digits are named there; the
  // no-break space keeps the heading itself from collapsing.
  if (group.heading.empty()) {
    out += in_bar ? "0-9" : "&#160;";
    return;
  }
  AppendMarkup(out, *site.chars, group.heading);
}

}  // namespace

// IsSiteFileName accepts this form when a later run replaces the site. A change here needs one
// there, or that run refuses the folder.
std::string TopicFileName(std::size_t number) {
  return "topic-" + std::to_string(number) + ".html";
}

std::string SiteName(const PageChars& chars, const std::string* title,
                     const std::string& description) {
  std::string name;
  // A title that is given but empty still wins over the description, and the name is then empty.
  if (title) {
    AppendMarkupUtf8(name, *title);
  } else if (!description.empty()) {
    AppendMarkup(name, chars, description);
  } else {
    name = "Help";
  }
  return name;
}

std::string PageTitle(const helpfile::TopicText& text) {
  std::string_view title = helpfile::TopicTitle(text);
  // A title of blanks only moves first to the end, where last stops as well, so the result is
  // empty. "  Copy " gives first 2 and last 6.
  std::size_t first = 0;
  while (first < title.size() && IsBlank(title[first])) ++first;
  std::size_t last = title.size();
  while (last > first && IsBlank(title[last - 1])) --last;
  return std::string(title.substr(first, last - first));
}

void AppendTopicPage(std::string& out, const SiteText& site, std::size_t number,
                     const helpfile::TopicText& text) {
  std::string title = PageTitle(text);
  std::string title_markup;
  // The number stands in for a missing title only here; the search data keeps the empty title.
  if (title.empty()) {
    title_markup = "Topic " + std::to_string(number);
  } else {
    AppendMarkup(title_markup, *site.chars, title);
  }
  AppendHead(out, title_markup, "topic", false);
  AppendBar(out, site, number, "");
  // The newline after <pre> is dropped by every parser, so a first line that
  // is empty stays a line.
  out += "<main class=\"window\">\n";
  // The page is still made, with its bar, so that links to topic 0 find a file.
  if (number == 0) {
    // As in the IDE, whose help window opens topic 0 empty.
    out += "<p class=\"note\">The IDE's help window opens topic 0 as an empty window; "
           "its text is not shown.</p>\n<pre id=\"text\">\n</pre>\n</main>\n";
    AppendTail(out);
    return;
  }
  out += "<pre id=\"text\">\n";
  // A span for each line of the topic, holding its rows as the IDE wraps
  // them on a screen of 80 columns.
  std::vector<helpfile::WindowRow> rows =
      helpfile::WindowRows(text, helpfile::TextWidth(helpfile::kIdeScreenWidth));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    bool first = r == 0 || rows[r - 1].line != rows[r].line;
    if (r > 0) out += first ? "</span>\n" : "\n";
    if (first) {
      out += "<span id=\"l";
      AppendNumber(out, rows[r].line + 1);
      out += "\">";
    }
    AppendRow(out, site, rows[r], text.links);
  }
  if (!rows.empty()) out += "</span>";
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
  // The groups are walked twice, for the links and then for the sections; both take the anchor
  // from AppendHeadingId, so they match.
  for (const IndexGroup& group : groups) {
    out += "<a href=\"#";
    AppendHeadingId(out, group);
    out += "\">";
    AppendHeading(out, site, group, true);
    out += "</a>\n";
  }
  out += "</p>\n";
  for (const IndexGroup& group : groups) {
    out += "<section>\n<h2 id=\"";
    AppendHeadingId(out, group);
    out += "\">";
    AppendHeading(out, site, group, false);
    out += "</h2>\n<ul>\n";
    for (const IndexLine& line : group.lines) AppendIndexLine(out, site, line);
    out += "</ul>\n</section>\n";
  }
  out += "</main>\n";
  AppendTail(out);
  return out;
}

// This is the one page that loads the search data, so the other pages stay light however large the
// site is.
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

// The head, the entries and the tail together form one script statement. An entry's place in the
// array is its topic number only if every topic is appended, in order.
std::string_view SearchDataHead() {
  return "// Every topic's title and lines, for the search page.\n"
         "var helpTopics = [\n";
}

void AppendSearchEntry(std::string& out, const SiteText& site, const helpfile::TopicText& text) {
  // The title is the first string even when it is empty, so the first line is at index 1. Title
  // "Copy" with lines "a" and "b" gives ["Copy","a","b"] and a comma.
  out += "[\"";
  AppendScript(out, *site.chars, PageTitle(text));
  out += '"';
  for (const helpfile::TextLine& line : text.lines) {
    out += ",\"";
    AppendScript(out, *site.chars, line.text);
    out += '"';
  }
  out += "],\n";
}

// The comma left after the last entry adds no element to a script array, so the entries need not
// know which one is last.
std::string_view SearchDataTail() { return "];\n"; }

}  // namespace html
