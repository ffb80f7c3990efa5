// The help file reader on arbitrary bytes: it must answer every input with a
// parsed file or a fault inside the file, never read outside it, and never
// accept a file cut short. What it accepts holds a table and an index that
// a compiler can write, and the scan with topics decoded one by one agrees
// with the full parse.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "fuzz_support.h"
#include "helpfile/dump.h"
#include "helpfile/reader.h"

using fuzz_support::Expect;

namespace {

// Entries 1 to 13: distinct bytes of 32 to 254 but 126, then the last of
// them repeated to the end; or all 0 when nothing was counted.
bool ChoosableTable(const helpfile::CompressionTable& table) {
  if (table[0] != 0) return false;
  std::size_t distinct = 13;
  while (distinct > 1 && table[distinct] == table[distinct - 1]) --distinct;
  std::set<unsigned char> seen;
  for (std::size_t k = 1; k <= distinct; ++k) {
    if (!seen.insert(table[k]).second) return false;
  }
  if (distinct == 1 && table[1] == 0) return true;
  for (unsigned char c : seen) {
    if (c < 32 || c == 126 || c == 255) return false;
  }
  return true;
}

char Fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Keywords as stored are prefixes of the keywords written, sorted with a
// to z folded: no pair differs the wrong way within both, and a whole
// keyword (fewer than 31 characters of its own) is never a proper prefix
// of the one before it.
bool SortedIndex(const std::vector<helpfile::IndexEntry>& index) {
  for (std::size_t e = 1; e < index.size(); ++e) {
    const std::string& a = index[e - 1].keyword;
    const std::string& b = index[e].keyword;
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && Fold(a[i]) == Fold(b[i])) ++i;
    if (i < a.size() && i < b.size()) {
      if (static_cast<unsigned char>(Fold(a[i])) > static_cast<unsigned char>(Fold(b[i]))) {
        return false;
      }
    } else if (b.size() < a.size() && b.size() - index[e].shared < 31) {
      return false;
    }
  }
  return true;
}

// The scan and topic-by-topic decoding reach the full parse's verdict.
void CheckScanAgrees(std::string_view bytes, const helpfile::ParseResult& full) {
  helpfile::ParseResult scan = helpfile::ScanHelpFile(bytes);
  if (!scan.file) {
    Expect(!full.file, "the scan refused a file that the parse accepted");
    Expect(scan.error.offset >= full.error.offset, "the parse missed the scan's earlier fault");
    return;
  }
  for (std::size_t t = 0; t < scan.file->topics.size(); ++t) {
    helpfile::TopicResult decoded = helpfile::DecodeTopic(bytes, *scan.file, t);
    if (!decoded.text) {
      Expect(!full.file && full.error.offset == decoded.error.offset,
             "a topic that fails to decode, but not the parse's fault");
      return;
    }
    Expect(!full.file || decoded.text->lines == full.file->topics[t].text.lines,
           "a decoded topic differs from the parse");
  }
  Expect(full.file.has_value(), "the parse refused what the scan and every topic passed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  helpfile::ParseResult result = helpfile::ParseHelpFile(data, size);
  CheckScanAgrees(std::string_view(reinterpret_cast<const char*>(data), size), result);
  if (!result.file) {
    Expect(result.error.offset <= size, "a fault placed beyond the end of the file");
    Expect(!result.error.message.empty(), "a fault without a message");
    Expect(!helpfile::FormatError(result.error).empty(), "an empty fault line");
    return 0;
  }
  const helpfile::HelpFile& file = *result.file;
  Expect(file.size == size, "the parsed size is not the file's size");
  Expect(file.topics.size() == file.context.size(), "topics and context table disagree");
  for (std::size_t t = 0; t < file.topics.size(); ++t) {
    Expect(file.topics[t].position == file.context[t], "a topic not where the context table says");
    Expect(file.topics[t].position < size && file.topics[t].keyword_position < size,
           "a topic placed outside the file");
  }
  Expect(ChoosableTable(file.compression), "a table that no compiler chooses was accepted");
  Expect(SortedIndex(file.index), "an index out of keyword order was accepted");
  Expect(!helpfile::DumpHelpFile(file).empty(), "a valid file gave an empty dump");
  // Every valid file ends exactly with its last record: one byte less is a
  // file that did not get finished, and must not pass.
  Expect(!helpfile::ParseHelpFile(data, size - 1).file, "a file cut by one byte was accepted");
  return 0;
}
