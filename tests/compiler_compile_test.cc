// The compiler called from another program must say exactly what Movrel
// says about the same source, keep the same help file when asked to, write
// nothing when not, and come back after every ending, call after call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/runtime.h"
#include "compiler/compile.h"
#include "compiler/compiler.h"
#include "test_support.h"

namespace {

using testing_support::CaptureStandardOutput;
using testing_support::FileExists;
using testing_support::MakeTempDir;
using testing_support::ReadFile;
using testing_support::RunProgram;
using testing_support::WriteFile;

constexpr char kPadding = '\x01';  // filled so that the CR after it ends a load

// A CR as the last byte of one 32 KB load and its LF first in the next,
// lines past the capacity, a lone LF, and byte 26 ending the data early.
std::string AcrossLoads() {
  // The loop below stops about 1000 bytes short of kSourceBuffer. That leaves room for the first
  // line, whose length depends on the directory, and for the filling that SourceOf puts in place
  // of kPadding.
  std::string body = "%1\r\nTitle\r\nA line of " + std::string(300, 'w') + "\r\nlone\nLF\r\n";
  while (body.size() < kSourceBuffer - 1000) body += "text line with words and aaaaaa runs\r\n";
  return body + kPadding + "\r\n%INDEX\r\nTitle 1\r\n\x1a%END\r\n";
}

// Literal bytes enough to pass the codes a topic may hold.
std::string TooLongTopic() {
  std::string body = "%5\r\nLong\r\n";
  // A fixed start value gives the same bytes on each run. They lie between 0x80 and 0xF7 (0x80 +
  // 119), so none is a CR, LF, %, ~ or byte 26. 60 lines of 150 are 9000 bytes; at 3 codes for a
  // literal that is about 27,000, less what table entries save, against a limit of 20,000.
  unsigned state = 7;
  for (int line = 0; line < 60; ++line) {
    for (int i = 0; i < 150; ++i) {
      state = state * 1103515245u + 12345u;
      body.push_back(static_cast<char>(0x80 + (state >> 16) % 120));
    }
    body += "\r\n";
  }
  return body + "%INDEX\r\nLong 5\r\n%END\r\n";
}

struct Case {
  const char* what;
  std::string first_line;  // '@' stands for the case's directory
  std::string body;
};

// The order counts in the repeated calls below: a source with a description comes before sources
// without one, so text kept from an earlier call would show in a later result.
std::vector<Case> Cases() {
  std::string out = "%OUTFILE @/out.hlp";
  return {
      {"topics, keywords, index, description and findings", out,
       "%1\r\nHelp on help\r\nSee ~there~:10, ~~ and a run: aaaaaaa.\r\n%10\r\nThere\r\n~open\r\n"
       "~none~:77 ~bare~\r\n%DESCRIPTION A short description\r\n%INDEX\r\nHelp   1\r\nThere 10\r\n"
       "Nowhere 99\r\nBad x\r\n%1\r\n%junk\r\n%END\r\n"},
      {"no index section", out, "%1\r\nTitle\r\n%END\r\n"},
      {"after a source with a description, one without", out, "%2\r\nT\r\n%INDEX\r\nT 2\r\n%END\r\n"},
      {"no end line", out, "%1\r\nT\r\n%INDEX\r\nT 1\r\n"},
      {"first line without %OUTFILE", "%OUTPUT @/out.hlp", "%1\r\n%INDEX\r\n%END\r\n"},
      {"empty output name", "%OUTFILE ", "%1\r\n%INDEX\r\n%END\r\n"},
      {"output naming the source", "%OUTFILE @/source.txt", "%1\r\n%INDEX\r\n%END\r\n"},
      {"line rules across loads", out, AcrossLoads()},
      {"topic text too long", out, TooLongTopic()},
  };
}

std::string SourceOf(const Case& c, const std::string& dir) {
  std::string source;
  for (char ch : c.first_line) {
    if (ch == '@') source += dir;
    else source += ch;
  }
  source += "\r\n" + c.body;
  // The first line is in place here, so the padding's offset p is final. The kSourceBuffer - 1 - p
  // bytes put there end at offset kSourceBuffer - 2, the CR lands on kSourceBuffer - 1 and its LF
  // on kSourceBuffer. p must not pass kSourceBuffer - 1, or the unsigned length would wrap.
  std::size_t pad = source.find(kPadding);
  if (pad != std::string::npos) source.replace(pad, 1, kSourceBuffer - 1 - pad, 'f');
  return source;
}

// The report lines of Movrel's standard output (after the banner, the empty
// line and the file line), as records.
struct PrintedReport {
  std::uint16_t line = 0;
  std::string message, quoted;
};

std::vector<PrintedReport> ParseReports(const std::string& printed) {
  std::vector<PrintedReport> records;
  std::size_t at = 0;
  for (int skipped = 0; skipped < 3 && at != std::string::npos; ++skipped) {
    at = printed.find("\r\n", at);
    if (at != std::string::npos) at += 2;
  }
  while (at != std::string::npos && at < printed.size()) {
    std::size_t end = printed.find("\r\n", at);
    std::string line = printed.substr(at, end - at);
    std::size_t quote = line.find(" \"", 9);
    PrintedReport record;
    record.line = static_cast<std::uint16_t>(std::stoi(line.substr(0, 8)));
    record.message = line.substr(9, quote - 9);
    record.quoted = line.substr(quote + 2, line.size() - quote - 4);
    records.push_back(record);
    at = end == std::string::npos ? end : end + 2;
  }
  return records;
}

void ExpectSameReports(const CompileResult& result, const std::string& movrel_output, const char* what) {
  EXPECT_EQ(result.printed, movrel_output) << what;
  std::vector<PrintedReport> expected = ParseReports(movrel_output);
  // A mismatch returns from this helper alone, before the loop could index past the shorter list;
  // the caller goes on with its next check.
  ASSERT_EQ(result.reports.size(), expected.size()) << what;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const ReportRecord& got = result.reports[i];
    EXPECT_EQ(got.line, expected[i].line) << what << ", report " << i;
    EXPECT_EQ(ReportText(got.kind), expected[i].message) << what << ", report " << i;
    EXPECT_EQ(got.quoted, expected[i].quoted) << what << ", report " << i;
  }
}

