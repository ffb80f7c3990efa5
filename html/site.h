// Helphtml's run: read and check a help file, then publish it as a site.
#pragma once

#include <optional>
#include <string>

#include "common/codepage.h"

namespace html {

struct HtmlOptions {
  std::string file;                  // the help file
  std::string outdir;                // where the site goes
  std::optional<std::string> title;  // the site's name (UTF-8); else the description
  codepage::CodePage page = codepage::CodePage::k437;
  // Whether the pages are made on a thread of their own: by the site's
  // size, or as the environment forces it (HELPHTML_PAGE_THREAD).
  enum class PageThread { kBySize, kAlways, kNever };
  PageThread page_thread = PageThread::kBySize;
};

struct HtmlRun {
  HtmlOptions options;
  std::string error;  // why the run failed, as the user reads it
};

inline constexpr int kHtmlFailed = 1;

/// The whole run; 0 when the site is published, kHtmlFailed with `error`
/// set when nothing was.
int RunHelphtml(HtmlRun& run);

}  // namespace html
