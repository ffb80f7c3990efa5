#include <gtest/gtest.h>

#include <string>

#include "common/whole_file.h"
#include "test_support.h"

namespace {

TEST(WholeFile, ReadsAFileWhole) {
  std::string path = testing_support::MakeTempDir() + "/f";
  std::string text(200000, 'x');
  text[123456] = '\0';
  testing_support::WriteFile(path, text);
  std::string bytes, error;
  ASSERT_TRUE(ReadWholeFile(path, 1 << 20, bytes, error)) << error;
  EXPECT_EQ(bytes, text);
}

// An endless input stops a little past the bound instead of filling memory.
TEST(WholeFile, EndlessInputStopsPastTheBound) {
  std::string bytes, error;
  ASSERT_TRUE(ReadWholeFile("/dev/zero", 100000, bytes, error)) << error;
  EXPECT_GT(bytes.size(), 100000u);
  EXPECT_LT(bytes.size(), 100000u + 65536u + 1u);
}

TEST(WholeFile, FailuresSayWhy) {
  std::string bytes, error;
  EXPECT_FALSE(ReadWholeFile(testing_support::MakeTempDir() + "/none", 10, bytes, error));
  EXPECT_EQ(error, "cannot open it: No such file or directory");
  EXPECT_FALSE(ReadWholeFile(testing_support::MakeTempDir(), 10, bytes, error));
  EXPECT_EQ(error, "cannot read it: Is a directory");
}

}  // namespace
