// A new user's first source, new_user.hsrc: a small guide with one mistake
// of each kind, taken through the tools with the commands the README gives
// and nothing else. Every mistake is named at its line, the help file the
// source still gives passes the strictest check, Tessik's listing pasted
// under %INDEX is a sound index, and the file reads in the viewer and on
// the web.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "test_support.h"

#if defined(Movrel_PATH) && defined(Tessik_PATH) && defined(Pellix_PATH) && defined(Helplint_PATH) && \
    defined(Helpdump_PATH) && defined(Helpview_PATH) && defined(Helphtml_PATH)

namespace {

using testing_support::ProgramResult;
using testing_support::ReadFile;
using testing_support::RunProgram;
using testing_support::WriteFile;

// Each mistake, as "line message", in the order Helplint reports them: the
// compiler's reports first (its first pass, then its second), then the checks.
const std::vector<std::string> kMistakes = {
    "2 Description found",  // news, not a mistake
    "18 Duplicate Context label found",
    "20 Invalid Context label or Command",
    "32 Invalid Context label in Index list",
    "32 Context label in index doesn't exist",
    "33 Context label in index doesn't exist",
    "34 Warning: Index line has no keyword, left out of the index",
    "8 Context for Keyword not found",
    "9 Context label not found after keyword",
    "13 End of Keyword not found",
    "16 Warning: Cross reference leads to its own topic",
    "17 Warning: Line is 93 columns wide and begins with a blank: the help window cuts it at 77",
    "18 Warning: Topic is never reached",  // the copy of label 3: nothing can lead there
    "21 Warning: Topic has no title",
    "24 Warning: Topic is never reached",
    "30 Warning: Keyword listed twice for the same topic",
    "35 Warning: Leads to topic 0, which some viewers never show",
};

// "line message" of each report line (the quoted source line dropped).
std::vector<std::string> ReportedMistakes(const std::string& report) {
  std::vector<std::string> found;
  std::size_t at = report.find("\r\nFile ");
  at = report.find("\r\n", at + 2);
  while (at != std::string::npos && at + 2 < report.size()) {
    std::size_t end = report.find("\r\n", at + 2);
    std::string line = report.substr(at + 2, end - at - 2);
    std::size_t quote = line.find(" \"");
    std::size_t number_end = line.find(' ');
    found.push_back(line.substr(0, number_end) + " " + line.substr(9, quote - 9));
    at = end;
  }
  return found;
}

TEST(NewUser, OneMistakeOfEachKindThroughTheWholeWorkflow) {
  std::string dir = testing_support::MakeTempDir();
  WriteFile(dir + "/guide.hsrc", ReadFile(TEST_SOURCE_DIR "/new_user.hsrc"));

  // Helplint guide.hsrc: every mistake at its line.
  ProgramResult lint = RunProgram({Helplint_PATH, "guide.hsrc"}, "", dir);
  EXPECT_EQ(lint.exit_code, 1);
  EXPECT_EQ(ReportedMistakes(lint.output), kMistakes) << lint.output;
  // --json: the same, each saying what the reader gets instead where it can.
  nlohmann::json all = nlohmann::json::parse(RunProgram({Helplint_PATH, "--json", "guide.hsrc"}, "", dir).output);
  std::vector<std::string> in_json;
  for (const nlohmann::json& entry : all) {
    in_json.push_back(std::to_string(entry["line"].get<int>()) + " " + entry["message"].get<std::string>());
  }
  EXPECT_EQ(in_json, kMistakes);
  EXPECT_EQ(all[0]["severity"], "information");
  EXPECT_EQ(all[7]["instead"], "no topic has label 199; readers are sent to topic 2, \"Soil\"");
  EXPECT_EQ(all[8]["instead"], "the cross reference names no label; readers are sent to topic 2, \"Soil\"");
  EXPECT_EQ(all[1]["first"]["line"], 14) << "the first %3";

  // Movrel guide.hsrc | Pellix: the compiler's reports, the help file written.
  ProgramResult piped = RunProgram({"/bin/sh", "-c", "\"$0\" guide.hsrc | \"$1\"", Movrel_PATH, Pellix_PATH}, "", dir);
  EXPECT_EQ(piped.exit_code, 0);
  EXPECT_NE(piped.output.find("Context for Keyword not found"), std::string::npos);
  ASSERT_TRUE(testing_support::FileExists(dir + "/garden.hlp"));
  ProgramResult strict = RunProgram({Helpdump_PATH, "--strict", dir + "/garden.hlp"});
  EXPECT_EQ(strict.exit_code, 0) << strict.output;  // the line without a keyword is left out
  EXPECT_NE(strict.output.find("7 topics, 7 entries in the index"), std::string::npos) << strict.output;

  // Tessik guide.hsrc > titles.txt, pasted under %INDEX: no line for the
  // topic without a title, and an index the compiler takes without a word.
  ProgramResult titles = RunProgram({Tessik_PATH, "guide.hsrc"}, "", dir);
  EXPECT_EQ(titles.exit_code, 0);
  EXPECT_EQ(titles.output.find("   4\r\n"), std::string::npos) << titles.output;
  std::string source = ReadFile(dir + "/guide.hsrc");
  std::size_t index = source.find("%INDEX\r\n") + 8;
  WriteFile(dir + "/listed.hsrc", source.substr(0, index) + titles.output + "%END\r\n");
  ProgramResult listed = RunProgram({Movrel_PATH, "listed.hsrc"}, "", dir);
  for (const char* about_the_index : {"Index", "in index"}) {
    EXPECT_EQ(listed.output.find(about_the_index), std::string::npos) << listed.output;
  }

  // Helpview garden.hlp Soil, into a pipe: the topic as text.
  ProgramResult view = RunProgram({Helpview_PATH, "garden.hlp", "Soil"}, "", dir);
  EXPECT_EQ(view.exit_code, 0);
  EXPECT_EQ(view.output.rfind("Soil\n", 0), 0u) << view.output;
  // Helphtml garden.hlp site.
  EXPECT_EQ(RunProgram({Helphtml_PATH, "garden.hlp", "site"}, "", dir).exit_code, 0);
  EXPECT_TRUE(testing_support::FileExists(dir + "/site/index.html"));
  std::filesystem::remove_all(dir);
}

}  // namespace

#endif
