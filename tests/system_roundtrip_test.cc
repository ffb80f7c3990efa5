// Round trip: generated sources compiled by Movrel and read back by the help
// file reader. Each source mixes labels (duplicates, hex, signs, wrapping
// numbers), runs, tilde groups, keywords with good, missing, unknown and
// over-long labels, keywords left open, control bytes, long lines, comment
// lines, invalid commands and several index sections. The expectation is
// worked out below from the source rules alone, never from the encoder:
// which lines form which topic, what each line reads as once decoded, where
// each cross reference leads, and what the index holds.
//
// HELP_ROUNDTRIP_SOURCES sets how many sources run (300 by default);
// HELP_ROUNDTRIP_SEED the first seed. Source i uses seed + i, so a failure
// names the one seed that reproduces it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "helpfile/reader.h"
#include "test_support.h"

#ifdef Movrel_PATH

namespace {

using testing_support::ProgramResult;
using testing_support::ReadFile;
using testing_support::ToHex;
using testing_support::WriteFile;

constexpr std::size_t kLineCapacity = 160;
constexpr std::int16_t kFallbackLabel = 2;
constexpr std::uint16_t kFallbackTopic = 2;

unsigned long EnvNumber(const char* name, unsigned long fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoul(text, nullptr, 10) : fallback;
}

// ---------------------------------------------------------------------------
// The expectation, from the rules.

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

bool StartsUpper(const std::string& line, const std::string& word) {
  return Upper(line.substr(0, word.size())) == word;
}

// The number syntax: blanks, a sign, decimal digits or '$' and hex digits,
// nothing after them. A decimal number fails once it would pass 31 bits
// (sign apart), a hex number once it would pass 32; the result is the low
// 16 bits.
std::optional<std::int16_t> Number(const std::string& text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return std::nullopt;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) return std::nullopt;
  long long value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    int digit = c >= '0' && c <= '9' ? c - '0'
                : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
    if (digit < 0) return std::nullopt;
    value = value * base + digit;
    if (value > 0xFFFFFFFFll) return std::nullopt;
  }
  if (negative) value = -value;
  if (base == 10 && (value > 2147483647ll || value < -2147483648ll)) return std::nullopt;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

std::optional<std::int16_t> LabelOf(const std::string& line) {
  if (line.empty() || line[0] != '%') return std::nullopt;
  return Number(line.substr(1));
}

bool IsEnd(const std::string& line) { return Upper(line) == "%END"; }

// Lines as the compiler reads them: CR LF ends a line (the generator writes
// no other line end), and a line keeps its first 160 bytes.
std::vector<std::string> SourceLines(const std::string& source) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < source.size()) {
    std::size_t end = source.find("\r\n", at);
    if (end == std::string::npos) end = source.size();
    lines.push_back(source.substr(at, std::min(end - at, kLineCapacity)));
    at = end + 2;
  }
  return lines;
}

struct ExpectedTopic {
  std::vector<std::string> lines;     // decoded: keyword delimiters as 0x02
  std::vector<std::int16_t> targets;  // the label of each cross reference
};

struct ExpectedEntry {
  std::string keyword;  // in full
  std::int16_t label = 0;
};

struct Expected {
  bool written = false;  // an index section was seen
  std::vector<std::int16_t> labels;
  std::string description;
  std::vector<ExpectedEntry> index;  // in index order
  std::vector<ExpectedTopic> topics;
};

int FindLabel(const Expected& e, std::int16_t label) {
  for (std::size_t t = 0; t < e.labels.size(); ++t) {
    if (e.labels[t] == label) return static_cast<int>(t);
  }
  return -1;
}

std::string UpToNul(const std::string& text) { return text.substr(0, text.find('\0')); }

