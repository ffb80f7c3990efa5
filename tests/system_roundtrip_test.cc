// Round trip: generated sources compiled by Movrel and read back by the help
// file reader. Each source mixes labels (duplicates, hex, signs, wrapping
// numbers), runs, tilde groups, keywords with good, missing, unknown and
// over-long labels, keywords left open, control bytes, long lines, comment
// lines, invalid commands and several index sections. The expectation
// (source_model.h) is worked out from the source rules alone, never from the
// encoder: which lines form which topic, what each line reads as once
// decoded, where each cross reference leads, and what the index holds.
//
// HELP_ROUNDTRIP_SOURCES sets how many sources run (300 by default);
// HELP_ROUNDTRIP_SEED the first seed. Source i uses seed + i, so a failure
// names the one seed that reproduces it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "source_model.h"
#include "test_support.h"

#ifdef Movrel_PATH

namespace {

using testing_support::ProgramResult;
using testing_support::ReadFile;
using testing_support::WriteFile;

unsigned long EnvNumber(const char* name, unsigned long fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoul(text, nullptr, 10) : fallback;
}

// Sources with every feature of the format, each topic well below the
// 20,000 codes that a topic can hold.
struct Generator {
  std::mt19937 rng;
  std::vector<std::int16_t> pool;  // labels that topics use

  explicit Generator(unsigned seed) : rng(seed) {
    int count = Uniform(1, 8);
    for (int i = 0; i < count; ++i) pool.push_back(static_cast<std::int16_t>(Uniform(-3, 40)));
    if (Chance(20)) pool.push_back(32767);
    if (Chance(20)) pool.push_back(-32768);
  }

  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
  bool Chance(int percent) { return Uniform(1, 100) <= percent; }
  template <typename T>
  const T& Pick(const std::vector<T>& from) {
    return from[static_cast<std::size_t>(Uniform(0, static_cast<int>(from.size()) - 1))];
  }

  std::int16_t SomeLabel() { return Chance(85) ? Pick(pool) : static_cast<std::int16_t>(Uniform(100, 30000)); }

  // A label written in one of the forms that give the same number.
  std::string LabelText(std::int16_t label) {
    char hex[8];
    switch (Uniform(0, 5)) {
      case 0:
        std::snprintf(hex, sizeof hex, "$%X", static_cast<unsigned>(static_cast<std::uint16_t>(label)));
        return hex;
      case 1:
        return " " + std::to_string(label);
      case 2:
        return label >= 0 ? "+" + std::to_string(label) : std::to_string(label);
      case 3:
        return std::to_string(static_cast<int>(label) + 65536);
      default:
        return std::to_string(label);
    }
  }

  std::string Word() {
    std::string word;
    int length = Uniform(1, 8);
    for (int i = 0; i < length; ++i) {
      word += static_cast<char>(Chance(50) ? Uniform('a', 'z') : Chance(50) ? Uniform('A', 'Z') : Uniform('0', '9'));
    }
    return word;
  }

  char OddByte() {
    static const std::vector<char> bytes = {'\x00', '\x01', '\x02', '\x05', '\t', '\n', '\x15', '\x1B',
                                            '\x7F', '\x80', '\xE9', '\xFF', '"', ':', '%', '#', '$'};
    return Pick(bytes);
  }

  std::string Run() {
    static const std::vector<char> chars = {'a', 'x', ' ', '-', '=', '\x15', '\x02', '\xFF', ':', '0'};
    return std::string(static_cast<std::size_t>(Uniform(2, 40)), Pick(chars));
  }

  std::string KeywordText() {
    std::string text = Word();
    if (Chance(30)) text += " " + Word();
    if (Chance(15)) text += "~~";
    if (Chance(15)) text += Run();
    return text;
  }

  // What follows a closing tilde.
  std::string LabelSuffix() {
    switch (Uniform(0, 9)) {
      case 0: return "";
      case 1: return ":";
      case 2: return ": 12";
      case 3: return ":" + std::to_string(Uniform(0, 9)) + "1234567";
      case 4: return ":007";
      case 5: return ":" + std::to_string(Uniform(100, 99999));
      default: return ":" + std::to_string(static_cast<std::uint16_t>(Pick(pool)));
    }
  }

  std::string Piece() {
    switch (Uniform(0, 11)) {
      case 0: case 1: case 2: return Word();
      case 3: return " ";
      case 4: return Run();
      case 5: return std::string(static_cast<std::size_t>(Uniform(2, 5)), '~');
      case 6: case 7: return "~" + KeywordText() + "~" + LabelSuffix();
      case 8: return std::string(1, OddByte());
      case 9: return "~";
      case 10: return "~:" + std::to_string(Uniform(0, 50));
      default: return ", ";
    }
  }

