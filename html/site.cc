#include "html/site.h"

#include "common/whole_file.h"
#include "helpfile/reader.h"
#include "html/assets.h"
#include "html/index_groups.h"
#include "html/page_writer.h"
#include "html/pages.h"
#include "html/site_folder.h"
#include "html/stop_signals.h"

namespace html {

namespace {

// The search data is written in pieces of about this size.
constexpr std::size_t kSearchDataPiece = 1 << 20;
// From this many topics on, the pages are made on a thread of their own.
constexpr std::size_t kThreadedSiteTopics = 1000;

bool PagesOnAThread(const HtmlOptions& options, std::size_t topics) {
  switch (options.page_thread) {
    case HtmlOptions::PageThread::kAlways: return true;
    case HtmlOptions::PageThread::kNever: return false;
    case HtmlOptions::PageThread::kBySize: break;
  }
  return topics >= kThreadedSiteTopics;
}

// The reader's verdict on a broken file: the full check's, so that the
// fault named is the one that stands first in the file, as Helpdump names it.
void Broken(HtmlRun& run, const std::string& bytes, const helpfile::ParseError& found) {
  helpfile::ParseResult full = helpfile::ParseHelpFile(bytes);
  run.error = run.options.file + ": broken at " +
              helpfile::FormatError(full.file ? found : full.error);
}

// A run's site while it is written: where, with what, and how far.
struct SiteWrite {
  SiteFolder folder;
  PageWriter pages;
  SiteFile search_data;
  std::string search;  // search data not yet written
};

bool WriteSearchData(SiteWrite& out, bool last) {
  if (last) out.search += SearchDataTail();
  if (!last && out.search.size() < kSearchDataPiece) return true;
  bool ok = WriteSiteFile(out.folder, out.search_data, out.search);
  out.search.clear();
  return ok;
}

// Every topic decoded, shown and written in turn, so that only one topic's
// text is held at a time.
bool WriteTopics(HtmlRun& run, SiteWrite& out, const SiteText& site, const std::string& bytes,
                 const helpfile::HelpFile& file) {
  for (std::size_t t = 0; t < file.topics.size(); ++t) {
    if (StopSignal()) return false;
    helpfile::TopicResult topic = helpfile::DecodeTopic(bytes, file, t);
    if (!topic.text) {
      Broken(run, bytes, topic.error);
      return false;
    }
    std::string page;
    helpfile::TopicText text = helpfile::MakeTopicText(topic.text->lines, file.topics[t].keywords);
    AppendTopicPage(page, site, t, text);
    AppendSearchEntry(out.search, site, text);
    if (!QueuePage(out.pages, TopicFileName(t), std::move(page)) || !WriteSearchData(out, false)) {
      return false;
    }
  }
  return WriteSearchData(out, true);
}

bool WriteSite(HtmlRun& run, SiteWrite& out, const std::string& bytes,
               const helpfile::HelpFile& file) {
  PageChars chars = MakePageChars(run.options.page);
  SiteText site;
  site.chars = &chars;
  site.name = SiteName(chars, run.options.title ? &*run.options.title : nullptr,
                       file.description);
  site.topics = file.topics.size();
  out.search = SearchDataHead();
  return StartPageWriter(out.pages, out.folder.staging, PagesOnAThread(run.options, site.topics)) &&
         CreateSiteFile(out.folder, kSearchData, out.search_data) &&
         QueuePage(out.pages, std::string(kStyleFile), std::string(StyleSheet())) &&
         QueuePage(out.pages, std::string(kScriptFile), std::string(Script())) &&
         WriteTopics(run, out, site, bytes, file) &&
         QueuePage(out.pages, std::string(kSearchPage), SearchPage(site)) &&
         QueuePage(out.pages, std::string(kIndexPage), IndexPage(site, GroupIndex(file.index)));
}

// Waits for the writer and closes the data file; false when either failed.
bool FinishWrite(SiteWrite& out) {
  bool pages = FinishPageWriter(out.pages);
  bool data = CloseSiteFile(out.folder, out.search_data);
  if (!pages && out.folder.error.empty()) out.folder.error = out.pages.error;
  return pages && data;
}

}  // namespace

int RunHelphtml(HtmlRun& run) {
  std::string bytes;
  // Reading stops past the longest help file, so that a device or an
  // endless pipe ends as a file the reader finds too long.
  std::string error;
  if (!ReadWholeFile(run.options.file, helpfile::kMaxFileSize, bytes, error)) {
    run.error = run.options.file + ": " + error;
    return kHtmlFailed;
  }
  helpfile::ParseResult scanned = helpfile::ScanHelpFile(bytes);
  if (!scanned.file) {
    Broken(run, bytes, scanned.error);
    return kHtmlFailed;
  }
  SiteWrite out;
  CatchStopSignals();
  if (!OpenSiteFolder(out.folder, run.options.outdir)) {
    run.error = out.folder.error + "; no site was written";
    return kHtmlFailed;
  }
  bool written = WriteSite(run, out, bytes, *scanned.file);
  bool finished = FinishWrite(out);
  if (!written || !finished || StopSignal() || !PublishSiteFolder(out.folder)) {
    DropSiteFolder(out.folder);
    if (StopSignal()) run.error = "stopped by a signal; no site was written";
    // A broken topic has said so already; else it is the folder's failure.
    if (run.error.empty()) run.error = out.folder.error + "; no site was written";
    return kHtmlFailed;
  }
  return 0;
}

}  // namespace html
