/*
 * Builds reproducible test inputs from a seed and a few counts: a help source, a list of titles, a
 * report stream and lines of broken input. Draws come from a splitmix64 stream chosen by seed,
 * purpose and item number, so a topic's title can be worked out again wherever a cross reference
 * or index line names it. Text gathers in the caller's output and goes to its file in large
 * pieces, or stays there when no file is set. Since a draw moves its stream on, adding, removing
 * or reordering draws changes the bytes that follow.
 */
#include "bench/input_gen.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace inputgen {

namespace {

// splitmix64: small, fast, and the same sequence on every platform (the
// standard distributions are not).
struct Random {
  std::uint64_t state;

  // The state only steps by a fixed odd constant; the shifts and multiplications do the mixing, so
  // even state 0 gives a usable sequence.
  std::uint64_t Next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // n must not be 0, as it is the divisor; the result is 0 to n - 1.
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
  // Both ends can come up: Between(1, 3) is 1 + Below(3). `low` must not exceed `high`.
  std::size_t Between(std::size_t low, std::size_t high) { return low + Below(high - low + 1); }
  bool Percent(unsigned percent) { return Below(100) < percent; }
  template <std::size_t N>
  std::string_view Pick(const std::string_view (&words)[N]) {
    return words[Below(N)];
  }
};

// One independent stream per purpose and item, so that a topic's title does
// not depend on how much text the topics before it drew.
Random Stream(std::uint64_t seed, std::uint64_t purpose, std::uint64_t item) {
  // The purpose fills the top byte and the item the low bits, so they stay apart for items below
  // 2^56. Seed 1, purpose 1 and item 5 give the state 0x01000100000001B6.
  Random r{seed * 0x100000001B3ull ^ (purpose << 56) ^ item};
  r.Next();
  return r;
}

// These numbers go into the streams' starting states. A new purpose belongs at the end; put in
// between, it would renumber the later ones and change their output.
enum Purpose : std::uint64_t { kTitle = 1, kLabels, kTopic, kIndex, kReports, kTitleLabels, kNoise };

// Length and order of the word lists are part of the output, since Pick draws an index modulo the
// length. One added word changes what later draws give for the same seed.
constexpr std::string_view kPrefixes[] = {
    "Get", "Set", "Read", "Write", "Block", "Str", "Mem", "Find", "Fill", "Move", "Seek",
    "Text", "Dir", "Int", "Val", "Free", "New", "Dispose", "Open", "Close", "Assign", "Reset",
    "Rewrite", "Append", "Erase", "Rename", "Trunc", "Round", "Frac", "Upper", "Lower", "Copy",
    "Insert", "Delete", "Pos", "Concat", "Halt", "Exit", "Inc", "Dec", "Ord", "Chr", "Succ",
    "Pred", "Hi", "Lo", "Swap", "Random", "Param", "Key", "Window", "Cursor", "Sound", "Delay",
    "Date", "Time", "Env", "Exec", "Disk", "Font", "Color", "Video", "Port", "Heap"};

constexpr std::string_view kStems[] = {
    "File", "Dir", "Mem", "Str", "Buf", "Pos", "Size", "Attr", "Time", "Date", "Line",
    "Char", "Byte", "Word", "Int", "Real", "Key", "Mode", "Rec", "Ptr", "Vec", "Flag",
    "Text", "Name", "Path", "Count", "Max", "Min", "Avail", "Result", "Error", "Code"};

constexpr std::string_view kKinds[] = {
    "procedure", "function", "type", "constant", "variable", "unit",
    "directive", "statement", "keyword", "operator", "record", "method"};

constexpr std::string_view kUnits[] = {
    "System", "Dos", "Crt", "Graph", "Printer", "Overlay",
    "Strings", "WinDos", "Objects", "Drivers", "Memory", "Views"};

constexpr std::string_view kMenus[] = {
    "File", "Edit", "Search", "Run", "Compile", "Debug", "Tools", "Options", "Window", "Help"};

constexpr std::string_view kMenuItems[] = {
    "Open", "Save as", "Save all", "Print", "Undo", "Copy", "Paste", "Find",
    "Replace", "Go to line", "Step over", "Trace into", "Make", "Build",
    "Destination", "Primary file", "Breakpoints", "Watches", "Evaluate",
    "Compiler", "Linker", "Directories", "Tile", "Cascade"};

constexpr std::string_view kErrors[] = {
    "Out of memory", "Identifier expected", "Unknown identifier", "Duplicate identifier",
    "Syntax error", "Error in real constant", "Error in integer constant",
    "String constant exceeds line", "Too many nested files", "Unexpected end of file",
    "Line too long", "Type identifier expected", "Too many open files",
    "Invalid file name", "File not found", "Disk full", "Invalid compiler directive",
    "Too many files", "Undefined type in pointer definition", "Variable identifier expected",
    "Error in type", "Structure too large", "Set base type out of range",
    "File components may not be files"};

// Common words weighted by repetition, as help prose uses them.
constexpr std::string_view kWords[] = {
    "the", "the", "the", "the", "the", "a", "a", "a", "of", "of", "of", "to", "to", "to",
    "and", "and", "is", "is", "in", "in", "it", "it", "that", "for", "for", "you", "you",
    "with", "on", "as", "are", "be", "this", "by", "an", "or", "or", "not", "at", "can",
    "from", "when", "which", "its", "each", "one", "all", "if", "if", "then", "before",
    "after", "file", "file", "files", "program", "program", "unit", "value", "values",
    "variable", "variables", "type", "types", "procedure", "function", "result", "text",
    "line", "lines", "window", "editor", "compiler", "error", "message", "string",
    "strings", "number", "record", "records", "pointer", "memory", "block", "name",
    "parameter", "parameters", "statement", "expression", "constant", "declaration",
    "returns", "reads", "writes", "gives", "uses", "must", "should", "may", "first",
    "last", "next", "current", "open", "closed", "empty", "new", "same", "other",
    "default", "option", "command", "key", "press", "choose", "see", "also", "below",
    "above"};

// PutCode goes by these texts: "begin", "var" and a line that ends in " do" set the indent of what
// follows.
constexpr std::string_view kCodeLines[] = {
    "program Demo;", "uses Crt, Dos;", "var", "F: Text;", "S: string[80];",
    "I, Count: Integer;", "begin", "Assign(F, 'DATA.TXT');", "Reset(F);",
    "while not Eof(F) do", "ReadLn(F, S);", "WriteLn(S);", "Close(F);", "end;", "end.",
    "if IOResult <> 0 then Halt(1);"};

constexpr std::string_view kComments[] = {
    "# TODO: check this example against the current compiler",
    "# Keep the next table aligned: the help viewer shows it as it stands",
    "# Cross references below were checked by hand",
    "# ------------------------------------------------------------",
    "# Moved here from the editor chapter",
    "# The label numbers of this chapter start at a round number",
    "# Text taken over from the printed manual, shortened",
    "# ============================================================"};

// Joins texts; the compiler warns wrongly about `"literal" + string`.
std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text.append(part);
  return text;
}