// Keyword order: a-z folded to A-Z, bytes unsigned, a prefix first.
int CompareKeywords(const std::string& a, const std::string& b) {
  std::string x = Upper(a), y = Upper(b);
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
    int d = static_cast<unsigned char>(x[i]) - static_cast<unsigned char>(y[i]);
    if (d != 0) return d;
  }
  return static_cast<int>(x.size()) - static_cast<int>(y.size());
}

// A new keyword goes in front of the first entry that does not compare
// below it, but never in front of the list's first entry unless that one is
// greater.
void InsertEntry(std::vector<ExpectedEntry>& index, ExpectedEntry entry) {
  if (index.empty()) {
    index.push_back(entry);
  } else if (CompareKeywords(index[0].keyword, entry.keyword) > 0) {
    index.insert(index.begin(), entry);
  } else {
    std::size_t at = 0;
    while (at + 1 < index.size() && CompareKeywords(index[at + 1].keyword, entry.keyword) < 0) ++at;
    index.insert(index.begin() + static_cast<std::ptrdiff_t>(at + 1), entry);
  }
}

// The first pass: labels, description, index.
void PreScan(const std::vector<std::string>& lines, Expected& e) {
  bool section = false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '%') {
      section = false;
      if (StartsUpper(line, "%DESCRIPTION")) {
        e.description = UpToNul(line.size() > 13 ? line.substr(13) : "").substr(0, 51);
      } else if (StartsUpper(line, "%INDEX")) {
        section = e.written = true;
      } else if (std::optional<std::int16_t> label = LabelOf(line)) {
        e.labels.push_back(*label);
      }
    } else if (section) {
      std::size_t first = line.find(' '), last = line.rfind(' ');
      std::string label_text = last == std::string::npos ? line : line.substr(last + 1);
      std::string keyword = first == std::string::npos ? "" : line.substr(0, first);
      InsertEntry(e.index, {UpToNul(keyword), Number(label_text).value_or(0)});
    }
    if (IsEnd(line)) break;
  }
}

// One line of topic text as it reads back, and the labels its keywords
// lead to.
std::string DecodedLine(const std::string& line, std::vector<std::int16_t>& targets) {
  std::string out;
  bool open = false;
  std::size_t n = line.size(), p = 0;
  while (p < n) {
    char c = line[p];
    if (c != '~' && p + 1 < n && line[p + 1] == c) {
      // A run: every repetition, unchanged (0x15 included).
      std::size_t end = p;
      while (end < n && line[end] == c) ++end;
      out.append(end - p, c);
      p = end;
    } else if (c == '~' && ((p + 1 < n && line[p + 1] == '~') || (p > 0 && line[p - 1] == '~'))) {
      // In a group of tildes every tilde but the last stands for one tilde.
      if (p + 1 < n && line[p + 1] == '~') out += '~';
      ++p;
    } else if (c == '~') {
      out += '\x02';
      ++p;
      open = !open;
      if (open) continue;
      // A closing tilde: ":" and its digits name the target; at most the
      // first five digits count, and none of it is text.
      std::string digits;
      bool colon = p < n && line[p] == ':';
      if (colon) {
        ++p;
        for (; p < n && line[p] >= '0' && line[p] <= '9'; ++p) {
          if (digits.size() < 5) digits += line[p];
        }
      }
      targets.push_back(digits.empty() ? kFallbackLabel : *Number(digits));
    } else {
      out += c == '\x15' ? '\x05' : c;
      ++p;
    }
  }
  if (open) {
    out += '\x02';
    targets.push_back(kFallbackLabel);
  }
  return out;
}

// The second pass: every label line opens a topic, every line that begins
// with "%" closes it, and "%END" (or the end of the source) ends the pass.
void Topics(const std::vector<std::string>& lines, Expected& e) {
  ExpectedTopic* open = nullptr;
  for (const std::string& line : lines) {
    if (!line.empty() && line[0] == '%') {
      open = nullptr;
      if (LabelOf(line)) open = &e.topics.emplace_back();
      if (IsEnd(line)) break;
    } else if (open) {
      open->lines.push_back(DecodedLine(line, open->targets));
    }
  }
}