  std::string TopicLine() {
    if (Chance(10)) return "";
    std::string line;
    if (Chance(5)) line = "#";
    std::size_t length = Chance(8) ? static_cast<std::size_t>(Uniform(161, 260))
                                   : static_cast<std::size_t>(Uniform(1, 70));
    while (line.size() < length) line += Piece();
    if (Chance(10)) line += "~" + Word();  // a keyword left open
    if (line[0] == '%') line.insert(0, "x");
    return line;
  }

  std::string IndexLine() {
    switch (Uniform(0, 9)) {
      case 0: return "# not an index line";
      case 1: return "";
      case 2: return Word() + " " + Word() + "   " + LabelText(SomeLabel());
      case 3: return Word();  // no blank: the whole line is the label text
      case 4: return Word() + " x" + Word();  // not a number
      case 5: return " " + Word() + " " + std::to_string(SomeLabel());
      case 6: return std::string(40, 'k') + Word() + " " + std::to_string(SomeLabel());
      case 7: return "_" + Word() + " " + std::to_string(SomeLabel());
      case 8: return Word() + std::string(1, '\0') + Word() + " " + std::to_string(SomeLabel());
      default: return Word() + " " + LabelText(SomeLabel());
    }
  }

  std::string Command() {
    static const std::vector<std::string> commands = {"%foo", "%12 ", "%END ", "%", "% INDEX", "%1x"};
    return Pick(commands);
  }