void Put(Output& out, std::string_view text) {
  out.text.append(text);
}

void PutLine(Output& out, std::string_view text) {
  out.text.append(text);
  out.text.append("\r\n");
}

// Gives one word without blanks, such as GetFile, GetFileSize or GetFileSize12, so FirstWord keeps
// it whole as an index keyword.
std::string MakeIdent(Random& r) {
  std::string ident(r.Pick(kPrefixes));
  ident += r.Pick(kStems);
  if (r.Percent(30)) ident += r.Pick(kStems);
  if (r.Percent(10)) ident += std::to_string(r.Between(1, 64));
  return ident;
}

std::string Capitalized(std::string_view word) {
  std::string text(word);
  // Only a to z change. A cross reference starts with a tilde and a number with a digit, so both
  // pass through as they are.
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  return text;
}

// Gives at least one word, also when `words` is 0.
std::string Phrase(Random& r, std::size_t words) {
  std::string text = Capitalized(r.Pick(kWords));
  for (std::size_t i = 1; i < words; ++i) {
    text += ' ';
    text += r.Pick(kWords);
  }
  return text;
}

std::string FitToColumns(std::string text, std::size_t width) {
  std::size_t two_blanks = text.find("  ");
  // Cuts a title's remark: "MemSize  Uses the" is cut to "MemSize " and then padded. The result
  // has exactly `width` bytes, which keeps the label column of the index lines straight.
  if (two_blanks != std::string::npos) text.resize(two_blanks + 1);
  if (text.size() > width) text.resize(width);
  text.resize(width, ' ');
  return text;
}

