// An index entry with an empty keyword stops the IDE's viewer as soon as its
// index opens. empty_keyword.hsrc holds the two ways authors write one: an
// index line without a blank ("Frost"), and Tessik's line for a topic whose
// title line is empty (blanks, then the label). Each program meets it here:
// Movrel leaves both out with a warning and writes the file it writes without
// them, Tessik lists no such line, Helplint calls it an error, Helpdump flags
// an entry like it in a file from another writer and --strict refuses it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helpfile_fixture.h"
#include "test_support.h"

namespace {

using testing_support::MakeTempDir;
using testing_support::ProgramResult;
using testing_support::ReadFile;
using testing_support::RunProgram;
using testing_support::WriteFile;

constexpr const char* kLeftOut = "Warning: Index line has no keyword, left out of the index";

std::string Fixture() { return ReadFile(TEST_SOURCE_DIR "/empty_keyword.hsrc"); }

// The fixture without its two index lines that have no keyword (lines 13, 14).
std::string FixtureWithoutThem() {
  std::string source = Fixture();
  std::size_t frost = source.find("Frost\r\n");
  std::size_t end = source.find("%END");
  return source.substr(0, frost) + source.substr(end);
}

// Standard output and standard error of one run, apart.
struct Streams {
  ProgramResult run;
  std::string errors;
};

Streams RunWithErrors(const std::vector<std::string>& argv, const std::string& dir) {
  std::vector<std::string> shell = {"/bin/sh", "-c", "\"$@\" 2>\"$0\"", dir + "/stderr.txt"};
  shell.insert(shell.end(), argv.begin(), argv.end());
  Streams streams;
  streams.run = RunProgram(shell, "", dir);
  streams.errors = ReadFile(dir + "/stderr.txt");
  return streams;
}

#ifdef Movrel_PATH
TEST(EmptyKeyword, MovrelLeavesTheEntryOutWithAWarningOnItsLine) {
  std::string dir = MakeTempDir();
  WriteFile(dir + "/guide.hsrc", Fixture());
  ProgramResult run = RunProgram({Movrel_PATH, "guide.hsrc"}, "", dir);
  EXPECT_EQ(run.exit_code, 0);
  std::string report = run.output.substr(run.output.find("File "));
  EXPECT_EQ(report,
            "File guide.hsrc\r\n"
            "1        Successfully opened output file \"frost.hlp\".\r\n"
            "13       Invalid Context label in Index list \"Frost\".\r\n"
            "13       " + std::string(kLeftOut) + " \"Frost\".\r\n"
            "14       " + std::string(kLeftOut) + " \"" + std::string(39, ' ') + "   2\".\r\n");
  std::string written = ReadFile(dir + "/frost.hlp");

  // Byte for byte the file of the source without those lines.
  WriteFile(dir + "/without.hsrc", FixtureWithoutThem());
  ASSERT_EQ(RunProgram({Movrel_PATH, "without.hsrc"}, "", dir).exit_code, 0);
  EXPECT_EQ(written, ReadFile(dir + "/frost.hlp"));

#ifdef Helpdump_PATH
  WriteFile(dir + "/written.hlp", written);
  ProgramResult strict = RunProgram({Helpdump_PATH, "--strict", dir + "/written.hlp"});
  EXPECT_EQ(strict.exit_code, 0) << strict.output;
  EXPECT_NE(strict.output.find("3 topics, 1 entry in the index"), std::string::npos) << strict.output;
#endif
}
#endif

#ifdef Tessik_PATH
TEST(EmptyKeyword, TessikListsNoLineForATopicWithoutATitleAndSaysSo) {
  std::string dir = MakeTempDir();
    WriteFile(dir + "/topics.hsrc", "%1\r\nGarden\r\n%2\r\n\r\n%3\r\n  Indented\r\n%4\r\n");
  Streams listed = RunWithErrors({Tessik_PATH, "topics.hsrc"}, dir);
  EXPECT_EQ(listed.run.exit_code, 0);
  EXPECT_EQ(listed.run.output, "Garden" + std::string(33, ' ') + "   1\r\n");
  EXPECT_EQ(listed.errors,
            "Tessik: the topic of label 2 has no title; it is not listed\n"
            "Tessik: the topic of label 3 has a title that begins with a blank; it is not listed\n"
            "Tessik: the topic of label 4 has no title; it is not listed\n");

  struct Unreadable {
    std::string name;
    std::string reason;
  } unreadable[] = {
      {"absent.hsrc", "no such file (I/O error 2)"},
      {".", "access denied, or a folder (I/O error 5)"},
  };
  for (const Unreadable& source : unreadable) {
    Streams failed = RunWithErrors({Tessik_PATH, source.name}, dir);
    EXPECT_EQ(failed.run.exit_code, 0) << source.name;
    EXPECT_EQ(failed.run.output, "") << source.name;
    EXPECT_EQ(failed.errors, "Tessik: cannot read " + source.name + ": " + source.reason + "\n");
  }
}
#endif

#ifdef Helplint_PATH
TEST(EmptyKeyword, HelplintReportsItAsAnError) {
  std::string dir = MakeTempDir();
  WriteFile(dir + "/guide.hsrc", Fixture());
  ProgramResult json = RunProgram({Helplint_PATH, "--json", "guide.hsrc"}, "", dir);
  EXPECT_EQ(json.exit_code, 1);
  for (const char* line : {"13", "14"}) {
    std::string entry = std::string("\"line\": ") + line + ",\n  \"severity\": \"error\",\n  \"check\": \"compiler\",\n"
                        "  \"message\": \"" + kLeftOut + "\"";
    EXPECT_NE(json.output.find(entry), std::string::npos) << line << "\n" << json.output;
  }
  // Nothing leads to topic 2 but the entry that is left out.
  EXPECT_NE(json.output.find("\"message\": \"Warning: Topic is never reached\""), std::string::npos) << json.output;
}
#endif

#ifdef Helpdump_PATH
TEST(EmptyKeyword, HelpdumpFlagsItAndStrictRefusesIt) {
  using helpfile_fixture::Word;
  // Index: an entry with no characters (at position 83) -> topic 0, then "A" -> topic 0.
  std::string entries = std::string(1, '\0') + Word(0) + std::string("\x01" "A", 2) + Word(0);
  std::string file = helpfile_fixture::BuildFile(2, entries, "", {{{1, 0, 0, 15, 1, 0, 0}, {}}});
  std::string path = MakeTempDir() + "/other.hlp";
  WriteFile(path, file);

  ProgramResult dump = RunProgram({Helpdump_PATH, path});
  EXPECT_EQ(dump.exit_code, 0) << dump.output;
  EXPECT_NE(dump.output.find("  (empty)  -> topic 0  \"A\"  (an empty keyword: the IDE's viewer fails when its "
                             "index opens)\n"),
            std::string::npos)
      << dump.output;

  ProgramResult strict = RunProgram({Helpdump_PATH, "--strict", path});
  EXPECT_EQ(strict.exit_code, 1);
  EXPECT_EQ(strict.output, path + ": broken at offset 83 (0x53): index entry 0 has an empty keyword, which the "
                                  "compiler never writes and the IDE's viewer fails on\n");
}
#endif

}  // namespace
