// Helphtml [--title TEXT] [--codepage 437|850] FILE OUTDIR: publishes a help
// file as a static web site. Exit code 0: the site is in OUTDIR. 1: the help
// file is unreadable or broken, or OUTDIR cannot be written; nothing was
// published. 2: the command line is wrong.
#include <cstdio>
#include <string>
#include <string_view>

#include "common/tool_start.h"
#include "html/site.h"

namespace {

constexpr int kUsageExit = 2;

constexpr const char* kUsage =
    "Usage: Helphtml [--title TEXT] [--codepage 437|850] FILE OUTDIR\n";

constexpr const char* kHelp =
    "Publishes the help file FILE as a web site in the folder OUTDIR: a page per\n"
    "topic, the keyword index (index.html) and a search (search.html).\n"
    "\n"
    "  --title TEXT        the site's name (default: the file's description)\n"
    "  --codepage 437|850  the DOS character set of the help text (default 437)\n"
    "  --help              this text\n"
    "  --version           the program's version\n";

int Usage(const char* problem) {
  std::fprintf(stderr, "Helphtml: %s\n%s", problem, kUsage);
  return kUsageExit;
}

}  // namespace

int main(int argc, char** argv) {
  StartTool("Helphtml");
  html::HtmlRun run;
  std::string names[2];
  int named = 0;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help") {
      std::printf("%s%s", kUsage, kHelp);
      return 0;
    }
    if (arg == "--version") {
      std::printf("Helphtml 1.0\n");
      return 0;
    }
    if (arg == "--title" || arg == "--codepage") {
      if (i + 1 == argc) return Usage("an option lacks its value");
      std::string_view value = argv[++i];
      if (arg == "--title") {
        run.options.title = std::string(value);
      } else if (std::optional<codepage::CodePage> page = codepage::ParseCodePage(value)) {
        run.options.page = *page;
      } else {
        return Usage("the code page is 437 or 850");
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Usage("unknown option");
    } else if (named == 2) {
      return Usage("too many names");
    } else {
      names[named++] = std::string(arg);
    }
  }
  if (named != 2) return Usage("FILE and OUTDIR are needed");
  run.options.file = names[0];
  run.options.outdir = names[1];
  int code = html::RunHelphtml(run);
  if (code != 0) std::fprintf(stderr, "Helphtml: %s\n", run.error.c_str());
  return code;
}
