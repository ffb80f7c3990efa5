// Helphtml as an author runs it: the files of a site, the same bytes on every
// run, an earlier site replaced whole, and failures that publish nothing.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "helpfile_fixture.h"
#include "test_support.h"

#if defined(Helphtml_PATH) && defined(Movrel_PATH) && defined(Helpdump_PATH)

namespace {

using testing_support::FileExists;
using testing_support::ReadFile;
using testing_support::RunProgram;
using testing_support::WriteFile;

// Two topics; the first leads to the second and, through a label no topic
// has, to the fallback topic number 2, which this file lacks.
const char kSource[] =
    "%OUTFILE t.hlp\r\n"
    "%1\r\n"
    "First\r\n"
    "%2\r\n"
    "Second \x9B\r\n"
    "<script>alert(1)</script> & more\r\n"
    "See ~Second~:2 and ~lost~:99.\r\n"
    "%DESCRIPTION Test help\r\n"
    "%INDEX\r\n"
    "First                                     1\r\n"
    "Second                                    2\r\n"
    "%END\r\n";

const std::vector<std::string> kSiteFiles = {"help.css",       "help.js",      "index.html",
                                             "search-data.js", "search.html",  "topic-0.html",
                                             "topic-1.html"};

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A work folder holding the compiled t.hlp.
std::string CompiledHelp() {
  std::string dir = testing_support::MakeTempDir();
  WriteFile(dir + "/t.txt", kSource);
  RunProgram({Movrel_PATH, "t.txt"}, "", dir);
  return dir;
}

// A work folder holding many.hlp, compiled from a source of `topics` short
// topics, each leading to the next.
std::string CompiledManyTopics(int topics) {
  std::string source = "%OUTFILE many.hlp\r\n";
  for (int t = 1; t <= topics; ++t) {
    source += "%" + std::to_string(t) + "\r\nTopic " + std::to_string(t) + "\r\nSee ~next~:" +
              std::to_string(t % topics + 1) + ".\r\n";
  }
  source += "%INDEX\r\n%END\r\n";
  std::string dir = testing_support::MakeTempDir();
  WriteFile(dir + "/many.txt", source);
  RunProgram({Movrel_PATH, "many.txt"}, "", dir);
  return dir;
}

// The staging folders beside OUTDIR `site` in `dir`.
std::vector<std::string> StagingFolders(const std::string& dir) {
  std::vector<std::string> found;
  for (const std::string& name : Names(dir)) {
    if (name.rfind(".site.partial-", 0) == 0) found.push_back(name);
  }
  return found;
}

// A run of Helphtml held still in the middle of writing a site.
struct HeldRun {
  testing_support::RunningProgram program;
  std::string staging;  // its staging folder's name
};

// Starts Helphtml on many.hlp in `dir`, stops it with SIGSTOP once its
// staging folder (one that was not there before) holds files, and returns
// once the kernel reports it stopped with that folder still there, so that
// a signal sent next reaches a run in the middle of its site.
HeldRun StoppedWhileWriting(const std::string& dir) {
  std::vector<std::string> before = StagingFolders(dir);
  testing_support::RunOptions options;
  options.directory = dir;
  HeldRun run{testing_support::LaunchProgram({Helphtml_PATH, "many.hlp", "site"}, options), ""};
  for (int wait = 0; wait < 10000 && run.staging.empty(); ++wait) {
    for (const std::string& name : StagingFolders(dir)) {
      bool fresh = std::find(before.begin(), before.end(), name) == before.end();
      if (fresh && !Names(dir + "/" + name).empty()) run.staging = name;
    }
    if (run.staging.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  kill(run.program.pid, SIGSTOP);
  int status = 0;
  EXPECT_EQ(waitpid(run.program.pid, &status, WUNTRACED), run.program.pid);
  EXPECT_TRUE(WIFSTOPPED(status)) << "Helphtml ended before it could be stopped";
  EXPECT_FALSE(run.staging.empty()) << "Helphtml wrote no staging folder";
  EXPECT_TRUE(FileExists(dir + "/" + run.staging)) << "Helphtml published before it was stopped";
  return run;
}

// Sets the time a folder was last changed `seconds` back.
void Age(const std::string& path, int seconds) {
  struct timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= seconds;
  times[1] = times[0];
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Runs Helphtml with standard error joined to the captured output.
testing_support::ProgramResult Helphtml(const std::string& dir, const std::string& args,
                                        const std::string& limits = "") {
  return RunProgram({"/bin/sh", "-c", limits + "exec " Helphtml_PATH " " + args + " 2>&1"}, "",
                    dir);
}

// The shell's words that make the pages on a thread of their own (1) or on
// the main thread (0), whatever the site's size.
std::string PageThread(int on) {
  return "export HELPHTML_PAGE_THREAD=" + std::to_string(on) + "; ";
}

TEST(HtmlHelphtml, WritesTheSameSiteOnEveryRun) {
  std::string dir = CompiledHelp();
  ASSERT_TRUE(FileExists(dir + "/t.hlp"));
  testing_support::ProgramResult first = Helphtml(dir, "t.hlp one", PageThread(1));
  testing_support::ProgramResult second = Helphtml(dir, "t.hlp two", PageThread(0));
  ASSERT_EQ(first.exit_code, 0) << first.output;
  ASSERT_EQ(second.exit_code, 0) << second.output;
  EXPECT_EQ(first.output, "");
  EXPECT_EQ(Names(dir + "/one"), kSiteFiles);
  for (const std::string& name : kSiteFiles) {
    EXPECT_EQ(ReadFile(dir + "/one/" + name), ReadFile(dir + "/two/" + name)) << name;
  }
  // Nothing is left beside the site.
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"one", "t.hlp", "t.txt", "two"}));
  // The folder is made private while it is written; published, it has the
  // mode any new folder gets.
  mode_t mask = umask(0);
  umask(mask);
  struct stat info;
  ASSERT_EQ(stat((dir + "/one").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0777 & ~mask);

  std::string topic = ReadFile(dir + "/one/topic-1.html");
  EXPECT_NE(topic.find("See <a href=\"topic-1.html\">Second</a> and <span class=\"broken\""),
            std::string::npos)
      << topic;
  EXPECT_NE(ReadFile(dir + "/one/topic-1.html")
                .find("&lt;script&gt;alert(1)&lt;/script&gt; &amp; more"),
            std::string::npos);
  EXPECT_NE(ReadFile(dir + "/one/index.html").find("<span class=\"name\">Test help</span>"),
            std::string::npos);
}

TEST(HtmlHelphtml, TitleAndCodePage) {
  std::string dir = CompiledHelp();
  ASSERT_EQ(Helphtml(dir, "--title 'My <help>' t.hlp a").exit_code, 0);
  ASSERT_EQ(Helphtml(dir, "--codepage 850 t.hlp b").exit_code, 0);
  EXPECT_NE(ReadFile(dir + "/a/index.html").find("<title>Index - My &lt;help&gt;</title>"),
            std::string::npos);
  EXPECT_NE(ReadFile(dir + "/a/topic-1.html").find("<title>Second \xC2\xA2</title>"),
            std::string::npos);
  EXPECT_NE(ReadFile(dir + "/b/topic-1.html").find("<title>Second \xC3\xB8</title>"),
            std::string::npos);
}

// A title is meant as UTF-8; bytes of it that form no character become
// U+FFFD, so that every page stays UTF-8. The title is given in printf's
// octal escapes.
TEST(HtmlHelphtml, TitleThatIsNoUtf8) {
  const std::string kReplacement = "\xEF\xBF\xBD";
  struct TitleCase {
    std::string escaped;
    std::string shown;
  };
  const std::vector<TitleCase> cases = {
      {"caf\\303\\251", "caf\xC3\xA9"},                               // well-formed: kept
      {"A\\377B", "A" + kReplacement + "B"},                            // a byte that leads nothing
      {"t\\303", "t" + kReplacement},                                   // cut at the end
      {"\\300\\257x", kReplacement + kReplacement + "x"},               // C0: only overlong forms
      {"\\342\\202 \\342\\202\\254", kReplacement + kReplacement + " \xE2\x82\xAC"},
  };
  std::string dir = CompiledHelp();
  for (const TitleCase& c : cases) {
    testing_support::ProgramResult run =
        Helphtml(dir, "--title \"$(printf '" + c.escaped + "')\" t.hlp site");
    ASSERT_EQ(run.exit_code, 0) << c.escaped << ": " << run.output;
    EXPECT_NE(ReadFile(dir + "/site/index.html").find("<title>Index - " + c.shown + "</title>"),
              std::string::npos)
        << c.escaped;
  }
  // A surrogate and an overlong form of '/' decode to something, but are no
  // characters' UTF-8: neither reaches a page as it came.
  for (std::string escaped : {"\\355\\240\\200", "\\340\\200\\257"}) {
    ASSERT_EQ(Helphtml(dir, "--title \"$(printf '" + escaped + "')\" t.hlp site").exit_code, 0);
    std::string index = ReadFile(dir + "/site/index.html");
    std::size_t title = index.find("<title>Index - ");
    ASSERT_NE(title, std::string::npos);
    std::string shown = index.substr(title + 15, index.find("</title>") - title - 15);
    EXPECT_NE(shown.find(kReplacement), std::string::npos) << escaped;
    EXPECT_EQ(shown.find_first_not_of(kReplacement), std::string::npos) << escaped;
  }
}

TEST(HtmlHelphtml, ReplacesAnEarlierSiteWhole) {
  std::string dir = CompiledHelp();
  mkdir((dir + "/empty").c_str(), 0777);
  ASSERT_EQ(Helphtml(dir, "t.hlp empty/").exit_code, 0);
  EXPECT_EQ(Names(dir + "/empty"), kSiteFiles);
  WriteFile(dir + "/empty/topic-7.html", "from a larger help file");
  WriteFile(dir + "/empty/index.html", "old");
  testing_support::ProgramResult again = Helphtml(dir, "t.hlp empty");
  ASSERT_EQ(again.exit_code, 0) << again.output;
  EXPECT_EQ(Names(dir + "/empty"), kSiteFiles);
  EXPECT_NE(ReadFile(dir + "/empty/index.html"), "old");
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"empty", "t.hlp", "t.txt"}));
}

