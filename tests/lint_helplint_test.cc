// Helplint as an author runs it: the report in Movrel's form, its exit
// codes, the JSON form, and that it writes nothing to disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "authoring/checks.h"
#include "test_support.h"

#ifdef Helplint_PATH

namespace {

using testing_support::ReportLine;
using testing_support::RunProgram;

const std::string kBanner = "Helplint help checker\r\n\r\n";

// Line 4: an unknown cross reference label (the compiler's report) that
// falls back on topic 2, i.e. on its own topic; topic 1 has no title.
const std::string kSource =
    "%OUTFILE out.hlp\r\n%1\r\nFirst\r\nSee ~it~:9.\r\n%2\r\n\r\n%3\r\nThird ~back~:2\r\n%INDEX\r\nThird 3\r\n%END\r\n";

struct Dir {
  std::string path = testing_support::MakeTempDir();
  ~Dir() { std::filesystem::remove_all(path); }
};

TEST(LintHelplint, ReportInMovrelsFormThenTheFindings) {
  Dir dir;
  testing_support::WriteFile(dir.path + "/s.txt", kSource);
  testing_support::ProgramResult run = RunProgram({Helplint_PATH, "s.txt"}, "", dir.path);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, kBanner + "File s.txt\r\n" +
                            ReportLine(4, "Context for Keyword not found", "See ~it~:9.") +
                            ReportLine(5, "Warning: Topic has no title", "%2"));
  // Nothing created: not the help file the first line names.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);
}

TEST(LintHelplint, ExitCodes) {
  Dir dir;
  testing_support::WriteFile(dir.path + "/clean.txt", "%OUTFILE o.hlp\r\n%1\r\nOnly\r\n%INDEX\r\n%END\r\n");
  testing_support::ProgramResult clean = RunProgram({Helplint_PATH, dir.path + "/clean.txt"});
  EXPECT_EQ(clean.exit_code, 0);
  EXPECT_EQ(clean.output, kBanner + "File " + dir.path + "/clean.txt\r\n");
  testing_support::ProgramResult none = RunProgram({Helplint_PATH});
  EXPECT_EQ(none.exit_code, 2);
  EXPECT_EQ(none.output, kBanner + ReportLine(0, "Input file was not specified", ""));
  testing_support::ProgramResult missing = RunProgram({Helplint_PATH, dir.path + "/missing.txt"});
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_EQ(missing.output, kBanner + "File " + dir.path + "/missing.txt\r\n" +
                                ReportLine(0, "Fatal Error: Cannot find input file", dir.path + "/missing.txt"));
  EXPECT_EQ(RunProgram({Helplint_PATH, dir.path}).exit_code, 2);
  EXPECT_EQ(RunProgram({Helplint_PATH, "--disable", "nosuch", dir.path + "/clean.txt"}).exit_code, 2);
  EXPECT_EQ(RunProgram({Helplint_PATH, "--width", "0", dir.path + "/clean.txt"}).exit_code, 2);
}

TEST(LintHelplint, DisableAndWidthOptions) {
  Dir dir;
  testing_support::WriteFile(dir.path + "/s.txt", kSource);
  testing_support::ProgramResult run = RunProgram({Helplint_PATH, "--disable", "no-title,wide", "s.txt"}, "", dir.path);
  EXPECT_EQ(run.output.find("no title"), std::string::npos) << run.output;
  run = RunProgram({Helplint_PATH, "--width", "4", "s.txt"}, "", dir.path);
  // At a text width of 4, "Third" is a word the window cuts.
  EXPECT_NE(run.output.find(ReportLine(8, "Warning: Line is 10 columns wide and holds a word the help window cuts at 4",
                                       "Third ~back~:2")),
            std::string::npos)
      << run.output;
}

TEST(LintHelplint, JsonHoldsTheSameReportsAndFindings) {
  Dir dir;
  testing_support::WriteFile(dir.path + "/s.txt", kSource);
  testing_support::ProgramResult run = RunProgram({Helplint_PATH, "--json", "s.txt"}, "", dir.path);
  EXPECT_EQ(run.exit_code, 1);
  nlohmann::json all = nlohmann::json::parse(run.output);
  ASSERT_EQ(all.size(), 2u) << run.output;
  EXPECT_EQ(all[0], nlohmann::json({{"file", "s.txt"}, {"line", 4}, {"first_column", 5}, {"last_column", 8},
                                    {"severity", "error"}, {"check", "compiler"},
                                    {"message", "Context for Keyword not found"},
                                    {"instead", "no topic has label 9; readers are sent to topic 2, \"Third back\""}}));
  EXPECT_EQ(all[1], nlohmann::json({{"file", "s.txt"}, {"line", 5}, {"first_column", 1}, {"last_column", 2},
                                    {"severity", "warning"}, {"check", "no-title"},
                                    {"message", "Warning: Topic has no title"}}));
}

