/*
 * Runs the real program on small source files and compares its exit code and its output byte for
 * byte. Most tests write a source into a new temporary directory, start the program with that path
 * and build the expected text with Line. Expected lines stand in sorted order, not in source
 * order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

using testing_support::MakeTempDir;
using testing_support::RunProgram;
using testing_support::WriteFile;

// One listing line: the title filled to 39 columns, three blanks, the label.
std::string Line(std::string title, const std::string& label) {
  title.resize(39, ' ');
  return title + "   " + label + "\r\n";
}

// Each call makes its own directory, so one case cannot read the source of another.
testing_support::ProgramResult RunOnSource(const std::string& source) {
  std::string path = MakeTempDir() + "/help.txt";
  WriteFile(path, source);
  return RunProgram({Tessik_PATH, path});
}

// A label line is '%' and a number, and the line after it is the title whatever it holds: "%1",
// "%2" lists the title "%2" under 1 and opens no topic 2. Labels are printed as unsigned 16-bit
// decimals, so %-1 gives 65535 and %$10 gives 16. In the 128-byte case '%', 126 blanks and '5'
// fill the line, and the '7' is lost.
TEST(Tessik, SourcesAndTheirListings) {
  struct Case {
    const char* what;
    // Lines end in CR LF; a lone LF does not end one, so "%1\nTitle" is a single line and no
    // label. The NUL is added as a std::string because a literal would stop at it.
    std::string source;
    std::string listing;
  } cases[] = {
      {"title cut at two blanks", "%12\r\nHello world  more text\r\n", Line("Hello world", "12")},
      {"label forms", "%-1\r\nminus\r\n%$10\r\nhex\r\n% 7\r\nspaced\r\n%+3\r\nplus\r\n",
       Line("hex", "16") + Line("minus", "65535") + Line("plus", "3") + Line("spaced", "7")},
      {"no label lines", "%\r\n%3\r\nThree\r\n%7 \r\n%4\r\nFour\r\n%x\r\nnot\r\n",
       Line("Four", "4") + Line("Three", "3")},
      {"long title", "%1\r\nabcdefghijklmnopqrstuvwxyz0123456789ABCDEFG\r\n",
       Line("abcdefghijklmnopqrstuvwxyz0123456789ABC", "1")},
      // A title that is empty or begins with a blank would list with no
      // keyword: such a topic is left out (and named on standard error).
      {"blank titles", "%1\r\n  indented\r\n%2\r\n\r\n%3\r\n" + std::string(1, '\0') + "nul\r\n%4\r\nFour\r\n", Line("Four", "4")},
      {"label line last, with line end", "%9\r\nNine\r\n%5\r\n", Line("Nine", "9")},
      {"label line last, without line end", "%5", ""},
      {"label as title", "%1\r\n%2\r\n%3\r\nY\r\n", Line("%2", "1") + Line("Y", "3")},
      {"%INDEX as title", "%1\r\n%INDEX\r\n%2\r\nB\r\n", Line("%INDEX", "1") + Line("B", "2")},
      {"%index ends the reading", "%1\r\nA\r\n%index\r\n%2\r\nB\r\n", Line("A", "1")},
      {"%Index ends the reading", "%1\r\nA\r\n%Index\r\n%2\r\nB\r\n", Line("A", "1")},
      {"%INDEX with more does not", "%1\r\nA\r\n%INDEX \r\n%INDEXES\r\n%2\r\nB\r\n", Line("A", "1") + Line("B", "2")},
      {"duplicate labels", "%4\r\nOne\r\n%4\r\nTwo\r\n", Line("One", "4") + Line("Two", "4")},
      {"case-blind order", "%1\r\nABD\r\n%2\r\nabc\r\n%3\r\nAB_C\r\n%4\r\nABZ\r\n",
       Line("abc", "2") + Line("ABD", "1") + Line("ABZ", "4") + Line("AB_C", "3")},
      {"equal titles", "%1\r\nSame\r\n%2\r\nSAME\r\n%3\r\nsame\r\n", Line("Same", "1") + Line("same", "3") + Line("SAME", "2")},
      {"equal titles after a smaller one", "%9\r\nLess\r\n%1\r\nSame\r\n%2\r\nSAME\r\n%3\r\nsame\r\n",
       Line("Less", "9") + Line("same", "3") + Line("SAME", "2") + Line("Same", "1")},
      {"label line cut to 128", "%" + std::string(126, ' ') + "57\r\nT\r\n", Line("T", "5")},
      {"lone LF stays in the line", "%1\nTitle\r\n%2\r\nB\r\n", Line("B", "2")},
      {"end-of-data byte", "%1\r\nA\r\n\x1A%2\r\nB\r\n", Line("A", "1")},
      {"empty source", "", ""},
      {"text without topics", "%OUTFILE a.hlp\r\nsome text\r\n%INDEX\r\n", ""},
  };
  // The exit code is 0 in each case, also where topics are left out or nothing is listed.
  for (const Case& c : cases) {
    testing_support::ProgramResult result = RunOnSource(c.source);
    EXPECT_EQ(result.exit_code, 0) << c.what;
    EXPECT_EQ(result.output, c.listing) << c.what;
  }
}

// Having nothing to read counts as an empty listing, not as a failure: the exit code stays 0.
TEST(Tessik, NoArgumentOrMissingSourceGivesNothing) {
  testing_support::ProgramResult none = RunProgram({Tessik_PATH});
  EXPECT_EQ(none.exit_code, 0);
  EXPECT_EQ(none.output, "");
  // The directory is new and nothing is written to it, so the file cannot exist. The extra
  // argument must not be tried in its place.
  testing_support::ProgramResult missing = RunProgram({Tessik_PATH, MakeTempDir() + "/absent.txt", "extra"});
  EXPECT_EQ(missing.exit_code, 0);
  EXPECT_EQ(missing.output, "");
}

// The second file is a valid source with a title of its own, so reading it as well would show as a
// second line.
TEST(Tessik, OnlyTheFirstArgumentIsRead) {
  std::string dir = MakeTempDir();
  WriteFile(dir + "/a.txt", "%1\r\nFrom a\r\n");
  WriteFile(dir + "/b.txt", "%2\r\nFrom b\r\n");
  testing_support::ProgramResult result = RunProgram({Tessik_PATH, dir + "/a.txt", dir + "/b.txt"});
  EXPECT_EQ(result.output, Line("From a", "1"));
}

// 3000 lines of 45 to 48 bytes come to about 143,000 bytes. Text lost or doubled where the buffer
// is written out would break the comparison.
TEST(Tessik, ListingLongerThanTheOutputBufferComesOutWhole) {
  std::string source, listing;
  for (int i = 0; i < 3000; ++i) {
    char title[16];
    // Five digits with leading zeros make the alphabetical order the numeric one, so the expected
    // listing can grow in the same loop as the source. Without them "Topic 10" would sort before
    // "Topic 9".
    std::snprintf(title, sizeof title, "Topic %05d", i);
    source += "%" + std::to_string(i) + "\r\n" + title + "\r\n";
    listing += Line(title, std::to_string(i));
  }
  testing_support::ProgramResult result = RunOnSource(source);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, listing);
}

// A listing that cannot be written must not end as a success, also when it
// is short enough to wait in the buffer until the end.
TEST(Tessik, LostListingStopsWithTheRuntimeError) {
  std::string path = MakeTempDir() + "/help.txt";
  WriteFile(path, "%1\r\nOne\r\n");
  // The shell is there for the redirection, and `exec` puts the program in its place, so the exit
  // code is the program's own. Writes to /dev/full fail as on a full disk. The single quotes keep
  // a path with blanks in one piece.
  testing_support::ProgramResult result =
      RunProgram({"/bin/sh", "-c", std::string("exec '") + Tessik_PATH + "' '" + path + "' > /dev/full"});
  // The exact code matters: a shell that cannot start the program also ends with a non-zero code,
  // such as 126 or 127.
  EXPECT_EQ(result.exit_code, 101);
}

}  // namespace