TEST(HtmlHelphtml, FailuresPublishNothing) {
  struct FailureCase {
    const char* what;
    std::string setup;  // shell commands run in the work folder first
    std::string args;
    std::string limits;
    std::string message;
  };
  const std::vector<FailureCase> cases = {
      {"a missing help file", "", "none.hlp site", "",
       "Helphtml: none.hlp: cannot open it: No such file or directory\n"},
      {"a broken help file", "head -c 100 t.hlp > cut.hlp", "cut.hlp site", "",
       "Helphtml: cut.hlp: broken at offset "},
      {"OUTDIR is a file", "echo x > site", "t.hlp site", "", "site exists and is not a folder"},
      {"OUTDIR holds other files", "mkdir site && echo x > site/notes.txt", "t.hlp site", "",
       "holds notes.txt, which is not part of a help site"},
      {"OUTDIR's parent is missing", "", "t.hlp no/site", "",
       "Helphtml: cannot make a folder in no beside site: No such file or directory; no site "
       "was written\n"},
      {"a write fails half-way", "", "t.hlp site", "ulimit -f 2; ", "Helphtml: cannot write "},
  };
  for (const FailureCase& c : cases) {
    for (int thread : {0, 1}) {
      std::string dir = CompiledHelp();
      if (!c.setup.empty()) RunProgram({"/bin/sh", "-c", c.setup}, "", dir);
      std::vector<std::string> before = Names(dir);
      std::string notes = dir + "/site/notes.txt";
      std::string notes_before = FileExists(notes) ? ReadFile(notes) : "";
      testing_support::ProgramResult run = Helphtml(dir, c.args, PageThread(thread) + c.limits);
      EXPECT_EQ(run.exit_code, 1) << c.what << ", page thread " << thread;
      EXPECT_NE(run.output.find(c.message), std::string::npos) << c.what << ": " << run.output;
      EXPECT_EQ(Names(dir), before) << c.what << ", page thread " << thread;
      if (!notes_before.empty()) {
        EXPECT_EQ(ReadFile(notes), notes_before) << c.what;
      }
    }
  }
}

