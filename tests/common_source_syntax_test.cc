/*
 * Tests how single source lines are classified: label lines, lines that end a pass, and commands
 * with text after them. A label line is a percent sign followed by a number, and a line that is no
 * label yields no value.
 */
#include <gtest/gtest.h>

#include <optional>

#include "common/source_syntax.h"

namespace {

struct LineCase {
  const char* line;
  std::optional<std::int16_t> label;
  bool ends_pass;
};

TEST(SourceSyntax, LabelLinesAndWhereThePassesStop) {
  // The number must run to the very end of the line, so one trailing blank makes it no label;
  // 65535 wraps to -1. %DESCRIPTION ends a pass when exactly %END, in either case, is left after
  // skipping one byte: with two blanks a blank remains in front, and with none the percent sign
  // itself is skipped.
  const LineCase cases[] = {
      {"%12", 12, false},
      {"% 12", 12, false},
      {"%$1F", 31, false},
      {"%-1", -1, false},
      {"%65535", -1, false},
      {"%12 ", std::nullopt, false},
      {"%12x", std::nullopt, false},
      {"%", std::nullopt, false},
      {"12", std::nullopt, false},
      {" %12", std::nullopt, false},
      {"%END", std::nullopt, true},
      {"%eNd", std::nullopt, true},
      {"%END ", std::nullopt, false},
      {"%ENDS", std::nullopt, false},
      {"%DESCRIPTION %END", std::nullopt, true},
      {"%description-%end", std::nullopt, true},
      {"%DESCRIPTION %END ", std::nullopt, false},
      {"%DESCRIPTION%END", std::nullopt, false},
      {"%DESCRIPTION  %END", std::nullopt, false},
      {"%INDEX", std::nullopt, false},
      {"", std::nullopt, false},
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(LabelOfLine(c.line), c.label) << "'" << c.line << "'";
    EXPECT_EQ(IsLabelLine(c.line), c.label.has_value()) << "'" << c.line << "'";
    EXPECT_EQ(EndsPass(c.line), c.ends_pass) << "'" << c.line << "'";
  }
}

TEST(SourceSyntax, CommandTextStartsOneByteAfterTheWord) {
  EXPECT_EQ(CommandText("%OUTFILE help.hlp", kOutfileCommand), "help.hlp");
  // The skipped byte may be a tab as well as a blank; a second blank would belong to the text.
  EXPECT_EQ(CommandText("%OUTFILE\thelp.hlp", kOutfileCommand), "help.hlp");
  EXPECT_EQ(CommandText("%OUTFILE  two", kOutfileCommand), " two");
  EXPECT_EQ(CommandText("%OUTFILE ", kOutfileCommand), "");
  EXPECT_EQ(CommandText("%OUTFILE", kOutfileCommand), "");
  EXPECT_EQ(CommandText("%DESCRIPTION Tools", kDescriptionCommand), "Tools");
}

}  // namespace
