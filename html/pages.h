// The text of every page of a site, built from what the reader gives. The
// program writes exactly what these functions return, so that tests can
// check a page without writing a site.
//
// A site: index.html (the keyword index), search.html with its data file
// search-data.js, topic-N.html for every topic number N, and the style sheet
// help.css and script help.js (see assets.h). Every page links only to
// files of the site.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "helpfile/topic_text.h"
#include "html/index_groups.h"
#include "html/page_text.h"

namespace html {

inline constexpr std::string_view kIndexPage = "index.html";
inline constexpr std::string_view kSearchPage = "search.html";
inline constexpr std::string_view kSearchData = "search-data.js";

/// "topic-N.html".
std::string TopicFileName(std::size_t number);

// What every page of one site shares.
struct SiteText {
  const PageChars* chars = nullptr;
  std::string name;         // the site's name, as HTML text
  std::size_t topics = 0;   // topic numbers run from 0 to topics - 1
};

/// The site's name as HTML text: `title` (UTF-8) when given, else the help
/// file's description (help text), else "Help".
std::string SiteName(const PageChars& chars, const std::string* title,
                     const std::string& description);

/// A topic's title in help text bytes without its outer blanks; empty when
/// the topic has no such text.
std::string PageTitle(const helpfile::TopicText& text);

/// Appends the page of topic `number`. Its lines keep every blank.
void AppendTopicPage(std::string& out, const SiteText& site, std::size_t number,
                     const helpfile::TopicText& text);

std::string IndexPage(const SiteText& site, const std::vector<IndexGroup>& groups);
std::string SearchPage(const SiteText& site);

// search-data.js: the head, then one entry per topic in topic order, then the
// tail. An entry holds the topic's title and its lines as plain text.
std::string_view SearchDataHead();
void AppendSearchEntry(std::string& out, const SiteText& site, const helpfile::TopicText& text);
std::string_view SearchDataTail();

}  // namespace html
