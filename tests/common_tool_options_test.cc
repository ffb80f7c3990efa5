// The shared command-line layer where the programs' table cannot reach it:
// the environment, and one parse after another in the same process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/tool_options.h"

namespace {

constexpr ToolOption kOptions[] = {{"topic", true}, {"watch"}, {"width", true, 'w'}};

struct Parsed {
  bool ok = false;
  ToolArguments args;
  std::string error;
};

Parsed Parse(const std::vector<std::string>& words) {
  Parsed parsed;
  parsed.ok = ParseToolArguments(kOptions, words, parsed.args, parsed.error);
  return parsed;
}

// POSIXLY_CORRECT would make getopt_long stop at the first operand.
TEST(ToolOptions, OptionsAfterOperandsWhateverTheEnvironment) {
  setenv("POSIXLY_CORRECT", "1", 1);
  Parsed parsed = Parse({"a.hlp", "--topic", "3", "b", "-w7", "--watch"});
  unsetenv("POSIXLY_CORRECT");
  ASSERT_TRUE(parsed.ok) << parsed.error;
  EXPECT_EQ(parsed.args.operands, (std::vector<std::string>{"a.hlp", "b"}));
  EXPECT_EQ(parsed.args.Value("topic"), "3");
  EXPECT_EQ(parsed.args.Value("width"), "7");
  EXPECT_TRUE(parsed.args.Has("watch"));
}

// A failed parse leaves getopt_long in the middle of a word; the next one
// starts afresh.
TEST(ToolOptions, EachParseStartsAfresh) {
  Parsed failed = Parse({"-wx", "-q"});
  EXPECT_FALSE(failed.ok);
  Parsed broken = Parse({"-qw"});
  EXPECT_FALSE(broken.ok);
  EXPECT_EQ(broken.error, "unknown option -q");
  Parsed again = Parse({"--topic=1", "--topic", "2", "--", "--watch", "-"});
  ASSERT_TRUE(again.ok) << again.error;
  EXPECT_EQ(again.args.Value("topic"), "2");
  EXPECT_FALSE(again.args.Has("watch"));
  EXPECT_EQ(again.args.operands, (std::vector<std::string>{"--watch", "-"}));
  EXPECT_EQ(again.args.Value("width"), std::nullopt);
}

}  // namespace