// Labels rise with small gaps, as authors number chapters, and stay within
// the positive labels while there is room for that.
std::vector<std::uint32_t> TopicLabels(std::uint64_t seed, std::size_t topics) {
  Random r = Stream(seed, kLabels, 0);
  // 5000 topics allow gaps of up to 3 (32000 / 5000 is 6, clamped), 12000 topics up to 2, and more
  // than 16000 leave only gaps of 1. With no topics the division is skipped.
  std::size_t max_gap = std::clamp<std::size_t>(topics ? 32000 / topics : 1, 1, 3);
  std::vector<std::uint32_t> labels(topics);
  std::uint32_t label = 0;
  for (std::uint32_t& slot : labels) {
    label += static_cast<std::uint32_t>(r.Between(1, max_gap));
    // Labels wrap at 65536, so a source of more topics than that repeats labels.
    slot = label % 65536;
  }
  return labels;
}

struct SourceState {
  std::uint64_t seed;
  // The slot is the topic's number, the same one that TopicTitle takes.
  std::vector<std::uint32_t> labels;
};

std::string CrossReference(const SourceState& s, Random& r) {
  // The only draw from `r` here; the title comes from its own stream and so equals the one
  // PutTopic writes. There must be at least one label, which holds while a topic is being written.
  std::size_t target = r.Below(s.labels.size());
  return Cat({"~", TopicTitle(s.seed, target), "~:", std::to_string(s.labels[target])});
}

// Prose of `sentences` sentences, wrapped at `width`; a cross reference is
// one unbreakable word, since a keyword never spans a line end.
void PutParagraph(const SourceState& s, Random& r, Output& out, std::size_t sentences) {
  std::size_t width = r.Between(60, 74);
  std::string line;
  auto add_word = [&](const std::string& word) {
    // With width 60 and 55 bytes in the line, a word of 4 still fits (55 + 1 + 4) and a word of 5
    // starts a new line. A word wider than the line stands alone and is not cut.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      PutLine(out, line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  };
  for (std::size_t i = 0; i < sentences; ++i) {
    std::size_t words = r.Between(6, 15);
    for (std::size_t w = 0; w < words; ++w) {
      std::string word;
      std::size_t kind = r.Below(100);
      // Of 100 words about 4 are cross references, 8 identifiers, 2 numbers and 86 plain words.
      if (kind < 4) {
        word = CrossReference(s, r);
      } else if (kind < 12) {
        word = MakeIdent(r);
      } else if (kind < 14) {
        word = std::to_string(r.Between(0, 2000));
      } else {
        word = std::string(r.Pick(kWords));
      }
      if (w == 0) word = Capitalized(word);
      // The mark sticks to its word before wrapping, so it cannot start a line. The comma is drawn
      // only for words that do not end the sentence.
      if (w + 1 == words) word += '.';
      else if (r.Percent(6)) word += ',';
      add_word(word);
    }
  }
  // Added as one word, so the sentence stays on one line.
  if (r.Percent(2)) add_word("A tilde is written twice: ~~.");
  if (!line.empty()) PutLine(out, line);
}

void PutCode(Random& r, Output& out) {
  std::size_t count = r.Between(3, 7);
  std::size_t indent = 2;
  for (std::size_t i = 0; i < count; ++i) {
    std::string_view code = r.Pick(kCodeLines);
    // A "begin" stands at 2 and the next line at 4; a "while" line there moves the following one
    // to 6. The indent stops at 8 and goes back only at the next "begin" or "var", as the lines
    // are picked without regard to block structure.
    if (code == "begin" || code == "var") indent = 2;
    std::string line(indent, ' ');
    line += code;
    PutLine(out, line);
    if (code == "begin" || code == "var" || code.ends_with(" do")) indent = std::min<std::size_t>(indent + 2, 8);
  }
}

void PutTable(Random& r, Output& out) {
  std::size_t rows = r.Between(2, 5);
  for (std::size_t i = 0; i < rows; ++i) {
    std::string key = std::string(r.Percent(50) ? "Ctrl+" : "Alt+") + static_cast<char>('A' + r.Below(26));
    std::string line = Cat({"  ", key});
    // The longest key, such as "  Ctrl+A", has 8 bytes, so this only pads and the descriptions
    // start in one column.
    line.resize(18, ' ');
    line += Phrase(r, r.Between(2, 6));
    PutLine(out, line);
  }
}

void PutRule(Random& r, Output& out) {
  // The second draw happens only when the first fails: about 60 dashes, 20 equals signs and 20
  // asterisks in 100 rules.
  char c = r.Percent(60) ? '-' : (r.Percent(50) ? '=' : '*');
  PutLine(out, std::string(r.Between(20, 72), c));
}

void PutSeeAlso(const SourceState& s, Random& r, Output& out) {
  std::string line = "See also:";
  std::size_t count = r.Between(1, 3);
  for (std::size_t i = 0; i < count; ++i) {
    // The references are not wrapped, so this line can be longer than a paragraph's.
    line += i ? ", " : " ";
    line += CrossReference(s, r);
  }
  PutLine(out, line + ".");
}

void PutTopic(const SourceState& s, std::size_t topic, Output& out) {
  // The topic's own stream keeps a change in one topic's text from shifting the draws of the next.
  Random r = Stream(s.seed, kTopic, topic);
  if (r.Percent(1)) PutLine(out, r.Pick(kComments));
  PutLine(out, Cat({"%", std::to_string(s.labels[topic])}));
  PutLine(out, TopicTitle(s.seed, topic));
  PutLine(out, "");
  PutParagraph(s, r, out, r.Between(2, 5));
  if (r.Percent(35)) {
    PutLine(out, "");
    PutCode(r, out);
  }
  if (r.Percent(20)) {
    PutLine(out, "");
    PutTable(r, out);
  }
  if (r.Percent(20)) PutRule(r, out);
  if (r.Percent(50)) {
    PutLine(out, "");
    PutParagraph(s, r, out, r.Between(1, 2));
  }
  if (r.Percent(3)) PutLine(out, r.Pick(kComments));
  if (r.Percent(70)) PutSeeAlso(s, r, out);
  PutLine(out, "");
}

std::string FirstWord(const std::string& text) {
  // Without a blank, find gives npos and the whole text is returned.
  return text.substr(0, text.find(' '));
}

unsigned char Fold(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

bool FoldedLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Compared as unsigned bytes, so that characters above 127 sort after the letters whether or
    // not char is signed.
    return Fold(static_cast<unsigned char>(x)) < Fold(static_cast<unsigned char>(y));
  });
}