TEST(Compile, GivesMovrelsReportsAndHelpFileFromMemoryAndFromFiles) {
  for (const Case& c : Cases()) {
    std::string dir = MakeTempDir();
    std::string source = SourceOf(c, dir);
    std::string source_path = dir + "/source.txt";
    std::string help_path = dir + "/out.hlp";
    WriteFile(source_path, source);

    // Written nowhere first, so that a file left behind would show.
    CompileResult nothing;
    std::string leaked = CaptureStandardOutput([&] {
      nothing = CompileHelpSource({source_path, source}, BinarySink::kNothing);
    });
    EXPECT_EQ(leaked, "") << c.what << ": nothing goes to standard output";
    EXPECT_FALSE(FileExists(help_path)) << c.what << ": no help file is created";
    EXPECT_EQ(ReadFile(source_path), source) << c.what;

    auto movrel = RunProgram({Movrel_PATH, source_path});
    ASSERT_EQ(movrel.exit_code, 0) << c.what;
    // A source whose output was refused leaves no file; the empty string then stands for it and
    // must match an empty help_file.
    std::string movrel_help = FileExists(help_path) ? ReadFile(help_path) : "";

    ExpectSameReports(nothing, movrel.output, c.what);
    EXPECT_EQ(nothing.help_file, "") << c.what;
    CompileResult in_memory = CompileHelpSource({source_path, source}, BinarySink::kMemory);
    ExpectSameReports(in_memory, movrel.output, c.what);
    EXPECT_EQ(in_memory.help_file, movrel_help) << c.what;
    CompileResult from_file = CompileHelpSource({source_path, std::nullopt}, BinarySink::kMemory);
    ExpectSameReports(from_file, movrel.output, c.what);
    EXPECT_EQ(from_file.help_file, movrel_help) << c.what;
  }
}

TEST(Compile, RepeatedCallsGiveTheSameResultAndKeepTheCallersPendingError) {
  std::string dir = MakeTempDir();
  std::vector<std::string> sources;
  for (const Case& c : Cases()) sources.push_back(SourceOf(c, dir));
  std::vector<CompileResult> first;
  for (const std::string& source : sources) first.push_back(CompileHelpSource({"s", source}, BinarySink::kMemory));

  // Set after the first results are in, and taken back only after the 27 calls below (3 rounds of
  // 9 sources), so a call that cleared or replaced it would show.
  SetIoError(29);
  for (int round = 0; round < 3; ++round) {
    // Backwards, so that a source follows a different one than it did in the first pass; state
    // left over from the call before would change its result.
    for (std::size_t i = sources.size(); i-- > 0;) {
      CompileResult again = CompileHelpSource({"s", sources[i]}, BinarySink::kMemory);
      EXPECT_EQ(again.printed, first[i].printed) << "source " << i << ", round " << round;
      EXPECT_EQ(again.help_file, first[i].help_file) << "source " << i << ", round " << round;
    }
  }
  EXPECT_EQ(TakeIoError(), 29);
}

TEST(Compile, ResultKeepsThePassesTables) {
  // No sink is named here; the check for x.hlp at the end shows that the default creates no file.
  CompileResult result = CompileHelpSource(
      {"s", "%OUTFILE x.hlp\r\n%4\r\nA\r\n%-3\r\nB\r\n%DESCRIPTION About\r\n%INDEX\r\nB -3\r\nA 4\r\n%END\r\n"});
  ASSERT_TRUE(result.run);
  EXPECT_EQ(result.run->labels, (std::vector<std::int16_t>{4, -3}));
  EXPECT_EQ(result.run->description, "About");
  // B comes first in the source, but the index is in keyword order, so entry 0 is A. The labels
  // keep the order of their label lines.
  ASSERT_EQ(result.run->index.size(), 2u);
  EXPECT_EQ(Keyword(result.run->index_keywords, result.run->index[0]), "A");
  EXPECT_FALSE(FileExists("x.hlp"));
}

}  // namespace
