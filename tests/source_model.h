// What a help source compiles to, worked out from the source rules alone:
// which lines form which topic, what each line reads as once decoded (runs
// expanded, tilde groups and keyword delimiters, 0x15 as 0x05, the label
// after a keyword taken out, an open keyword closed at the end of its line),
// where each cross reference leads, what the index and the description hold.
// The round-trip test and the compiler's fuzz target compare Movrel's help
// files with it; it shares no code with the compiler.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "helpfile/encoding_check.h"
#include "helpfile/reader.h"
#include "index_walk.h"
#include "line_rules.h"

namespace source_model {

constexpr std::size_t kLineCapacity = 160;
constexpr std::int16_t kFallbackLabel = 2;
constexpr std::uint16_t kFallbackTopic = 2;
// A topic with this many codes may have met the 20,000-code limit, where
// the rest of the topic is left out; its text is not compared.
constexpr std::size_t kNearCodeLimit = 19000;

inline std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

inline bool StartsUpper(const std::string& line, const std::string& word) {
  return Upper(line.substr(0, word.size())) == word;
}

// The number syntax: blanks, a sign, decimal digits or '$' and hex digits,
// nothing after them. A decimal number fails once it would pass 31 bits
// (sign apart), a hex number once it would pass 32; the result is the low
// 16 bits.
inline std::optional<std::int16_t> Number(const std::string& text) {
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

inline std::optional<std::int16_t> LabelOf(const std::string& line) {
  if (line.empty() || line[0] != '%') return std::nullopt;
  return Number(line.substr(1));
}

inline bool IsEnd(const std::string& line) { return Upper(line) == "%END"; }

// Lines as the compiler reads them: a line keeps its first 160 bytes.
inline std::vector<std::string> SourceLines(const std::string& source) {
  return line_rules::SplitLines(source, kLineCapacity);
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
  // Topic text characters from 32 to 254 but the tilde, counted modulo
  // 65536, and the compression table chosen from them.
  std::array<std::uint16_t, 256> counts{};
  std::array<unsigned char, 14> table{};
  std::vector<std::int16_t> labels;
  std::string description;
  std::vector<ExpectedEntry> index;  // in index order
  std::vector<ExpectedTopic> topics;
};

inline int FindLabel(const Expected& e, std::int16_t label) {
  for (std::size_t t = 0; t < e.labels.size(); ++t) {
    if (e.labels[t] == label) return static_cast<int>(t);
  }
  return -1;
}

inline std::string UpToNul(const std::string& text) { return text.substr(0, text.find('\0')); }

inline void InsertEntry(std::vector<ExpectedEntry>& index, const ExpectedEntry& entry) {
  index_walk::Insert(index, entry, [](const ExpectedEntry& e) { return std::string_view(e.keyword); });
}

// The first pass: labels, description, index.
inline void PreScan(const std::vector<std::string>& lines, Expected& e) {
  bool section = false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '%') {
      section = false;
      if (StartsUpper(line, "%DESCRIPTION")) {
        std::string text = line.size() > 13 ? line.substr(13) : "";
        e.description = UpToNul(text).substr(0, 51);
        // The end test reads the description text in the line's place.
        if (IsEnd(text)) break;
        continue;
      }
      if (StartsUpper(line, "%INDEX")) {
        section = e.written = true;
      } else if (std::optional<std::int16_t> label = LabelOf(line)) {
        e.labels.push_back(*label);
      }
    } else if (section) {
      std::size_t first = line.find(' '), last = line.rfind(' ');
      std::string label_text = last == std::string::npos ? line : line.substr(last + 1);
      std::string keyword = first == std::string::npos ? "" : line.substr(0, first);
      // A line without a keyword makes no entry.
      if (!UpToNul(keyword).empty()) InsertEntry(e.index, {UpToNul(keyword), Number(label_text).value_or(0)});
    } else {
      for (unsigned char c : line) {
        if (c >= 32 && c <= 254 && c != '~') ++e.counts[c];
      }
    }
    if (IsEnd(line)) break;
  }
}

// The most frequent characters first, the lower byte first among equals;
// once none is left the last one taken (entry 0's 0 when none) repeats.
inline void ChooseTable(Expected& e) {
  std::vector<unsigned> counted;
  for (unsigned c = 0; c < 256; ++c) {
    if (e.counts[c] > 0) counted.push_back(c);
  }
  std::stable_sort(counted.begin(), counted.end(),
                   [&](unsigned a, unsigned b) { return e.counts[a] > e.counts[b]; });
  for (std::size_t k = 1; k < e.table.size(); ++k) {
    e.table[k] = k <= counted.size() ? static_cast<unsigned char>(counted[k - 1]) : e.table[k - 1];
  }
}

// One line of topic text as it reads back, and the labels its keywords
// lead to.
inline std::string DecodedLine(const std::string& line, std::vector<std::int16_t>& targets) {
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
inline void Topics(const std::vector<std::string>& lines, Expected& e) {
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

inline Expected ExpectedFrom(const std::string& source) {
  Expected e;
  std::vector<std::string> lines = SourceLines(source);
  PreScan(lines, e);
  ChooseTable(e);
  Topics(lines, e);
  return e;
}

inline std::string Show(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char b : bytes) {
    if (!hex.empty()) hex += ' ';
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return "\"" + bytes + "\" [" + hex + "]";
}

// Empty when the help file holds what the source says, else the first
// difference. A topic that may have met the code limit is not compared when
// that is allowed, and is a difference otherwise.
inline std::string Compare(const Expected& e, const std::string& help, bool near_code_limit_allowed) {
  if (!e.written) return help.empty() ? "" : "a help file was written without an index section";
  helpfile::ParseResult parsed = helpfile::ParseHelpFile(help);
  if (!parsed.file) return "the help file is broken: " + helpfile::FormatError(parsed.error);
  const helpfile::HelpFile& file = *parsed.file;
  // One topic per label line that the first pass counted. Only a first pass
  // ended early (by a description that reads "%END") lets the second pass
  // meet more label lines; what becomes of those is left open here.
  if (file.topics.size() != e.labels.size()) {
    return "topics: " + std::to_string(file.topics.size()) + " in the file, " +
           std::to_string(e.labels.size()) + " label lines";
  }
  if (e.topics.size() < e.labels.size()) return "the model lost a topic";
  for (std::size_t k = 0; k < e.table.size(); ++k) {
    if (file.compression[k] != e.table[k]) return "compression table entry " + std::to_string(k);
  }
  for (std::size_t t = 0; t < e.labels.size(); ++t) {
    const std::vector<std::string>& got = file.topics[t].text.lines;
    const ExpectedTopic& want = e.topics[t];
    std::string where = "topic " + std::to_string(t) + ": ";
    // The codes are the compiler's own for the text, as the strict check
    // of files from other writers expects them.
    if (std::optional<helpfile::ParseError> finding =
            helpfile::CheckTopicEncoding(file, t, file.topics[t].text)) {
      return where + finding->message;
    }
    if (file.topics[t].text.codes.size() >= kNearCodeLimit) {
      if (near_code_limit_allowed) continue;
      return where + "near the code limit";
    }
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
  if (std::optional<helpfile::ParseError> finding = helpfile::CheckIndexEncoding(file)) {
    return finding->message;
  }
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

}  // namespace source_model