struct IndexLine {
  std::string keyword;
  std::string text;
};

// Most index lines are a listing line of a topic's title, the rest name an
// identifier that the topic explains.
std::vector<IndexLine> IndexLines(const SourceState& s, std::size_t count) {
  std::vector<IndexLine> lines;
  lines.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // A stream per line makes the lines for a smaller count the first ones of a larger count,
    // before sorting. ChooseIndex therefore drops lines when it tries again, and does not draw
    // different ones.
    Random r = Stream(s.seed, kIndex, i);
    std::size_t topic = r.Below(s.labels.size());
    std::string words = r.Percent(70) ? TopicTitle(s.seed, topic) : MakeIdent(r);
    IndexLine line;
    // The text is 39 bytes of words, three blanks and the label, which so starts at offset 42.
    line.text = FitToColumns(words, 39) + "   " + std::to_string(s.labels[topic]);
    line.keyword = FirstWord(line.text);
    lines.push_back(std::move(line));
  }
  // Equal keywords are common ("Error" starts many titles). The stable sort keeps them in drawn
  // order, so the result does not depend on the library's sort.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const IndexLine& a, const IndexLine& b) { return FoldedLess(a.keyword, b.keyword); });
  return lines;
}

// The index record's body for these sorted lines: entry count, then per
// entry a length byte, its own characters and a topic word.
std::size_t IndexBodySize(const std::vector<IndexLine>& lines) {
  std::size_t size = 2;
  const std::string* previous = nullptr;
  for (const IndexLine& line : lines) {
    std::size_t same = 0;
    if (previous) {
      std::size_t common = std::min(previous->size(), line.keyword.size());
      while (same < common && (*previous)[same] == line.keyword[same]) ++same;
    }
    // At most 7 leading characters count as shared with the line before, and at most 31 own ones
    // are added. GetFile after GetDir shares 3 and has 4 of its own, so it takes 3 + 4 = 7 bytes.
    // Case matters in this comparison, though not in the sort.
    std::size_t shared = std::min<std::size_t>(same, 7);
    size += 3 + std::min<std::size_t>(line.keyword.size() - shared, 31);
    previous = &line.keyword;
  }
  return size;
}

