// Helpfile comparison by content: each kind of difference gives its line,
// and a compression table alone gives only a note.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helpfile/diff.h"
#include "helpfile_fixture.h"

namespace {

// Checks CompareHelpFiles by changing one part of a parsed file in memory and comparing the exact
// lines it returns. Base parses the three-topic fixture anew at each call and dereferences the
// result directly, so both tests depend on ValidFile parsing. Changes made after parsing skip the
// encoder, so one field can differ while all else stays equal.
helpfile::HelpFile Base() { return *helpfile::ParseHelpFile(helpfile_fixture::ValidFile()).file; }

TEST(HelpfileDiff, EachDifferenceOnItsOwnLine) {
  struct Case {
    const char* expected;
    void (*change)(helpfile::HelpFile&);
  };
  // Topics, cross references and index entries count from 0, text lines from 1. Control bytes are
  // expected in escaped form: the pushed byte 0x01 must come back as the four characters \x01.
  const std::vector<Case> cases = {
      {"topic 0 line 1: \"A\" in A, \"B\" in B", [](helpfile::HelpFile& f) { f.topics[0].text.lines[0] = "B"; }},
      {"topic 0 line 2: only in B: \"x\\x01\"", [](helpfile::HelpFile& f) { f.topics[0].text.lines.push_back("x\x01"); }},
      {"topic 1 line 1: only in A: \"\\x02AA\\x02\"", [](helpfile::HelpFile& f) { f.topics[1].text.lines.clear(); }},
      {"topic 1 cross reference 0 leads to: topic 0 in A, topic 2 in B", [](helpfile::HelpFile& f) { f.topics[1].keywords[0] = 2; }},
      {"topic 1 cross references: 1 in A, 2 in B", [](helpfile::HelpFile& f) { f.topics[1].keywords.push_back(1); }},
      {"index entry 2: \"Assignment\" -> no topic in A, \"Assignment\" -> topic 1 in B", [](helpfile::HelpFile& f) { f.index[2].topic = 1; }},
      {"index entry 0: \"Assign\" -> topic 0 in A, \"Asign\" -> topic 0 in B", [](helpfile::HelpFile& f) { f.index[0].keyword = "Asign"; }},
      {"description: \"Help\" in A, \"\" in B", [](helpfile::HelpFile& f) { f.description.clear(); }},
      {"topics: 3 in A, 2 in B", [](helpfile::HelpFile& f) { f.topics.pop_back(); }},
  };
  const helpfile::HelpFile a = Base();
  EXPECT_TRUE(helpfile::CompareHelpFiles(a, a).content.empty());
  for (const Case& c : cases) {
    helpfile::HelpFile b = a;
    c.change(b);
    std::vector<std::string> content = helpfile::CompareHelpFiles(a, b).content;
    // Comparing the whole vector also fails on an extra line, so one change must not be reported
    // twice.
    EXPECT_EQ(content, std::vector<std::string>{c.expected});
  }
  helpfile::HelpFile b = a;
  b.index.pop_back();
  EXPECT_EQ(helpfile::CompareHelpFiles(a, b).content,
            (std::vector<std::string>{"index entries: 3 in A, 2 in B",
                                      "index entry 2: only in A: \"Assignment\" -> no topic"}));
}

TEST(HelpfileDiff, CompressionTableAloneIsANoteNotADifference) {
  helpfile::HelpFile a = Base(), b = Base();
  // Entry 3 is 'e' in the fixture. The topics' lines were decoded during parsing, so they stay
  // equal although the table now differs.
  b.compression[3] = 'q';
  helpfile::Differences found = helpfile::CompareHelpFiles(a, b);
  EXPECT_TRUE(found.content.empty());
  EXPECT_EQ(found.notes.size(), 1u);
  EXPECT_TRUE(helpfile::CompareHelpFiles(a, a).notes.empty());
}

}  // namespace
