// Compiled help files under stacked mutations: bit flips, record lengths
// set to 0 or 0xFFFF, context entries pointing past the end or into other
// records, and counts one off. Every mutant is read within a time bound
// and either refused with a fault inside the file or dumped in full; the
// sanitizer build runs the same reads.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "helpfile/dump.h"
#include "helpfile/encoding_check.h"
#include "helpfile/reader.h"
#include "test_support.h"

#ifdef Movrel_PATH

namespace {

// Where a mutation can aim: record heads, context entries and the counts.
struct Layout {
  std::string bytes;
  std::vector<std::size_t> records;  // positions of record heads
  std::size_t topics = 0;
  std::size_t index = 0;
  std::size_t description = 0;
  std::vector<std::size_t> keyword_counts;  // positions of each topic's k word
};

Layout Compile(const std::string& name, const std::string& source) {
  std::string dir = testing_support::MakeTempDir();
  testing_support::WriteFile(dir + "/" + name + ".txt", "%OUTFILE " + name + ".hlp\r\n" + source);
  testing_support::ProgramResult run =
      testing_support::RunProgram({Movrel_PATH, name + ".txt"}, "", dir);
  EXPECT_EQ(run.exit_code, 0) << run.output;
  Layout layout;
  layout.bytes = testing_support::ReadFile(dir + "/" + name + ".hlp");
  helpfile::ParseResult parsed = helpfile::ParseHelpFile(layout.bytes);
  EXPECT_TRUE(parsed.file) << name << ": " << helpfile::FormatError(parsed.error);
  if (!parsed.file) return layout;
  const helpfile::HelpFile& file = *parsed.file;
  layout.records = {40, 52, 70, file.index_position, file.description_position};
  for (const helpfile::Topic& topic : file.topics) {
    layout.records.push_back(topic.position);
    layout.records.push_back(topic.keyword_position);
    layout.keyword_counts.push_back(topic.keyword_position + 3 + 4);
  }
  layout.topics = file.topics.size();
  layout.index = file.index_position;
  layout.description = file.description_position;
  return layout;
}

std::string Topics(int count, const std::string& body) {
  std::string source;
  for (int t = 1; t <= count; ++t) {
    source += "%" + std::to_string(t) + "\r\nTopic " + std::to_string(t) + "\r\n" + body;
  }
  return source;
}

std::vector<Layout> CompiledFiles() {
  std::vector<Layout> files;
  files.push_back(Compile("sample", testing_support::ReadFile(PROJECT_ROOT_DIR "/examples/sample.txt")
                                        .substr(std::string("%OUTFILE sample.hlp\r\n").size())));
  files.push_back(Compile("links", Topics(12, "See ~the next~:2 and ~back~:1, ~~ and aaaa.\r\n\r\n") +
                                       "%INDEX\r\nBack 1\r\nNext 2\r\nnext 3\r\n%END\r\n"));
  files.push_back(Compile("runs", "%DESCRIPTION Runs\r\n" +
                                      Topics(3, std::string(70, '=') + "\x15\x15\x15\r\n") +
                                      "%INDEX\r\n%END\r\n"));
  return files;
}

void PutWord(std::string& bytes, std::size_t at, unsigned value) {
  if (at + 1 >= bytes.size()) return;
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

unsigned GetWord(const std::string& bytes, std::size_t at) {
  if (at + 1 >= bytes.size()) return 0;
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

void Mutate(const Layout& layout, std::string& bytes, std::mt19937& random) {
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  switch (pick(5)) {
    case 0: {  // a bit flip
      std::size_t at = pick(bytes.size());
      bytes[at] = static_cast<char>(bytes[at] ^ (1 << pick(8)));
      break;
    }
    case 1:  // a record's length word set to 0 or 0xFFFF
      PutWord(bytes, layout.records[pick(layout.records.size())] + 1, pick(2) ? 0xFFFF : 0);
      break;
    case 2: {  // a context entry past the end, or at another record
      if (layout.topics == 0) break;
      std::size_t at = 75 + 3 * pick(layout.topics);
      std::size_t target = pick(2) ? bytes.size() + pick(70000) : layout.records[pick(layout.records.size())];
      for (int k = 0; k < 3 && at + k < bytes.size(); ++k) bytes[at + k] = static_cast<char>(target >> (8 * k));
      break;
    }
    case 3: {  // a count one off: topics, index entries, a topic's keywords
      std::size_t counts[] = {73, layout.index + 3,
                              layout.keyword_counts.empty() ? 73 : layout.keyword_counts[pick(layout.keyword_counts.size())]};
      std::size_t at = counts[pick(3)];
      PutWord(bytes, at, GetWord(bytes, at) + (pick(2) ? 1 : 0xFFFF));
      break;
    }
    default:  // the description's length byte one off
      if (layout.description + 5 < bytes.size()) {
        bytes[layout.description + 5] = static_cast<char>(bytes[layout.description + 5] + (pick(2) ? 1 : -1));
      }
      break;
  }
}

TEST(HelpfileMutation, StackedMutationsAreReadInTimeAndNeverOutsideTheFile) {
  const std::vector<Layout> files = CompiledFiles();
  for (const Layout& layout : files) ASSERT_FALSE(layout.records.empty());
  std::mt19937 random(20261222);
  constexpr int kMutants = 3000;
  int accepted = 0;
  double slowest = 0;
  for (int m = 0; m < kMutants; ++m) {
    const Layout& layout = files[static_cast<std::size_t>(m) % files.size()];
    std::string bytes = layout.bytes;
    int stack = 1 + m % 4;
    for (int s = 0; s < stack; ++s) Mutate(layout, bytes, random);

    auto start = std::chrono::steady_clock::now();
    helpfile::ParseResult full = helpfile::ParseHelpFile(bytes);
    helpfile::ParseResult scan = helpfile::ScanHelpFile(bytes);
    std::ostringstream dump;
    if (scan.file) {
      helpfile::DumpTitles titles = helpfile::ReadDumpTitles(bytes, *scan.file, true);
      if (!titles.error) helpfile::WriteDump(bytes, *scan.file, titles.titles, dump);
    }
    slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());

    if (full.file) {
      ++accepted;
      EXPECT_TRUE(scan.file) << "mutant " << m;
      EXPECT_FALSE(helpfile::DumpHelpFile(*full.file).empty()) << "mutant " << m;
    } else {
      EXPECT_LE(full.error.offset, bytes.size()) << "mutant " << m << ": " << full.error.message;
      EXPECT_FALSE(full.error.message.empty()) << "mutant " << m;
    }
  }
  // Compiled files are small: a read takes milliseconds, so a second is a
  // hang or a quadratic path, even under the sanitizers.
  EXPECT_LT(slowest, 1.0);
  // Some mutants stay valid (a flipped text or keyword byte), most do not.
  EXPECT_GT(accepted, 0);
  EXPECT_LT(accepted, kMutants);
}

}  // namespace

#endif
