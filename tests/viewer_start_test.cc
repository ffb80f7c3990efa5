// Helpview's command line, where a run starts, how a broken file is
// described, and where the editor opens a topic's source.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"
#include "viewer/options.h"
#include "viewer/source_lines.h"
#include "viewer_fixture.h"

namespace {

using viewer::Options;

// Checks by direct calls what happens around a viewing session: ParseOptions turns words into
// Options, StartTopic picks a topic of an open Document from them, LoadDocument reads a file from
// disk, and LabelLineOf finds a topic's line in the source text. The first three return false and
// fill an error text on failure, and the tables compare that text in full or by its start.
// LabelLineOf returns an empty optional when the topic has no line.
TEST(ViewerOptions, UsageErrorsAndAcceptedForms) {
  struct Case {
    std::vector<std::string> words;
    std::string error;  // empty: accepted
  };
  // "-1" after --topic is taken as its value, so the complaint is about the number and not about
  // an unknown option. After "--" a word with a leading dash is a file name, and --help needs no
  // file.
  const Case cases[] = {
      {{}, "no help file named"},
      {{"a.hlp", "kw", "more"}, "too many arguments"},
      {{"--topic"}, "option --topic needs a value"},
      {{"--topic", "-1", "a.hlp"}, "--topic needs a topic number"},
      {{"--topic=x", "a.hlp"}, "--topic needs a topic number"},
      {{"--codepage", "1252", "a.hlp"}, "--codepage takes 437 or 850"},
      {{"--source", "", "a.hlp"}, "--source needs a file name"},
      {{"--frobnicate", "a.hlp"}, "unknown option --frobnicate"},
      {{"--watch=yes", "a.hlp"}, "option --watch takes no value"},
      {{"a.hlp"}, ""},
      {{"--", "-odd.hlp"}, ""},
      {{"--help"}, ""},
  };
  for (const Case& c : cases) {
    // Fresh for each row, so that no value set by an earlier row carries over.
    Options options;
    std::string error;
    bool ok = viewer::ParseOptions(c.words, options, error);
    EXPECT_EQ(ok, c.error.empty()) << error;
    if (!ok) {
      EXPECT_EQ(error, c.error);
    }
  }
  Options options;
  std::string error;
  // Mixes both ways of giving a value, "--topic=12" and "--codepage 850". Of the bare words the
  // first is the file and the second the keyword.
  ASSERT_TRUE(viewer::ParseOptions({"--topic=12", "--watch", "--codepage", "850", "--source",
                                    "s.txt", "f.hlp", "Exit"},
                                   options, error));
  EXPECT_EQ(options.topic, 12u);
  EXPECT_TRUE(options.watch);
  EXPECT_EQ(options.page, codepage::CodePage::k850);
  EXPECT_EQ(options.source, "s.txt");
  EXPECT_EQ(options.file, "f.hlp");
  EXPECT_EQ(options.keyword, "Exit");
}

TEST(ViewerOptions, StartTopicFromKeywordOrNumber) {
  // The topics are alike because only their numbers matter: 0 to 3 exist, so 4 is the first number
  // out of range.
  std::vector<viewer_fixture::Topic> topics(4, viewer_fixture::Topic{{"t"}, {}});
  // The index holds code page bytes, in which 0x82 is é, while the keyword "été" below arrives as
  // UTF-8, so a match needs a conversion. -1 marks an entry without a topic.
  viewer::Document doc = viewer_fixture::Open(viewer_fixture::HelpFile(
      topics, {{"Exit", 3}, {"exit", 1}, {"Gone", -1}, {"\x82t\x82", 2}}));
  struct Case {
    std::optional<std::string> keyword;
    std::optional<std::size_t> number;
    std::size_t topic;
    std::string error;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, 0, ""},
      {std::nullopt, 3, 3, ""},
      {std::nullopt, 4, 0, "no topic 4: the file has 4 topics"},
      // The index lists "exit" (topic 1) before "Exit" (topic 3), as it orders
      // equal keywords by topic; the keyword wins over the number.
      {"EXIT", 2, 1, ""},
      {"été", std::nullopt, 2, ""},
      {"Exi", std::nullopt, 0, "no keyword \"Exi\" in the index"},
      {"Gone", std::nullopt, 0, "the keyword \"Gone\" leads to no topic"},
      {"\xFF", std::nullopt, 0, "no keyword \"\xFF\" in the index"},
  };
  for (const Case& c : cases) {
    Options options;
    options.keyword = c.keyword;
    options.topic = c.number;
    // No topic of this file has number 99, so a success that forgets to set the topic fails the
    // comparison.
    std::size_t topic = 99;
    std::string error;
    bool ok = viewer::StartTopic(doc, options, topic, error);
    EXPECT_EQ(ok, c.error.empty()) << error;
    // Compared for accepted rows too: a success must leave the error empty.
    EXPECT_EQ(error, c.error);
    // The topic in a failing row is only a filler and is not compared.
    if (ok) {
      EXPECT_EQ(topic, c.topic);
    }
  }
}