constexpr std::size_t kIndexBodyBudget = 60000;  // the record holds 65535

std::vector<IndexLine> ChooseIndex(const SourceState& s, long requested) {
  // Without topics there is no label to point to, so even a requested count gives no lines.
  if (s.labels.empty()) return {};
  // A requested count is taken as it is and not held to the budget.
  if (requested >= 0) return IndexLines(s, static_cast<std::size_t>(requested));
  std::size_t count = std::max<std::size_t>(s.labels.size() / 4, 1);
  while (true) {
    std::vector<IndexLine> lines = IndexLines(s, count);
    std::size_t size = IndexBodySize(lines);
    if (size <= kIndexBodyBudget || count <= 1) return lines;
    // Scales the count by how far the size is over, less 5 percent: 10000 lines of 80000 bytes
    // become 7500, then 7125. The count falls on each pass, and a count of 1 is returned above, so
    // the loop ends.
    count = std::max<std::size_t>(count * kIndexBodyBudget / size * 95 / 100, 1);
  }
}

struct ReportKind {
  std::string_view message;
  // A share of the weights' sum, which PickMessage adds up itself, so one weight can change
  // without adjusting the others.
  unsigned weight;
};

constexpr ReportKind kReportKinds[] = {
    {"Context for Keyword not found", 25},
    {"Context label not found after keyword", 15},
    {"End of Keyword not found", 10},
    {"Duplicate Context label found", 15},
    {"Invalid Context label or Command", 10},
    {"Context label in index doesn't exist", 12},
    {"Invalid Context label in Index list", 6},
    {"Description found", 3},
    {"Topic text too long", 2},
    {"Unexpected end of file, should end with", 2},
};

std::string_view PickMessage(Random& r) {
  unsigned total = 0;
  for (const ReportKind& kind : kReportKinds) total += kind.weight;
  std::size_t at = r.Below(total);
  for (const ReportKind& kind : kReportKinds) {
    // Walks the weights as stretches of one line: 45 becomes 20 after the first kind and 5 after
    // the second, which is below 10 and picks "End of Keyword not found".
    if (at < kind.weight) return kind.message;
    at -= kind.weight;
  }
  return kReportKinds[0].message;
}

// The source line that a report quotes: prose, a command, an index line.
std::string QuotedLine(Random& r, std::string_view message) {
  if (message.starts_with("Duplicate")) return Cat({"%", std::to_string(r.Between(1, 30000))});
  // Tested up to "or", because the message about the index list starts with the same words and has
  // to reach the index test below.
  if (message.starts_with("Invalid Context label or")) return Cat({"%", MakeIdent(r)});
  if (message.starts_with("Unexpected")) return "%END";
  if (message.find("index") != std::string_view::npos || message.find("Index") != std::string_view::npos) {
    return FitToColumns(MakeIdent(r), 39) + "   " + std::to_string(r.Between(1, 40000));
  }
  if (message.starts_with("Description")) return Phrase(r, r.Between(3, 7));
  std::string line = Phrase(r, r.Between(3, 12)) + " ~" + MakeIdent(r) + "~";
  if (r.Percent(60)) line += Cat({":", std::to_string(r.Between(1, 40000))});
  line += Cat({" ", Phrase(r, r.Between(0, 14) + 1), "."});
  // The phrases can make the line longer than a report quotes here, so it is cut at 160 bytes.
  if (line.size() > 160) line.resize(160);
  return line;
}

void PutReportLine(Output& out, unsigned number, std::string_view message, std::string_view quoted) {
  std::string digits = std::to_string(number);
  // Numbers stay below 65536, so 8 columns hold them without a cut and the message starts at
  // offset 9.
  digits.resize(8, ' ');
  Put(out, digits);
  Put(out, " ");
  Put(out, message);
  Put(out, " \"");
  Put(out, quoted);
  PutLine(out, "\".");
}

constexpr std::size_t kFlushSize = 1 << 20;

void MaybeFlush(Output& out) {
  // Asked after a whole topic or line, so the text can run somewhat past the limit before it is
  // written.
  if (out.file && out.text.size() >= kFlushSize) FlushOutput(out);
}

}  // namespace

void FlushOutput(Output& out) {
  if (!out.file) return;
  // The result is not looked at here; a failure stays in the stream's error flag, which HelpGen's
  // main reads at the end.
  std::fwrite(out.text.data(), 1, out.text.size(), out.file);
  out.text.clear();
}