// Pages go to the thread in batches, and it holds only a few at a time:
// with many topics the two threads wait for each other again and again,
// and the site is the one the main thread alone writes.
TEST(HtmlHelphtml, ThePageThreadWritesTheSameSite) {
  const int kTopics = 400;
  std::string dir = CompiledManyTopics(kTopics);
  ASSERT_TRUE(FileExists(dir + "/many.hlp"));
  for (int thread : {0, 1}) {
    testing_support::ProgramResult run =
        Helphtml(dir, "many.hlp site" + std::to_string(thread), PageThread(thread));
    ASSERT_EQ(run.exit_code, 0) << run.output;
  }
  std::vector<std::string> names = Names(dir + "/site0");
  ASSERT_EQ(names.size(), kTopics + 5u);
  EXPECT_EQ(Names(dir + "/site1"), names);
  for (const std::string& name : names) {
    EXPECT_EQ(ReadFile(dir + "/site0/" + name), ReadFile(dir + "/site1/" + name)) << name;
  }
}

// The scan accepts the file; its second topic's codes lack the end of topic,
// found only when that topic is decoded, after the first page is made.
TEST(HtmlHelphtml, ABrokenTopicStopsTheRunWithTheReadersMessage) {
  std::string dir = testing_support::MakeTempDir();
  WriteFile(dir + "/bad.hlp", helpfile_fixture::BuildFile(0, "", "", {{{1, 0, 0, 15, 1, 0, 0}, {}},
                                                                    {{1, 0, 1, 0, 1, 0}, {}}}));
  std::string verdict = RunProgram({Helpdump_PATH, "bad.hlp"}, "", dir).output;
  ASSERT_EQ(verdict.rfind("bad.hlp: broken at offset ", 0), 0u) << verdict;
  testing_support::ProgramResult run = Helphtml(dir, "bad.hlp site");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, "Helphtml: " + verdict);
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"bad.hlp"}));
}

