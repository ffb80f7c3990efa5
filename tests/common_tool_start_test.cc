#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <vector>

#include "common/tool_start.h"
#include "test_support.h"

namespace {

// An exhausted heap ends a tool with its own line and exit code 2, not
// with an uncaught exception's abort.
TEST(ToolStart, ExhaustedHeapEndsWithMessageAndExitTwo) {
  EXPECT_EXIT(
      {
        StartTool("Helpsome");
#ifdef TEST_SANITIZER_ALLOCATOR
        // The sanitizer's allocator aborts instead of calling the handler;
        // call the installed handler as operator new would.
        std::get_new_handler()();
#else
        std::vector<char> huge;
        huge.reserve(static_cast<std::size_t>(1) << 62);
#endif
      },
      testing::ExitedWithCode(kToolOutOfMemoryExit), "^Helpsome: out of memory\n$");
}

}  // namespace