// What each report and finding carries in JSON beyond its words: the
// columns it is about, what the reader gets instead, the first of a
// duplicate, the title of a topic nothing reaches, a limit and the size.
// Each source is "%OUTFILE o.hlp", then its lines, then "%END".
TEST(LintHelplint, JsonSaysWhatTheReaderGetsInstead) {
  struct Case {
    std::vector<std::string> lines;
    std::uint32_t line;       // of the entry
    std::string message;
    nlohmann::json fields;    // each must be in the entry, with this value
  } cases[] = {
      {{"%1", "Garden", "See ~Compost~:199.", "%2", "Soil", "%3", "Watering", "%INDEX", "Garden 1", "Soil 2",
        "Watering 3"},
       4, "Context for Keyword not found",
       {{"first_column", 5}, {"last_column", 13},
        {"instead", "no topic has label 199; readers are sent to topic 2, \"Watering\""}}},
      {{"%1", "Garden", "See ~Compost~ now.", "%INDEX", "Garden 1"}, 4, "Context label not found after keyword",
       {{"first_column", 5}, {"instead", "the cross reference names no label; readers are sent to topic 2, which the "
                                         "help file does not have"}}},
      {{"%1", "Garden", "%1", "Again", "%INDEX", "Garden 1"}, 4, "Duplicate Context label found",
       {{"first_column", 2}, {"last_column", 2}, {"first", {{"line", 2}, {"first_column", 2}, {"last_column", 2}}}}},
      {{"%1", "Garden", "%INDEX", "Garden 1", "Garden 1"}, 6, "Warning: Keyword listed twice for the same topic",
       {{"severity", "warning"}, {"first", {{"line", 5}, {"first_column", 1}, {"last_column", 6}}}}},
      {{"%1", "Garden", "%2", "Café au lait", "%INDEX", "Garden 1"}, 4, "Warning: Topic is never reached",
       {{"title", "Caf\u00e9 au lait"}}},
      {{"%1", "Garden", "%INDEX", "Garden 1", "Ghost 7"}, 6, "Context label in index doesn't exist",
       {{"first_column", 7}, {"last_column", 7}, {"instead", "no topic has label 7; the entry leads to no topic"}}},
      {{"%1", "Garden", "%INDEX", "Garden 1", "Frost"}, 6, "Warning: Index line has no keyword, left out of the index",
       {{"severity", "error"}, {"instead", "the line makes no index entry: readers do not find it in the index"}}},
  };
  Dir dir;
  for (const Case& c : cases) {
    std::string source = "%OUTFILE o.hlp\r\n";
    for (const std::string& line : c.lines) source += line + "\r\n";
    // The one byte of code page 437 that the table writes as UTF-8.
    for (std::size_t at; (at = source.find("\xC3\xA9")) != std::string::npos;) source.replace(at, 2, "\x82");
    testing_support::WriteFile(dir.path + "/s.txt", source + "%END\r\n");
    nlohmann::json all = nlohmann::json::parse(RunProgram({Helplint_PATH, "--json", "s.txt"}, "", dir.path).output);
    const nlohmann::json* entry = nullptr;
    for (const nlohmann::json& e : all) {
      if (e["line"] == c.line && e["message"] == c.message) entry = &e;
    }
    ASSERT_NE(entry, nullptr) << c.message << "\n" << all.dump(1);
    for (const auto& [name, value] : c.fields.items()) {
      EXPECT_EQ((*entry)[name], value) << c.message << ": " << name << "\n" << entry->dump(1);
    }
  }
}

// The index limit: the limit and the size that passed it.
TEST(LintHelplint, JsonGivesTheIndexLimitAndTheSize) {
  std::string source = "%OUTFILE o.hlp\r\n%1\r\nT\r\n%INDEX\r\n";
  for (int i = 0; i < 1928; ++i) source += std::string(40, 'K') + " 1\r\n";  // 34 bytes each
  Dir dir;
  testing_support::WriteFile(dir.path + "/s.txt", source + "%END\r\n");
  nlohmann::json all = nlohmann::json::parse(RunProgram({Helplint_PATH, "--json", "s.txt"}, "", dir.path).output);
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all[0]["message"], "Fatal Error: Index Table too large");
  EXPECT_EQ(all[0]["limit"], 65535);
  EXPECT_EQ(all[0]["size"], 2 + 1928 * 34);
}

// "Description found" is news: a clean source that has one is clean.
TEST(LintHelplint, ADescriptionIsInformation) {
  Dir dir;
  testing_support::WriteFile(dir.path + "/s.txt", "%OUTFILE o.hlp\r\n%DESCRIPTION Garden\r\n%1\r\nGarden\r\n"
                                                  "%INDEX\r\n%END\r\n");
  testing_support::ProgramResult run = RunProgram({Helplint_PATH, "--json", "s.txt"}, "", dir.path);
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output.find("\"error\""), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\"severity\": \"information\""), std::string::npos) << run.output;
  EXPECT_EQ(RunProgram({Helplint_PATH, "s.txt"}, "", dir.path).exit_code, 0);
}

TEST(LintHelplint, ListNamesEveryCheck) {
  testing_support::ProgramResult run = RunProgram({Helplint_PATH, "--list"});
  EXPECT_EQ(run.exit_code, 0);
  for (const authoring::CheckInfo& info : authoring::AllChecks()) {
    EXPECT_NE(run.output.find(std::string(info.name) + " "), std::string::npos) << info.name;
  }
}

}  // namespace

#endif