// Stopped by Ctrl+C, SIGTERM or SIGHUP in the middle of a site, Helphtml
// removes what it wrote and ends by that signal.
TEST(HtmlHelphtml, AStopSignalLeavesNothing) {
  std::string dir = CompiledManyTopics(20000);
  ASSERT_TRUE(FileExists(dir + "/many.hlp"));
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    HeldRun run = StoppedWhileWriting(dir);
    ASSERT_EQ(StagingFolders(dir), (std::vector<std::string>{run.staging})) << "signal " << signal;
    kill(run.program.pid, signal);  // pending until the run goes on
    kill(run.program.pid, SIGCONT);
    testing_support::ProgramResult result = testing_support::WaitForProgram(run.program);
    EXPECT_EQ(result.signal, signal);
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"many.hlp", "many.txt"})) << "signal " << signal;
  }
}

// A run killed outright leaves its staging folder. A later run for the same
// OUTDIR removes it once it has been untouched for a minute; one that a
// live run holds stays, even when it looks old.
TEST(HtmlHelphtml, ALaterRunRemovesWhatAKilledRunLeft) {
  std::string dir = CompiledManyTopics(20000);
  ASSERT_EQ(Helphtml(dir, "many.hlp site").exit_code, 0);  // each run below replaces it
  HeldRun killed = StoppedWhileWriting(dir);
  kill(killed.program.pid, SIGKILL);
  EXPECT_EQ(testing_support::WaitForProgram(killed.program).signal, SIGKILL);
  const std::string left = killed.staging;
  ASSERT_EQ(StagingFolders(dir), (std::vector<std::string>{left}));

  // A second run, held still in the middle of its site; its folder is
  // made to look old.
  HeldRun stopped = StoppedWhileWriting(dir);
  const std::string held = stopped.staging;
  std::vector<std::string> both = StagingFolders(dir);
  ASSERT_EQ(both.size(), 2u);
  Age(dir + "/" + held, 3600);
  // Fresh, the killed run's folder stays too (it might be that of a run
  // that has only just made it).
  Age(dir + "/" + left, 0);
  EXPECT_EQ(Helphtml(dir, "many.hlp site").exit_code, 0);
  EXPECT_EQ(StagingFolders(dir), both);
  Age(dir + "/" + left, 3600);
  EXPECT_EQ(Helphtml(dir, "many.hlp site").exit_code, 0);
  EXPECT_EQ(StagingFolders(dir), (std::vector<std::string>{held}));

  kill(stopped.program.pid, SIGCONT);
  testing_support::ProgramResult result = testing_support::WaitForProgram(stopped.program);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"many.hlp", "many.txt", "site"}));
  EXPECT_EQ(Names(dir + "/site").size(), 20005u);
}

