/*
 * Checks how text is cut into lines, how columns convert between characters, UTF-16 units and
 * UTF-8 bytes, and how an open document is kept up through edits. Most cases are small tables of
 * hand-worked values. The incremental edits are instead compared with a plain string that gets the
 * same replacement and has its line starts computed anew after each step.
 */
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "langserver/documents.h"
#include "langserver/positions.h"
#include "langserver/source_text.h"

namespace {

using namespace langserver;

TEST(Positions, LinesEndAtLfCrLfAndLoneCr) {
  struct Case {
    std::string text;
    std::vector<std::uint32_t> starts;
  };
  // CR LF is one line end but LF CR is two: "a\n\rb" starts lines at 0, 2 and 3. A line end at the
  // very end of the text starts one more, empty line.
  const Case cases[] = {
      {"", {0}},
      {"ab", {0}},
      {"ab\n", {0, 3}},
      {"ab\r\ncd", {0, 4}},
      {"ab\rcd\r", {0, 3, 6}},
      {"\r\n\n\r", {0, 2, 3, 4}},
      {"a\n\rb", {0, 2, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(LineStarts(c.text), c.starts) << c.text;
  std::string text = "ab\r\ncd\rx";
  std::vector<std::uint32_t> starts = LineStarts(text);
  EXPECT_EQ(LineText(text, starts, 0), "ab");
  EXPECT_EQ(LineText(text, starts, 1), "cd");
  EXPECT_EQ(LineText(text, starts, 2), "x");
  // The text has three lines, so index 3 is past the last and gives an empty line.
  EXPECT_EQ(LineText(text, starts, 3), "");
}

// "aé€😀b": 1, 2, 3 and 4 UTF-8 bytes, the last but one two UTF-16 units.
TEST(Positions, ColumnsInEitherEncoding) {
  // The literal is split before b, which is a hex digit and would otherwise be read as part of the
  // \x80 escape.
  const std::string line = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" "b";
  struct Case {
    std::uint32_t characters, utf16, utf8;
  };
  const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 3}, {3, 3, 6}, {4, 5, 10}, {5, 6, 11}};
  for (const Case& c : cases) {
    EXPECT_EQ(UnitsOf(line, c.characters, PositionEncoding::kUtf16), c.utf16) << c.characters;
    EXPECT_EQ(UnitsOf(line, c.characters, PositionEncoding::kUtf8), c.utf8) << c.characters;
    EXPECT_EQ(CharactersBefore(line, c.utf16, PositionEncoding::kUtf16), c.characters) << c.utf16;
    EXPECT_EQ(CharactersBefore(line, c.utf8, PositionEncoding::kUtf8), c.characters) << c.utf8;
  }
  // Inside a character: before it. Past the end: the end.
  EXPECT_EQ(CharactersBefore(line, 4, PositionEncoding::kUtf16), 3u);
  // Byte 2 is the second byte of the é, which begins at byte 1, so one character lies before it.
  EXPECT_EQ(CharactersBefore(line, 2, PositionEncoding::kUtf8), 1u);
  EXPECT_EQ(CharactersBefore(line, 99, PositionEncoding::kUtf16), 5u);
  EXPECT_EQ(UnitsOf(line, 99, PositionEncoding::kUtf16), 6u);
}

TEST(SourceText, CodePage437BothWays) {
  // é is 0x82, ─ is 0xC4, the euro sign is not in the page.
  std::string text = "%10\r\ncaf\xC3\xA9 \xE2\x94\x80 \xE2\x82\xAC\n\tend";
  // The bare LF comes out as CR LF, and the euro sign as a question mark.
  std::string bytes = SourceBytes(text, LineStarts(text));
  EXPECT_EQ(bytes, "%10\r\ncaf\x82 \xC4 ?\r\n\tend");
  EXPECT_EQ(EditorText("caf\x82 \xC4\t"), "caf\xC3\xA9 \xE2\x94\x80\t");
}

// Adds whole pieces until the length is reached, so no character is split and the text may run up
// to three bytes over.
std::string RandomText(std::mt19937& random, std::size_t length) {
  static const char* const kPieces[] = {"a", "b", "\n", "\r", "\r\n", "\xC3\xA9", "\xF0\x9F\x98\x80"};
  std::string text;
  while (text.size() < length) text += kPieces[random() % 7];
  return text;
}

// Edits at random places, of random sizes, with every kind of line end at
// both edges: the line starts kept up after each must be those of the text.
TEST(Documents, IncrementalChangesKeepTheLines) {
  std::mt19937 random(11);
  for (PositionEncoding encoding : {PositionEncoding::kUtf16, PositionEncoding::kUtf8}) {
    Document document = MakeDocument("file:///a", 1, RandomText(random, 60));
    std::string expected = document.text;
    for (int step = 0; step < 3000; ++step) {
      std::uint32_t lines = static_cast<std::uint32_t>(document.starts.size());
      // The line may be one past the last and the column past the line's end, so clamping is
      // tested too.
      Position start{static_cast<std::uint32_t>(random() % (lines + 1)), static_cast<std::uint32_t>(random() % 6)};
      Position end = start;
      if (random() % 2) end = Position{start.line + static_cast<std::uint32_t>(random() % 3), static_cast<std::uint32_t>(random() % 6)};
      std::string insert = RandomText(random, random() % 5);
      std::size_t begin_at = OffsetOf(expected, LineStarts(expected), start, encoding);
      // An end that falls before the start is taken as the start, making the edit a pure
      // insertion.
      std::size_t end_at = std::max(begin_at, OffsetOf(expected, LineStarts(expected), end, encoding));
      expected.replace(begin_at, end_at - begin_at, insert);
      if (end_at == begin_at) end = start;
      ApplyChange(document, Range{start, end}, insert, encoding);
      ASSERT_EQ(document.text, expected) << "step " << step;
      ASSERT_EQ(document.starts, LineStarts(expected)) << "step " << step;
      // A change without a range replaces the whole text; doing so here also keeps the text short.
      if (expected.size() > 400) {
        ApplyChange(document, std::nullopt, "x\r\ny", encoding);
        expected = "x\r\ny";
        ASSERT_EQ(document.starts, LineStarts(expected));
      }
    }
  }
}

TEST(Documents, PathOfUri) {
  EXPECT_EQ(PathOfUri("file:///home/a%20b/x.hsrc"), "/home/a b/x.hsrc");
  EXPECT_EQ(PathOfUri("file://host/x"), "/x");
  EXPECT_EQ(PathOfUri("untitled:1"), "");
  // %zz is no valid escape and stays as written.
  EXPECT_EQ(PathOfUri("file:///a%zz"), "/a%zz");
}

}  // namespace
