#include <gtest/gtest.h>
#include <sys/stat.h>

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

// Only a plain file of a known size is read, and nothing waits: a FIFO
// without a writer would block an open without O_NONBLOCK for good.
TEST(PlainFile, ReadsOnlyAPlainFileOfAKnownSize) {
  std::string dir = testing_support::MakeTempDir();
  testing_support::WriteFile(dir + "/plain", "a\r\nb\n");
  testing_support::WriteFile(dir + "/large", std::string(101, 'x'));
  testing_support::WriteFile(dir + "/empty", "");
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
  struct Case {
    std::string path;
    bool read;
  };
  const Case cases[] = {
      {dir + "/plain", true}, {dir + "/fifo", false},      {"/dev/zero", false}, {dir, false},
      {dir + "/large", false}, {"/proc/self/status", false}, {dir + "/empty", false}, {dir + "/none", false},
  };
  for (const Case& c : cases) {
    std::string bytes, error;
    EXPECT_EQ(ReadPlainFile(c.path, 100, bytes, error), c.read) << c.path;
    EXPECT_EQ(bytes, c.read ? "a\r\nb\n" : "") << c.path;
    EXPECT_EQ(error.empty(), c.read) << c.path;
  }
}

}  // namespace