// Only a folder that is provably a staging folder of this OUTDIR, left by
// a run that is gone, is removed.
TEST(HtmlHelphtml, OnlyStaleStagingFoldersOfTheSameSiteAreRemoved) {
  struct FolderCase {
    std::string name;
    std::string file;     // made inside
    bool folder_as_file;  // `file` is made as a folder
    int age;              // seconds since last changed
    bool removed;
  };
  const std::vector<FolderCase> cases = {
      {".site.partial-AAAAAA", "topic-0.html", false, 3600, true},
      {".site.partial-BBBBBB", "", false, 3600, true},
      {".site.partial-CCCCCC", "notes.txt", false, 3600, false},   // not a site's file
      {".site.partial-DDDDDD", "topic-1.html", true, 3600, false}, // a folder, not a file
      {".site.partial-EEEEEE", "topic-0.html", false, 10, false},  // changed just now
      {".other.partial-FFFFFF", "topic-0.html", false, 3600, false},  // another OUTDIR's
      {".site.partial-GGGGGGG", "topic-0.html", false, 3600, false},  // not mkdtemp's name
      {".site.old-HHHHHH", "topic-0.html", false, 3600, false},       // an earlier site moved aside
  };
  std::string dir = CompiledHelp();
  for (const FolderCase& c : cases) {
    std::string folder = dir + "/" + c.name;
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    if (c.folder_as_file) {
      mkdir((folder + "/" + c.file).c_str(), 0700);
    } else if (!c.file.empty()) {
      WriteFile(folder + "/" + c.file, "x");
    }
    Age(folder, c.age);
  }
  ASSERT_EQ(Helphtml(dir, "t.hlp site").exit_code, 0);
  std::vector<std::string> names = Names(dir);
  for (const FolderCase& c : cases) {
    bool there = std::find(names.begin(), names.end(), c.name) != names.end();
    EXPECT_EQ(there, !c.removed) << c.name;
  }
}

// The staging folder's name fits beside an OUTDIR name of any length.
TEST(HtmlHelphtml, OutdirNamesUpToTheLongest) {
  std::string dir = CompiledHelp();
  for (std::size_t length : {239u, 240u, 255u}) {
    std::string outdir(length, 's');
    outdir.replace(100, 2, "\xC3\xA9");  // a character where nothing cuts it
    for (int run = 0; run < 2; ++run) {  // a new site, then one replaced
      testing_support::ProgramResult result = Helphtml(dir, "t.hlp '" + outdir + "'");
      ASSERT_EQ(result.exit_code, 0) << length << ": " << result.output;
    }
    EXPECT_EQ(Names(dir + "/" + outdir), kSiteFiles) << length;
    EXPECT_EQ(Names(dir).size(), 3u) << length;
    RunProgram({"/bin/rm", "-r", outdir}, "", dir);
  }
}

TEST(HtmlHelphtml, CommandLine) {
  std::string dir = CompiledHelp();
  struct CommandCase {
    std::string args;
    int exit_code;
    std::string output;
  };
  const std::vector<CommandCase> cases = {
      {"", 2, "Usage: Helphtml [--title TEXT] [--codepage 437|850] FILE OUTDIR"},
      {"t.hlp", 2, "FILE and OUTDIR are needed"},
      {"t.hlp a b", 2, "too many names"},
      {"--codepage 1252 t.hlp a", 2, "the code page is 437 or 850"},
      {"t.hlp a --title", 2, "option --title needs a value"},
      {"--frames t.hlp a", 2, "unknown option --frames"},
      {"--help", 0, "Usage: Helphtml"},
      {"--version", 0, "Helphtml 1."},
  };
  for (const CommandCase& c : cases) {
    testing_support::ProgramResult run = Helphtml(dir, c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.args;
    EXPECT_NE(run.output.find(c.output), std::string::npos) << c.args << ": " << run.output;
  }
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"t.hlp", "t.txt"}));
}

}  // namespace

#endif