TEST(ViewerDocument, BrokenOrMissingFileIsDescribed) {
  std::string dir = testing_support::MakeTempDir();
  std::string whole = viewer_fixture::HelpFile({{{"t"}, {}}});
  struct Case {
    std::string bytes;
    std::string error_start;
  };
  // "XYZ" is also shorter than the signature block, yet the wrong first byte (0x58 is X) is
  // reported and not the length. For the file cut by one byte only the start of the message is
  // fixed.
  const Case cases[] = {
      {"", "offset 0 (0x0): the file ends inside the 40-byte signature block"},
      {whole.substr(0, whole.size() - 1), "offset "},
      {"XYZ", "offset 0 (0x0): signature byte 0 is 0x58"},
  };
  for (const Case& c : cases) {
    testing_support::WriteFile(dir + "/f.hlp", c.bytes);
    viewer::Document doc;
    std::string error;
    EXPECT_FALSE(viewer::LoadDocument(dir + "/f.hlp", doc, error));
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(error.rfind(c.error_start, 0), 0u) << error;
  }
  viewer::Document doc;
  std::string error;
  EXPECT_FALSE(viewer::LoadDocument(dir + "/none.hlp", doc, error));
  EXPECT_EQ(error, "cannot open it: No such file or directory");
  // The uncut bytes load under the same name and into the same doc that the failed load was given.
  testing_support::WriteFile(dir + "/f.hlp", whole);
  EXPECT_TRUE(viewer::LoadDocument(dir + "/f.hlp", doc, error)) << error;
  EXPECT_EQ(viewer::TopicCount(doc), 1u);
}

TEST(ViewerSource, LabelLineOfEachTopic) {
  const std::string source =
      "%OUTFILE x.hlp\r\n"    // 1
      "%1\r\n"                // 2: topic 0
      "Title\r\n"             // 3
      "%x not a label\r\n"    // 4
      "% $10\r\n"             // 5: topic 1 (blanks and hex are labels)
      "a\nb\r"                // 6: a lone LF stays in the line, a lone CR ends it
      "%-3\r\n"               // 7: topic 2
      "%INDEX\r\n"            // 8
      "%end\r\n"              // 9
      "%4\r\n";               // after the end: no topic
  struct Case {
    std::size_t topic;
    std::optional<std::size_t> line;
  };
  const Case cases[] = {{0, 2}, {1, 5}, {2, 7}, {3, std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(viewer::LabelLineOf(source, c.topic), c.line) << c.topic;
  // The byte 0x1A, the DOS end-of-file mark, stands before the second label, which must then not
  // count as topic 1.
  EXPECT_EQ(viewer::LabelLineOf("%1\r\n\x1A%2\r\n", 1), std::nullopt);
}

}  // namespace