std::string TopicTitle(std::uint64_t seed, std::size_t topic) {
  // Depends on seed and topic alone, so callers work a title out again instead of storing it.
  Random r = Stream(seed, kTitle, topic);
  std::size_t form = r.Below(100);
  std::string title;
  if (form < 35) {
    title = MakeIdent(r) + " " + std::string(r.Pick(kKinds));
  } else if (form < 50) {
    // The parts of a braced list are evaluated from left to right, so the number is drawn before
    // the message.
    title = Cat({"Error ", std::to_string(r.Between(1, 220)), ": ", r.Pick(kErrors)});
  } else if (form < 68) {
    title = Phrase(r, r.Between(2, 5));
  } else if (form < 80) {
    title = std::string(r.Pick(kMenus)) + " | " + std::string(r.Pick(kMenuItems)) + " command";
  } else if (form < 93) {
    title = MakeIdent(r) + " (" + std::string(r.Pick(kUnits)) + " unit)";
  } else if (form < 97) {
    title = Cat({"$", std::string(1, static_cast<char>('A' + r.Below(26))), " directive: ",
                 Phrase(r, r.Between(1, 4))});
  } else {
    // Two blanks in a row: what follows them is a remark, not title.
    title = MakeIdent(r) + "  " + Phrase(r, r.Between(2, 6));
  }
  return title;
}

void GenerateSource(const SourceOptions& options, Output& out) {
  // The labels are made before any topic, because a cross reference may point to a later one.
  SourceState s{options.seed, TopicLabels(options.seed, options.topics)};
  PutLine(out, Cat({"%OUTFILE ", options.outfile}));
  PutLine(out, Cat({"# Help source for measuring the tools: ", std::to_string(options.topics), " topics, seed ",
                    std::to_string(options.seed)}));
  PutLine(out, Cat({"%DESCRIPTION Pascal IDE help, ", std::to_string(options.topics), " topics"}));
  PutLine(out, "");
  for (std::size_t topic = 0; topic < options.topics; ++topic) {
    PutTopic(s, topic, out);
    MaybeFlush(out);
  }
  PutLine(out, "%INDEX");
  for (const IndexLine& line : ChooseIndex(s, options.index_lines)) {
    PutLine(out, line.text);
    MaybeFlush(out);
  }
  PutLine(out, "%END");
  FlushOutput(out);
}

void GenerateTitles(const TitleOptions& options, Output& out) {
  // Only the spelling of labels draws from this stream, so the titles are the same with and
  // without `plain`.
  Random r = Stream(options.seed, kTitleLabels, 0);
  if (!options.plain) PutLine(out, "%OUTFILE titles.hlp");
  for (std::size_t topic = 0; topic < options.topics; ++topic) {
    std::string title = TopicTitle(options.seed, topic);
    if (options.plain) {
      out.text.append(title);
      out.text.push_back('\n');
    } else {
      // Now and then a label in hexadecimal or with a blank after the %.
      std::uint32_t label = static_cast<std::uint32_t>((topic + 1) % 65536);
      std::size_t form = r.Below(100);
      if (form < 2) {
        static const char kHex[] = "0123456789ABCDEF";
        std::string hex;
        // Digits come from the low end and go in front: 31 gives F, then 1F. Label 0 leaves the
        // text empty, hence the "0" below.
        for (std::uint32_t v = label; v; v >>= 4) hex.insert(hex.begin(), kHex[v & 15]);
        PutLine(out, Cat({"%$", hex.empty() ? std::string("0") : hex}));
      } else if (form < 3) {
        PutLine(out, Cat({"% ", std::to_string(label)}));
      } else {
        PutLine(out, Cat({"%", std::to_string(label)}));
      }
      PutLine(out, title);
    }
    MaybeFlush(out);
  }
  if (!options.plain) {
    PutLine(out, "%INDEX");
    PutLine(out, "%END");
  }
  FlushOutput(out);
}

