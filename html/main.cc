// Helphtml [--title TEXT] [--codepage 437|850] FILE OUTDIR: publishes a help
// file as a static web site. Exit code 0: the site is in OUTDIR. 1: the help
// file is unreadable or broken, or OUTDIR cannot be written; nothing was
// published. 2: the command line is wrong.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/tool_options.h"
#include "common/tool_start.h"
#include "html/site.h"
#include "html/stop_signals.h"

namespace {

constexpr char kUsage[] = "Usage: Helphtml [--title TEXT] [--codepage 437|850] FILE OUTDIR\n";

constexpr char kHelp[] =
    "Publishes the help file FILE as a web site in the folder OUTDIR: a page per\n"
    "topic, the keyword index (index.html) and a search (search.html).\n"
    "\n"
    "  --title TEXT        the site's name (default: the file's description)\n"
    "  --codepage 437|850  the DOS character set of the help text (default 437)\n"
    "  -h, --help          this text\n"
    "  --version           the program's version\n";

constexpr ToolOption kOptions[] = {{"title", true}, {"codepage", true}};

constexpr ToolCommand kCommand = {"Helphtml", kUsage, kHelp, kOptions};

// HELPHTML_PAGE_THREAD=1 makes the pages on a thread of their own whatever
// the site's size, 0 never; unset or anything else leaves it to the size.
html::HtmlOptions::PageThread PageThreadFromEnvironment() {
  const char* setting = std::getenv("HELPHTML_PAGE_THREAD");
  std::string_view value = setting ? setting : "";
  if (value == "1") return html::HtmlOptions::PageThread::kAlways;
  if (value == "0") return html::HtmlOptions::PageThread::kNever;
  return html::HtmlOptions::PageThread::kBySize;
}

}  // namespace

int main(int argc, char** argv) {
  StartTool("Helphtml");
  ToolArguments args;
  if (std::optional<int> done = ReadToolCommandLine(kCommand, argc, argv, args)) return *done;
  html::HtmlRun run;
  run.options.page_thread = PageThreadFromEnvironment();
  if (std::optional<std::string> title = args.Value("title")) run.options.title = *title;
  if (std::optional<std::string> page = args.Value("codepage")) {
    std::optional<codepage::CodePage> parsed = codepage::ParseCodePage(*page);
    if (!parsed) return ToolUsageError(kCommand, "the code page is 437 or 850");
    run.options.page = *parsed;
  }
  if (args.operands.size() > 2) return ToolUsageError(kCommand, "too many names");
  if (args.operands.size() < 2) return ToolUsageError(kCommand, "FILE and OUTDIR are needed");
  run.options.file = args.operands[0];
  run.options.outdir = args.operands[1];
  int code = html::RunHelphtml(run);
  if (code != 0) std::fprintf(stderr, "Helphtml: %s\n", run.error.c_str());
  // A signal that came after the site was published changed nothing.
  if (int signal = html::StopSignal(); signal != 0 && code != 0) html::EndBySignal(signal);
  return code;
}
