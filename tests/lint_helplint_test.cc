// Helplint as an author runs it: the report in Movrel's form, its exit
// codes, the JSON form, and that it writes nothing to disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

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
  EXPECT_NE(run.output.find(ReportLine(8, "Warning: Line is wider than 4 columns", "Third ~back~:2")), std::string::npos)
      << run.output;
}

TEST(LintHelplint, JsonHoldsTheSameReportsAndFindings) {
  Dir dir;
  testing_support::WriteFile(dir.path + "/s.txt", kSource);
  testing_support::ProgramResult run = RunProgram({Helplint_PATH, "--json", "s.txt"}, "", dir.path);
  EXPECT_EQ(run.exit_code, 1);
  nlohmann::json all = nlohmann::json::parse(run.output);
  ASSERT_EQ(all.size(), 2u) << run.output;
  EXPECT_EQ(all[0], nlohmann::json({{"file", "s.txt"}, {"line", 4}, {"severity", "error"}, {"check", "compiler"},
                                    {"message", "Context for Keyword not found"}}));
  EXPECT_EQ(all[1], nlohmann::json({{"file", "s.txt"}, {"line", 5}, {"first_column", 1}, {"last_column", 2},
                                    {"severity", "warning"}, {"check", "no-title"},
                                    {"message", "Warning: Topic has no title"}}));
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