Expected ExpectedFrom(const std::string& source) {
  Expected e;
  std::vector<std::string> lines = SourceLines(source);
  PreScan(lines, e);
  Topics(lines, e);
  return e;
}

// ---------------------------------------------------------------------------
// The generator.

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
      if (Chance(8)) add("%DESCRIPTION " + Word() + (Chance(30) ? std::string(60, 'd') : ""));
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

// ---------------------------------------------------------------------------
// The comparison.

std::string Show(const std::string& bytes) {
  return "\"" + bytes + "\" [" + ToHex(bytes) + "]";
}

// Empty when the help file holds what the source says, else the first
// difference.
std::string Compare(const Expected& e, const std::string& help) {
  if (!e.written) return help.empty() ? "" : "a help file was written without an index section";
  helpfile::ParseResult parsed = helpfile::ParseHelpFile(help);
  if (!parsed.file) return "the help file is broken: " + helpfile::FormatError(parsed.error);
  const helpfile::HelpFile& file = *parsed.file;
  if (file.topics.size() != e.topics.size() || e.topics.size() != e.labels.size()) {
    return "topics: " + std::to_string(file.topics.size()) + " in the file, " +
           std::to_string(e.topics.size()) + " expected";
  }
  for (std::size_t t = 0; t < e.topics.size(); ++t) {
    const std::vector<std::string>& got = file.topics[t].text.lines;
    const ExpectedTopic& want = e.topics[t];
    std::string where = "topic " + std::to_string(t) + ": ";
    if (got.size() != want.lines.size()) {
      return where + std::to_string(got.size()) + " lines, " + std::to_string(want.lines.size()) + " expected";
    }
    for (std::size_t i = 0; i < got.size(); ++i) {
      if (got[i] != want.lines[i]) {
        return where + "line " + std::to_string(i) + " reads " + Show(got[i]) + ", expected " + Show(want.lines[i]);
      }
    }
    std::vector<std::uint16_t> targets;
    for (std::int16_t label : want.targets) {
      int topic = FindLabel(e, label);
      targets.push_back(topic < 0 ? kFallbackTopic : static_cast<std::uint16_t>(topic));
    }
    if (file.topics[t].keywords != targets) return where + "cross references lead elsewhere";
  }
  if (file.description != e.description) return "description " + Show(file.description);
  if (file.index.size() != e.index.size()) return "index entry count";
  std::string previous;
  for (std::size_t i = 0; i < e.index.size(); ++i) {
    // Front coding keeps at most 7 shared characters and 31 of its own.
    const std::string& keyword = e.index[i].keyword;
    std::size_t shared = 0;
    while (shared < 7 && shared < keyword.size() && shared < previous.size() && keyword[shared] == previous[shared]) {
      ++shared;
    }
    std::string stored = keyword.substr(0, shared + 31);
    previous = keyword;
    if (file.index[i].keyword != stored) {
      return "index entry " + std::to_string(i) + " is " + Show(file.index[i].keyword) + ", expected " + Show(stored);
    }
    if (file.index[i].topic != FindLabel(e, e.index[i].label)) {
      return "index entry " + std::to_string(i) + " leads to the wrong topic";
    }
  }
  return "";
}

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
    std::string problem = run.exit_code != 0 ? "exit code " + std::to_string(run.exit_code)
                                             : Compare(ExpectedFrom(source), ReadFile(dir + "/out.hlp"));
    if (!problem.empty()) {
      ++failures;
      ADD_FAILURE() << "seed " << seed << ": " << problem << "\nsource:\n" << source << "\nreport:\n" << run.output;
    }
    if (!ReadFile(dir + "/out.hlp").empty()) ++with_file;
  }
  EXPECT_GT(with_file, count * 9 / 10) << "most sources must give a help file";
  std::filesystem::remove_all(dir);
}

}  // namespace

#endif  // Movrel_PATH
