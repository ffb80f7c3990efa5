// What the readers say about a broken help file reaches a terminal: each
// shows the file's bytes as the dump does, so that a keyword cannot set the
// window title, clear the screen or move the cursor.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "helpfile_fixture.h"
#include "test_support.h"

#if defined(Helpdump_PATH) && defined(Helpview_PATH) && defined(Helphtml_PATH)

namespace {

TEST(ReaderMessages, NoProgramPassesAKeywordsControlsOn) {
  std::string dir = testing_support::MakeTempDir();
  testing_support::WriteFile(dir + "/broken.hlp", helpfile_fixture::ControlKeywordFile());
  const std::vector<std::vector<std::string>> commands = {
      {Helpdump_PATH, "broken.hlp"},
      {Helpdump_PATH, "--source", "broken.hlp"},
      {Helpdump_PATH, "--diff", "broken.hlp", "broken.hlp"},
      {Helpview_PATH, "broken.hlp"},
      {Helphtml_PATH, "broken.hlp", "site"},
  };
  for (const std::vector<std::string>& command : commands) {
    std::string line = "exec";
    for (const std::string& arg : command) line += " '" + arg + "'";
    testing_support::ProgramResult run = testing_support::RunProgram({"/bin/sh", "-c", line + " 2>&1"}, "", dir);
    EXPECT_NE(run.exit_code, 0) << line;
    EXPECT_NE(run.output.find("index entry 0 \"\\x1B]2;OWNED\\x07\\x1B[2J"), std::string::npos) << run.output;
    EXPECT_TRUE(std::all_of(run.output.begin(), run.output.end(),
                            [](char b) { return b == '\n' || (b >= 32 && b < 127); }))
        << line << "\n" << run.output;
  }
}

}  // namespace

#endif
