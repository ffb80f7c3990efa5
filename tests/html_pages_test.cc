// The page renderer on small topics and indexes: what a reader sees of the
// help text, where each link leads, and that no help text becomes markup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helpfile/reader.h"
#include "html/index_groups.h"
#include "html/pages.h"
#include "html/site_folder.h"

namespace {

using codepage::CodePage;

struct Site {
  explicit Site(std::size_t topics, CodePage page = CodePage::k437)
      : chars(html::MakePageChars(page)) {
    text.chars = &chars;
    text.name = "Help";
    text.topics = topics;
  }
  html::PageChars chars;
  html::SiteText text;
};

std::string TopicPage(const Site& site, std::size_t number, const std::vector<std::string>& lines,
                      const std::vector<std::uint16_t>& keywords = {}) {
  std::string page;
  html::AppendTopicPage(page, site.text, number, helpfile::MakeTopicText(lines, keywords));
  return page;
}

// What stands between <pre ...> and </pre>, the newline the parser drops
// included.
std::string PreOf(const std::string& page) {
  const std::string open = "<pre id=\"text\">\n";
  std::size_t start = page.find(open);
  std::size_t end = page.find("</pre>");
  if (start == std::string::npos || end == std::string::npos) return "(no text block)";
  return page.substr(start + open.size(), end - start - open.size());
}

std::string Between(const std::string& page, const std::string& open, const std::string& close) {
  std::size_t start = page.find(open);
  if (start == std::string::npos) return "(missing " + open + ")";
  std::size_t end = page.find(close, start + open.size());
  return page.substr(start + open.size(), end - start - open.size());
}

struct LineCase {
  const char* what;
  std::vector<std::string> lines;
  std::vector<std::uint16_t> keywords;
  CodePage page;
  std::string pre;
};

TEST(HtmlPages, TopicLinesAsTheReaderSeesThem) {
  const std::vector<LineCase> cases = {
      {"blanks stay where the author put them", {"  a   b  ", "\tx"}, {}, CodePage::k437,
       "<span id=\"l1\">  a   b  </span>\n<span id=\"l2\">\xE2\x97\x8Bx</span>"},
      {"an empty first line stays a line", {"", "x"}, {}, CodePage::k437,
       "<span id=\"l1\"></span>\n<span id=\"l2\">x</span>"},
      {"a cross reference leads to its target's page",
       {"See \x02" "Exit\x02 now"}, {1}, CodePage::k437,
       "<span id=\"l1\">See <a href=\"topic-1.html\">Exit</a> now</span>"},
      {"cross references count across lines", {"\x02" "A\x02", "\x02" "B\x02"}, {2, 0},
       CodePage::k437,
       "<span id=\"l1\"><a href=\"topic-2.html\">A</a></span>\n"
       "<span id=\"l2\"><a href=\"topic-0.html\" title=\"The IDE's help window opens topic 0 empty\">B</a></span>"},
      {"a target the file lacks, or a pair without a target, is marked broken",
       {"\x02" "A\x02 \x02" "B\x02"}, {7}, CodePage::k437,
       "<span id=\"l1\"><span class=\"broken\" title=\"This cross reference leads to no "
       "topic: the IDE's help window opens empty\">A</span> <span class=\"broken\" title=\"This "
       "cross reference leads to no topic: the IDE's help window opens empty\">B</span></span>"},
      {"a delimiter without a partner links to the line's end", {"a\x02" "b c", "\x02" "d\x02"},
       {2, 0}, CodePage::k437,
       "<span id=\"l1\">a<a href=\"topic-2.html\">b c</a></span>\n"
       "<span id=\"l2\"><a href=\"topic-0.html\" title=\"The IDE's help window opens topic 0 empty\">d</a></span>"},
      // The IDE's wrapping at 80 columns (the rule: helpfile/help_window.h).
      {"a line wraps into rows of its line's span",
       {std::string(70, 'x') + " " + std::string(20, 'y') + " \x02z\x02", "    " + std::string(80, 'c')}, {2},
       CodePage::k437,
       "<span id=\"l1\">" + std::string(70, 'x') + "\n" + std::string(20, 'y') +
           " <a href=\"topic-2.html\">z</a></span>\n<span id=\"l2\">    " + std::string(73, 'c') + "</span>"},
      {"markup in the text is shown, not run",
       {"<script>alert(1)</script> & \"q\" 'a'", "\x02<b>&\x02"}, {0}, CodePage::k437,
       "<span id=\"l1\">&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;q&quot; &#39;a&#39;"
       "</span>\n<span id=\"l2\"><a href=\"topic-0.html\" title=\"The IDE's help window opens topic 0 empty\">&lt;b&gt;&amp;</a></span>"},
      {"code page 437: glyphs of control bytes and the upper half",
       {std::string("\x01\x9B\xFF\x00", 4)}, {}, CodePage::k437,
       "<span id=\"l1\">\xE2\x98\xBA\xC2\xA2\xC2\xA0 </span>"},
      {"code page 850", {std::string("\x01\x9B\xFF\x00", 4)}, {}, CodePage::k850,
       "<span id=\"l1\">\xE2\x98\xBA\xC3\xB8\xC2\xA0 </span>"},
  };
  for (const LineCase& c : cases) {
    Site site(3, c.page);
    EXPECT_EQ(PreOf(TopicPage(site, 1, c.lines, c.keywords)), c.pre) << c.what;
  }
}

TEST(HtmlPages, TopicTitleIsThePageTitle) {
  Site site(5);
  EXPECT_EQ(Between(TopicPage(site, 1, {"  \x02" "Exit\x02 <codes>  ", "x"}, {1}), "<title>",
                    "</title>"),
            "Exit &lt;codes&gt;");
  EXPECT_EQ(Between(TopicPage(site, 4, {}), "<title>", "</title>"), "Topic 4");
  // Topic 0: the empty window the IDE opens, with a note.
  std::string zero = TopicPage(site, 0, {"Zero", "text"});
  EXPECT_EQ(PreOf(zero), "");
  EXPECT_NE(zero.find("<p class=\"note\">The IDE's help window opens topic 0 as an empty window"), std::string::npos);
  EXPECT_EQ(Between(TopicPage(site, 4, {"   ", "x"}), "<title>", "</title>"), "Topic 4");
  EXPECT_EQ(PreOf(TopicPage(site, 4, {})), "");
}

TEST(HtmlPages, BarLeadsToNeighboursAndTheFirstTopic) {
  struct BarCase {
    std::size_t topic, topics;
    std::string previous, next;
  };
  const std::vector<BarCase> cases = {
      {0, 3, "<span class=\"off\">Previous</span>", "<a href=\"topic-1.html\" rel=\"next\">Next</a>"},
      {1, 3, "<a href=\"topic-0.html\" rel=\"prev\">Previous</a>",
       "<a href=\"topic-2.html\" rel=\"next\">Next</a>"},
      {2, 3, "<a href=\"topic-1.html\" rel=\"prev\">Previous</a>", "<span class=\"off\">Next</span>"},
      {0, 1, "<span class=\"off\">Previous</span>", "<span class=\"off\">Next</span>"},
  };
  for (const BarCase& c : cases) {
    Site site(c.topics);
    std::string bar = Between(TopicPage(site, c.topic, {"x"}), "<nav class=\"bar\">", "</nav>");
    EXPECT_NE(bar.find(c.previous), std::string::npos) << c.topic << " of " << c.topics << bar;
    EXPECT_NE(bar.find(c.next), std::string::npos) << c.topic << " of " << c.topics << bar;
    EXPECT_NE(bar.find("<a href=\"index.html\""), std::string::npos);
    EXPECT_NE(bar.find("<a href=\"search.html\""), std::string::npos);
    // The first topic the IDE shows: topic 0 opens empty.
    std::string first = c.topics > 1 ? "topic-1.html" : "topic-0.html";
    EXPECT_NE(bar.find("<a href=\"" + first + "\">First topic</a>"), std::string::npos) << bar;
  }
}

helpfile::IndexEntry Entry(const std::string& keyword, std::int16_t topic) {
  helpfile::IndexEntry entry;
  entry.keyword = keyword;
  entry.topic = topic;
  return entry;
}

// The rules are the shared index view's (helpfile/index_view.h): here that
// the page takes its groups, numbers and spellings.
TEST(HtmlPages, IndexGroupsAreTheSharedIndexView) {
  std::vector<html::IndexGroup> groups = html::GroupIndex(
      {Entry("1st", 3), Entry("Abc", 1), Entry("exit", 5), Entry("Exit", 2), Entry("exit", -1),
       Entry("Exits", 0), Entry("Zed", -1), Entry("_x", 0)});
  std::string shown;
  for (const html::IndexGroup& group : groups) {
    shown += (shown.empty() ? "[" : " [") + group.heading + "]";
    for (const html::IndexLine& line : group.lines) {
      shown += " " + line.keyword + ":" + std::to_string(line.topic) + "#" +
               std::to_string(line.occurrence);
    }
  }
  EXPECT_EQ(shown,
            "[] 1st:3#0 [A] Abc:1#0 [E] exit:-1#0 Exit:2#0 exit:5#0 Exits:0#0 [Z] Zed:-1#0 [_] _x:0#0");
}

TEST(HtmlPages, IndexPageLinksEntriesThatLeadToATopic) {
  Site site(3);
  std::string page = html::IndexPage(
      site.text, html::GroupIndex({Entry("Exit", 2), Entry("Exit", 0), Entry("A<b>", -1),
                                   Entry("Far", 9)}));
  for (const char* part : {
           "<a href=\"#k-41\">A</a>\n<a href=\"#k-45\">E</a>\n<a href=\"#k-46\">F</a>\n",
           "<h2 id=\"k-41\">A</h2>\n<ul>\n<li><span class=\"nolink\" title=\"This keyword leads "
           "to no topic: the IDE's help window opens empty\">A&lt;b&gt;</span></li>\n</ul>",
           "<li><a href=\"topic-0.html\" title=\"The IDE's help window opens topic 0 empty\">Exit "
           "<span class=\"n\">[1]</span></a></li>\n"
           "<li><a href=\"topic-2.html\">Exit <span class=\"n\">[2]</span></a></li>\n",
           "<li><span class=\"nolink\" title=\"This keyword leads to no topic: the IDE's help window "
           "opens empty\">Far</span></li>",
       }) {
    EXPECT_NE(page.find(part), std::string::npos) << part << "\n" << page;
  }
}

TEST(HtmlPages, SearchEntriesAreScriptStrings) {
  Site site(1);
  std::string entry;
  html::AppendSearchEntry(entry, site.text,
                          helpfile::MakeTopicText({"a\"b\\c</script>&", "\x02K\x02 \x9B"}, {}));
  EXPECT_EQ(entry,
            "[\"a\\\"b\\\\c\\u003c/script\\u003e\\u0026\",\"a\\\"b\\\\c\\u003c/script\\u003e\\u0026\","
            "\"K \xC2\xA2\"],\n");
}

TEST(HtmlPages, SiteName) {
  html::PageChars chars = html::MakePageChars(CodePage::k437);
  std::string title = "Tom & <Jerry>\x01";
  EXPECT_EQ(html::SiteName(chars, &title, "ignored"), "Tom &amp; &lt;Jerry&gt; ");
  EXPECT_EQ(html::SiteName(chars, nullptr, "Pascal \x9B & more"), "Pascal \xC2\xA2 &amp; more");
  EXPECT_EQ(html::SiteName(chars, nullptr, ""), "Help");
}

TEST(HtmlPages, SiteFileNames) {
  for (const char* name : {"index.html", "search.html", "search-data.js", "help.css", "help.js",
                           "topic-0.html", "topic-21843.html"}) {
    EXPECT_TRUE(html::IsSiteFileName(name)) << name;
  }
  for (const char* name : {"topic-.html", "topic-1a.html", "topic-1.htm", "notes.txt", "index.htm",
                           ".index.html"}) {
    EXPECT_FALSE(html::IsSiteFileName(name)) << name;
  }
}

}  // namespace
