// Help files written back as sources: each small source below is compiled,
// its help file written back, the result compiled again and compared by
// content with the first. The sources aim at the places where the source
// syntax reads text otherwise than it stands: tildes, delimiters next to
// tildes or digits, the compiler's fallbacks, raw delimiter characters,
// equal index keywords, a description that reads as the end line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/written_source.h"
#include "compiler/compile.h"
#include "helpfile/diff.h"
#include "helpfile/reader.h"
#include "helpfile/to_source.h"
#include "test_support.h"

namespace {

helpfile::HelpFile Compiled(const std::string& source) {
  CompileResult result = CompileHelpSource({"s.txt", source}, BinarySink::kMemory);
  helpfile::ParseResult parsed = helpfile::ParseHelpFile(result.help_file);
  EXPECT_TRUE(parsed.file) << helpfile::FormatError(parsed.error) << "\n" << result.printed;
  return parsed.file ? *parsed.file : helpfile::HelpFile{};
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text = "%OUTFILE x.hlp\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

struct Case {
  const char* what;
  std::vector<std::string> lines;
};

TEST(SourceWriter, WrittenSourcesCompileToTheSameContent) {
  const std::string two("\x02");
  const std::vector<Case> cases = {
      {"tilde groups", {"%1", "a~~b ~~~~ c~~~", "~~", "%INDEX", "%END"}},
      {"keywords and their labels", {"%4", "see ~four~:4 and ~five~:5.", "%5", "~x~:00005123", "%INDEX", "%END"}},
      {"digit right after a label-less keyword", {"%1", "%2", "%3", "~x~9 ~y~:2", "%INDEX", "%END"}},
      {"keyword left open, and an empty one", {"%1", "%2", "%3", "text ~open", "end ~", "%INDEX", "%END"}},
      {"tildes next to a keyword left open", {"%0", "%1", "%2", "~a~~~", "%INDEX", "%END"}},
      {"raw delimiter characters", {"%1", two + two + "~k~:1" + two + " ~" + two + "~:1", "%INDEX", "%END"}},
      {"label 2 on another topic", {"%5", "%2", "%7", "~a~3 ~b~ and ~c", "%INDEX", "%END"}},
      {"fallback topic beyond the topics", {"%1", "~a~ ~b~:9", "%INDEX", "%END"}},
      {"full line, a label-less keyword before tildes", {"%1", "%2", "%3", "~ab~:~~~" + std::string(152, 'y'), "%INDEX", "%END"}},
      {"0x15 in runs, 0x05", {"%1", "\x15\x15\x15 \x05 \x05\x05", "%INDEX", "%END"}},
      {"equal keywords, heading the list and not",
       {"%1", "%2", "%INDEX", "b 1", "B 2", "b 9", "a 1", "A 2", "c 1", "C 9", "c 2", " 1", "%END"}},
      {"description that reads as the end line", {"%1", "x", "%INDEX", "k 1", "%DESCRIPTION %end", "%END"}},
      {"empty lines, comment-like lines, no lines",
       {"%1", "", "# not a comment in a topic", "", "%2", "%3", "last", "%INDEX", "%END"}},
  };
  for (const Case& c : cases) {
    helpfile::HelpFile first = Compiled(Lines(c.lines));
    helpfile::SourceText back = helpfile::WriteSource(first, "x.hlp");
    EXPECT_TRUE(back.problems.empty()) << c.what << ": " << back.problems.front();
    helpfile::Differences found = helpfile::CompareHelpFiles(first, Compiled(back.source));
    EXPECT_TRUE(found.content.empty()) << c.what << ": " << found.content.front() << "\nwritten:\n" << back.source;
  }
}

TEST(SourceWriter, ShowsTopicNumbersAsLabelsAndTildesAsGroups) {
  helpfile::HelpFile file = Compiled(Lines({"%7", "a~~b ~see~:9", "%9", "%INDEX", "k 9", "z 3", "%END"}));
  EXPECT_EQ(helpfile::WriteSource(file, "out.hlp").source,
            "%OUTFILE out.hlp\r\n%0\r\na~~b ~see~:1\r\n%1\r\n%INDEX\r\nk 1\r\nz 2\r\n%END\r\n");
}

// A source the compiler has nothing to say about is written back as one:
// every cross reference keeps a label where the line has room for it, the
// one to the fallback topic included.
TEST(SourceWriter, CleanSourceIsWrittenBackClean) {
  helpfile::HelpFile file = Compiled(Lines({"%1", "See ~two~:3 and ~one~:1.", "%5", "~x~:3", "%3", "Three ~a~:5",
                                            "%INDEX", "k 3", "%DESCRIPTION Clean", "%END"}));
  CompileResult again = CompileHelpSource({"s.txt", helpfile::WriteSource(file, "x.hlp").source}, BinarySink::kMemory);
  std::vector<ReportKind> kinds;
  for (const ReportRecord& r : again.reports) kinds.push_back(r.kind);
  EXPECT_EQ(kinds, (std::vector<ReportKind>{ReportKind::kOutputOpened, ReportKind::kDescriptionFound}));
}

// What the source syntax cannot say is written as near as it goes and named.
TEST(SourceWriter, NamesWhatCannotBeWrittenBackExactly) {
  const helpfile::HelpFile base = Compiled(Lines({"%1", "text", "%INDEX", "key 1", "%END"}));
  struct Broken {
    const char* problem;
    void (*change)(helpfile::HelpFile&);
  };
  const std::vector<Broken> cases = {
      {"begins with %", [](helpfile::HelpFile& f) { f.topics[0].text.lines[0] = "%1"; }},
      {"CR or byte 26", [](helpfile::HelpFile& f) { f.topics[0].text.lines[0] = "a\rb"; }},
      {"0x15 alone", [](helpfile::HelpFile& f) { f.topics[0].text.lines[0] = "a\x15" "b"; }},
      {"needs 161 bytes", [](helpfile::HelpFile& f) { f.topics[0].text.lines[0] = std::string(160, '~'); }},
      {"holds 162 delimiter characters, more than a source line of 160 bytes can hold",
       [](helpfile::HelpFile& f) { f.topics[0].text.lines[0] = std::string(162, '\x02'); }},
      {"have no pair", [](helpfile::HelpFile& f) { f.topics[0].keywords = {0}; }},
      {"holds a blank", [](helpfile::HelpFile& f) { f.index[0].keyword = "two words"; }},
      {"makes it no index line", [](helpfile::HelpFile& f) { f.index[0].keyword = "#key"; }},
      {"description holds a CR", [](helpfile::HelpFile& f) { f.description = "a\rb"; }},
  };
  for (const Broken& c : cases) {
    helpfile::HelpFile file = base;
    c.change(file);
    std::vector<std::string> problems = helpfile::WriteSource(file, "x.hlp").problems;
    ASSERT_EQ(problems.size(), 1u) << c.problem;
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
  }
  EXPECT_NE(helpfile::WriteSource(base, "a\nb").problems.at(0).find("control character"), std::string::npos);
  EXPECT_TRUE(helpfile::WriteSource(base, "x.hlp").problems.empty());
}

// A topic at the code limit whose left-out lines are full of one letter:
// the compiler's table counted them, and the source written back, which
// lacks them, gets another table and another cut. The writer alone cannot
// see it; compiled again, the source shows it.
TEST(SourceWriter, TheCheckedSourceCompilesToTheFilesContent) {
  const std::string fuzz = PROJECT_ROOT_DIR "/fuzz/";
  struct Checked {
    std::string input;
    const char* problem;  // none when empty
  };
  const Checked cases[] = {
      {fuzz + "corpus/fuzz_source_roundtrip/near_code_limit", ""},
      {fuzz + "regressions/fuzz_source_roundtrip/table_from_dropped_lines",
       "compiled, the source gives other content (A: the file, B: the source compiled): topic 0 line 46: only in A: "},
  };
  for (const Checked& c : cases) {
    helpfile::HelpFile file = Compiled("%OUTFILE f.hlp\r\n" + testing_support::ReadFile(c.input));
    EXPECT_TRUE(helpfile::WriteSource(file, "f.hlp").problems.empty()) << c.input;
    std::vector<std::string> problems = authoring::WriteCheckedSource(file, "f.hlp").problems;
    if (std::string(c.problem).empty()) {
      EXPECT_TRUE(problems.empty()) << problems.front();
      continue;
    }
    ASSERT_EQ(problems.size(), 1u) << c.input;
    EXPECT_EQ(problems[0].rfind(c.problem, 0), 0u) << problems[0];
  }
}

}  // namespace