  std::string Source() {
    std::string source = "%OUTFILE out.hlp\r\n";
    auto add = [&](const std::string& line) { source += line + "\r\n"; };
    if (Chance(30)) add("# a comment");
    if (Chance(20)) add("text before any topic ~x~:1");
    bool index = !Chance(3);
    int topics = Uniform(0, 12);
    for (int t = 0; t < topics; ++t) {
      add("%" + LabelText(Pick(pool)));
      int lines = Uniform(0, 10);
      for (int i = 0; i < lines; ++i) add(TopicLine());
      if (Chance(10)) add(Command());
      if (Chance(8)) {
        std::string tail = Chance(30) ? std::string(60, 'd') : Chance(20) ? std::string(1, '\0') + Word() : "";
        add("%DESCRIPTION " + Word() + tail);
      }
      if (index && Chance(20)) {
        add(Pick(std::vector<std::string>{"%INDEX", "%index", "%Index more"}));
        for (int i = Uniform(0, 6); i > 0; --i) add(IndexLine());
      }
    }
    if (index) {
      add("%INDEX");
      for (int i = Uniform(0, 12); i > 0; --i) add(IndexLine());
    }
    switch (Uniform(0, 9)) {
      case 0: break;  // no end line: the end of the source ends it
      case 1: add("%end"); add("%99"); add("after the end"); break;
      default: add("%END");
    }
    return source;
  }
};

TEST(RoundTrip, EveryCompiledSourceReadsBackAsItsTopicLines) {
  unsigned long count = EnvNumber("HELP_ROUNDTRIP_SOURCES", 300);
  unsigned long first_seed = EnvNumber("HELP_ROUNDTRIP_SEED", 1);
  std::string dir = testing_support::MakeTempDir();
  int failures = 0;
  unsigned long with_file = 0;
  for (unsigned long i = 0; i < count && failures < 3; ++i) {
    unsigned seed = static_cast<unsigned>(first_seed + i);
    std::string source = Generator(seed).Source();
    WriteFile(dir + "/source.txt", source);
    std::filesystem::remove(dir + "/out.hlp");
    testing_support::RunOptions options;
    options.directory = dir;
    ProgramResult run = testing_support::RunProgramWith({Movrel_PATH, "source.txt"}, options);
    std::string problem;
    if (run.exit_code != 0) {
      problem = "exit code " + std::to_string(run.exit_code);
    } else {
      problem = source_model::Compare(source_model::ExpectedFrom(source), ReadFile(dir + "/out.hlp"),
                                      /*near_code_limit_allowed=*/false);
    }
    if (!problem.empty()) {
      ++failures;
      ADD_FAILURE() << "seed " << seed << ": " << problem << "\nsource:\n" << source << "\nreport:\n" << run.output;
    }
    if (!ReadFile(dir + "/out.hlp").empty()) ++with_file;
  }
  EXPECT_GT(with_file, count * 9 / 10) << "most sources must give a help file";
  std::filesystem::remove_all(dir);
}

#ifdef Helpdump_PATH
// Each compiled source is written back by Helpdump --source, compiled again,
// and compared with the first help file by Helpdump --diff. A source that
// Helpdump says it cannot write back exactly (exit 3, with its reason) is
// counted apart; those must stay rare.
TEST(RoundTrip, HelpFilesWrittenBackAsSourcesCompileToTheSameContent) {
  unsigned long count = EnvNumber("HELP_ROUNDTRIP_SOURCES", 300);
  unsigned long first_seed = EnvNumber("HELP_ROUNDTRIP_SEED", 1);
  std::string dir = testing_support::MakeTempDir();
  testing_support::RunOptions options;
  options.directory = dir;
  int failures = 0;
  unsigned long compared = 0, not_exact = 0;
  for (unsigned long i = 0; i < count && failures < 3; ++i) {
    unsigned seed = static_cast<unsigned>(first_seed + i);
    WriteFile(dir + "/source.txt", Generator(seed).Source());
    std::filesystem::remove(dir + "/out.hlp");
    testing_support::RunProgramWith({Movrel_PATH, "source.txt"}, options);
    if (ReadFile(dir + "/out.hlp").empty()) continue;  // no index section: nothing to write back
    ProgramResult back = testing_support::RunProgramWith(
        {Helpdump_PATH, "--source", "--outfile", "again.hlp", "out.hlp"}, options);
    if (back.exit_code == 3) {
      ++not_exact;
      continue;
    }
    WriteFile(dir + "/again.txt", back.output);
    std::filesystem::remove(dir + "/again.hlp");
    ProgramResult again = testing_support::RunProgramWith({Movrel_PATH, "again.txt"}, options);
    ProgramResult diff =
        testing_support::RunProgramWith({Helpdump_PATH, "--diff", "out.hlp", "again.hlp"}, options);
    ++compared;
    if (back.exit_code != 0 || diff.exit_code != 0) {
      ++failures;
      ADD_FAILURE() << "seed " << seed << ": --source exit " << back.exit_code << ", --diff exit "
                    << diff.exit_code << "\n" << diff.output << "\nsource written back:\n"
                    << back.output << "\nits report:\n" << again.output;
    }
  }
  std::printf("%lu of %lu help files written back exactly and compiled to the same content\n", compared,
              compared + not_exact);
  EXPECT_LE(not_exact * 50, compared) << not_exact << " of " << compared + not_exact
                                      << " help files could not be written back exactly";
  std::filesystem::remove_all(dir);
}
#endif  // Helpdump_PATH

#ifdef Helplint_PATH
// Helplint's report, its own checks off, is Movrel's report without the
// line about the output file: the same lines in the same order, fatal
// reports included, for every generated source.
TEST(RoundTrip, HelplintReportsWhatMovrelReports) {
  unsigned long count = EnvNumber("HELP_ROUNDTRIP_SOURCES", 300);
  unsigned long first_seed = EnvNumber("HELP_ROUNDTRIP_SEED", 1);
  std::string dir = testing_support::MakeTempDir();
  testing_support::RunOptions options;
  options.directory = dir;
  std::string all_checks;
  for (const char* name : {"lf", "unreached", "topic0", "no-title", "wide", "cut", "twice", "self-link", "comment"}) {
    all_checks += std::string(all_checks.empty() ? "" : ",") + name;
  }
  int failures = 0;
  for (unsigned long i = 0; i < count && failures < 3; ++i) {
    unsigned seed = static_cast<unsigned>(first_seed + i);
    WriteFile(dir + "/source.txt", Generator(seed).Source());
    std::string movrel = testing_support::RunProgramWith({Movrel_PATH, "source.txt"}, options).output;
    ProgramResult lint = testing_support::RunProgramWith({Helplint_PATH, "--disable", all_checks, "source.txt"}, options);
    std::string expected = movrel.substr(movrel.find("\r\nFile ") + 2);
    std::size_t opened = expected.find("Successfully opened output file \"");
    if (opened != std::string::npos) {
      std::size_t start = expected.rfind("\r\n", opened) + 2;
      expected.erase(start, expected.find("\r\n", opened) + 2 - start);
    }
    std::string got = lint.output.substr(lint.output.find("\r\nFile ") + 2);
    if (got != expected || lint.exit_code != (expected.find("\r\n") + 2 == expected.size() ? 0 : 1)) {
      ++failures;
      ADD_FAILURE() << "seed " << seed << ", exit " << lint.exit_code << "\nMovrel:\n" << expected << "\nHelplint:\n" << got;
    }
  }
  std::filesystem::remove_all(dir);
}
#endif  // Helplint_PATH

}  // namespace

#endif  // Movrel_PATH
