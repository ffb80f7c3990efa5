#include <gtest/gtest.h>

#include <string>

#include "common/runtime.h"
#include "common/text_file.h"
#include "msgfilter/message_filter.h"
#include "msgfilter/records.h"
#include "test_support.h"

namespace {

using testing_support::FromHex;
using testing_support::ReadFile;
using testing_support::ToHex;

// A message record's kind and line number.
std::string Message16(std::uint16_t number) {
  return std::string{'\x01', static_cast<char>(number & 0xFF), static_cast<char>(number >> 8)};
}

TEST(TrimLeading, OnlyLeadingBlanksGo) {
  struct Case {
    std::string text, trimmed;
  } cases[] = {
      {"", ""}, {"   ", ""}, {"  a b  ", "a b  "}, {"a", "a"}, {"\t a", "\t a"}, {" \t", "\t"},
      {std::string(255, ' '), ""}, {std::string(254, ' ') + "z", "z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrimLeading(MakeText(c.text)).ToString(), c.trimmed) << "'" << c.text << "'";
  }
}

struct OutputFile {
  std::string path = testing_support::MakeTempDir() + "/stream";
  TextFile file;

  explicit OutputFile(bool terminal) {
    AssignText(file, path);
    SetTextBuffer(file, kFilterBuffer);
    OpenTextWrite(file);
    EXPECT_EQ(TakeIoError(), 0);
    file.flush_after_write = terminal;  // as on a terminal: every record goes out at once
  }
};

TEST(Records, EachGoesOutWholeOnATerminal) {
  OutputFile out(true);
  std::string expected = "BI#PIP#OK" + std::string(1, '\0');
  SendHandshake(out.file);
  EXPECT_EQ(ToHex(ReadFile(out.path)), ToHex(expected));
  SendNewFile(out.file, MakeText("a.txt"));
  expected += FromHex("00 61 2E 74 78 74 00");
  EXPECT_EQ(ToHex(ReadFile(out.path)), ToHex(expected));
  SendMessage(out.file, 0xABCD, 1, MakeText("msg"));
  expected += FromHex("01 CD AB 01 00 6D 73 67 00");
  EXPECT_EQ(ToHex(ReadFile(out.path)), ToHex(expected));
  SendEnd(out.file);
  expected += FromHex("7F");
  EXPECT_EQ(ToHex(ReadFile(out.path)), ToHex(expected));
  CloseText(out.file);
}

TEST(Records, WaitInTheBufferOtherwise) {
  OutputFile out(false);
  SendHandshake(out.file);
  SendMessage(out.file, 12, 1, MakeText("m"));
  EXPECT_EQ(ReadFile(out.path), "");
  CloseText(out.file);
  EXPECT_EQ(ReadFile(out.path).size(), 10u + 7u);
}

// A report message is copied as a block of the largest text's size; the
// bytes after the text must never reach the stream, also where a record
// meets the end of the output buffer or the block does not fit in it.
TEST(Records, ReportMessageCarriesOnlyItsText) {
  std::string path = testing_support::MakeTempDir() + "/stream";
  TextFile out;
  AssignText(out, path);
  SetTextBuffer(out, 3 * kMessageWidth);
  OpenTextWrite(out);
  ASSERT_EQ(TakeIoError(), 0);
  // Each text is followed by bytes that are readable but not its own.
  std::string source = std::string(kMessageWidth, 'm') + std::string(kMessageWidth, '#');
  std::string expected;
  std::uint16_t number = 0;
  for (int round = 0; round < 4; ++round) {
    for (std::size_t length = 0; length <= kMessageWidth; length += 7) {
      std::string_view text(source.data() + kMessageWidth - length, length);
      ++number;
      SendReportMessage(out, number, text);
      expected += Message16(number) + FromHex("01 00") + std::string(length, 'm') + std::string(1, '\0');
    }
  }
  CloseText(out);
  EXPECT_EQ(TakeIoError(), 0);
  EXPECT_EQ(ToHex(ReadFile(path)), ToHex(expected));
}

}  // namespace
