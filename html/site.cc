#include "html/site.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "helpfile/reader.h"
#include "html/assets.h"
#include "html/index_groups.h"
#include "html/pages.h"
#include "html/site_folder.h"

namespace html {

namespace {

// The search data is written in pieces of about this size.
constexpr std::size_t kSearchDataPiece = 1 << 20;

bool ReadWholeFile(HtmlRun& run, std::string& bytes) {
  int fd = open(run.options.file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    run.error = "cannot read " + run.options.file + ": " + std::strerror(errno);
    return false;
  }
  char buffer[65536];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      run.error = "cannot read " + run.options.file + ": " + std::strerror(errno);
      close(fd);
      return false;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return true;
}

bool LoadHelpFile(HtmlRun& run, std::optional<helpfile::HelpFile>& file) {
  std::string bytes;
  if (!ReadWholeFile(run, bytes)) return false;
  helpfile::ParseResult result = helpfile::ParseHelpFile(bytes);
  if (!result.file) {
    run.error = run.options.file + ": broken at " + helpfile::FormatError(result.error);
    return false;
  }
  file = std::move(result.file);
  return true;
}

// Every topic page, and the search data beside them, one topic at a time.
bool WriteTopics(SiteFolder& folder, const SiteText& site, const helpfile::HelpFile& file) {
  SiteFile data;
  if (!CreateSiteFile(folder, kSearchData, data)) return false;
  std::string search(SearchDataHead());
  std::string page;
  bool ok = true;
  for (std::size_t t = 0; ok && t < file.topics.size(); ++t) {
    const helpfile::Topic& topic = file.topics[t];
    page.clear();
    AppendTopicPage(page, site, t, topic.text.lines, topic.keywords);
    ok = PutSiteFile(folder, TopicFileName(t), page);
    AppendSearchEntry(search, site, topic.text.lines);
    if (ok && search.size() >= kSearchDataPiece) {
      ok = WriteSiteFile(folder, data, search);
      search.clear();
    }
  }
  search += SearchDataTail();
  ok = ok && WriteSiteFile(folder, data, search);
  return CloseSiteFile(folder, data) && ok;
}

bool WriteSite(SiteFolder& folder, const HtmlRun& run, const helpfile::HelpFile& file) {
  PageChars chars = MakePageChars(run.options.page);
  SiteText site;
  site.chars = &chars;
  site.name = SiteName(chars, run.options.title ? &*run.options.title : nullptr,
                       file.description);
  site.topics = file.topics.size();
  return PutSiteFile(folder, kStyleFile, StyleSheet()) &&
         PutSiteFile(folder, kScriptFile, Script()) && WriteTopics(folder, site, file) &&
         PutSiteFile(folder, kSearchPage, SearchPage(site)) &&
         PutSiteFile(folder, kIndexPage, IndexPage(site, GroupIndex(file.index)));
}

}  // namespace

int RunHelphtml(HtmlRun& run) {
  std::optional<helpfile::HelpFile> file;
  if (!LoadHelpFile(run, file)) return kHtmlFailed;
  SiteFolder folder;
  if (!OpenSiteFolder(folder, run.options.outdir) || !WriteSite(folder, run, *file) ||
      !PublishSiteFolder(folder)) {
    DropSiteFolder(folder);
    run.error = folder.error + "; no site was written";
    return kHtmlFailed;
  }
  return 0;
}

}  // namespace html