void GenerateReports(const ReportOptions& options, Output& out) {
  constexpr std::size_t kLinesPerRun = 50000;
  Random r = Stream(options.seed, kReports, 0);
  unsigned counter = 1;
  std::size_t written = 0;
  std::size_t run = 0;
  while (written < options.lines) {
    // `written` moves by one after a header, so it meets each multiple of 50000 exactly.
    if (written % kLinesPerRun == 0) {
      // A new compilation: banner, empty line, file line, output opened.
      std::string part = Cat({"part", std::to_string(++run)});
      std::string header[] = {"Movrel help compiler", "", Cat({"File docs/", part, ".txt"})};
      for (const std::string& line : header) {
        // Counts header lines past the limit too, without writing them: with a limit of 2 only the
        // banner and the empty line come out, and the outer loop then ends.
        if (written++ < options.lines) PutLine(out, line);
      }
      if (written++ < options.lines) PutReportLine(out, 1, "Successfully opened output file", part + ".hlp");
      counter = 1;
      continue;
    }
    // Line numbers rise by 1 to 60 and wrap: 65530 + 10 becomes 4.
    counter = (counter + static_cast<unsigned>(r.Between(1, 60))) % 65536;
    std::string_view message = PickMessage(r);
    PutReportLine(out, counter, message, QuotedLine(r, message));
    ++written;
    MaybeFlush(out);
  }
  FlushOutput(out);
}

namespace {

std::string NoiseLine(Random& r) {
  // Cases 0 to 11 come up once in 16 each; the remaining four numbers fall to the random line at
  // the end.
  switch (r.Below(16)) {
    // Cast before the subtraction, which would wrap in an unsigned type. The labels run from
    // -70000 to 69999, past both ends of a 16-bit number.
    case 0: return Cat({"%", std::to_string(static_cast<long>(r.Below(140000)) - 70000)});
    case 1: return Cat({"% $", std::to_string(r.Below(100000))});
    case 2: return r.Percent(50) ? "%INDEX" : "%index extra";
    case 3: return Cat({"%DESCRIPTION ", Phrase(r, r.Between(0, 20))});
    case 4: return r.Percent(80) ? "%END " : "%eNd";
    case 5: return Cat({"# ", Phrase(r, r.Between(1, 8))});
    case 6: return Cat({MakeIdent(r), std::string(r.Between(0, 40), ' '), std::to_string(r.Below(70000))});
    case 7: return Cat({std::to_string(r.Below(70000)), std::string(r.Between(0, 9), ' '), Phrase(r, 5)});
    case 8: return Cat({"File ", MakeIdent(r)});
    case 9: {
      constexpr char kRunChars[] = {'-', '=', '~', ' ', 0x15, 'a'};
      return std::string(r.Between(1, 300), kRunChars[r.Below(sizeof kRunChars)]);
    }
    case 10: return Cat({"~", Phrase(r, 2), "~:", std::to_string(r.Below(1000000)), " ~~ ~x~ ~", MakeIdent(r)});
    case 11: return "";
    default: {
      std::string line;
      std::size_t length = r.Between(0, 200);
      for (std::size_t i = 0; i < length; ++i) {
        std::size_t kind = r.Below(100);
        // Any byte value can come up here, also 13 and 26, which GenerateNoise replaces
        // afterwards.
        if (kind < 3) line += static_cast<char>(r.Below(256));
        else if (kind < 5) line += r.Percent(50) ? '\n' : '\t';
        else if (kind < 8) line += '~';
        else line += static_cast<char>(' ' + r.Below(95));
      }
      return line;
    }
  }
}

}  // namespace

void GenerateNoise(const NoiseOptions& options, Output& out) {
  Random r = Stream(options.seed, kNoise, 0);
  PutLine(out, r.Percent(90) ? "%OUTFILE noise.hlp" : "%outfilex noise.hlp");
  for (std::size_t i = 0; i < options.lines; ++i) {
    std::string line = NoiseLine(r);
    // Bytes 13 and 26 inside a line are left to the line ends below.
    for (char& c : line) {
      if (c == '\r' || c == 26) c = 'x';
    }
    Put(out, line);
    std::size_t end = r.Below(100);
    // Of 100 lines about 85 end in CR LF, 10 in CR alone, 4 in CR CR LF and 1 in LF CR.
    Put(out, end < 85 ? "\r\n" : end < 95 ? "\r" : end < 99 ? "\r\r\n" : "\n\r");
    MaybeFlush(out);
  }
  // The one place where byte 26 is written, with text after it, so a reader that ends at that byte
  // has something left to ignore.
  if (r.Percent(30)) Put(out, std::string(1, static_cast<char>(26)) + "after the end\r\n");
  FlushOutput(out);
}

}  // namespace inputgen
