// Tessik on arbitrary sources, in-process (ListSource: all of the program
// short of its end), against the listing that the plain algorithm gives:
// read to the ending %INDEX line (a title line never ends it), insert each
// title that does not begin with a blank or a NUL byte by walking the
// listing from its head, print 39 columns, three blanks and the label.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/number.h"
#include "common/runtime.h"
#include "common/text.h"
#include "fuzz_support.h"
#include "indexgen/index_generator.h"
#include "tests/index_walk.h"

namespace {

// The plain walk is quadratic; larger sources add nothing that small ones
// do not reach.
constexpr std::size_t kMaxSource = 16384;

struct Node {
  std::string entry;  // 39 columns, as read
  std::uint16_t label = 0;
};

std::string Folded(std::string_view text) { return Upper(text).ToString(); }

std::string FitTitle(std::string title) {
  std::size_t two_blanks = title.find("  ");
  if (two_blanks != std::string::npos) title.resize(two_blanks + 1);
  if (title.size() > 39) title.resize(39);
  title.resize(39, ' ');
  return title;
}

bool IsLabelLine(const std::string& line, std::uint16_t& label) {
  if (line.empty() || line[0] != '%') return false;
  ParsedNumber number = ParseInt16(std::string_view(line).substr(1));
  label = static_cast<std::uint16_t>(number.value);
  return number.Ok();
}

std::string ReferenceListing(std::string_view source) {
  std::vector<std::string> lines = fuzz_support::SplitLines(source, kTitleLineCapacity);
  std::vector<Node> listing;  // in listing order
  std::size_t next = 0;
  auto read = [&] { return next < lines.size() ? lines[next++] : std::string(); };
  do {
    std::string line = read();
    std::uint16_t label = 0;
    if (IsLabelLine(line, label)) {
      // A title that would give an index line without a keyword is not listed.
      std::string title = read();
      if (title.empty() || title[0] == ' ' || title[0] == '\0') continue;
      Node node{FitTitle(title), label};
      index_walk::Insert(listing, node, [](const Node& n) { return std::string_view(n.entry); });
    } else if (Folded(line) == "%INDEX") {
      break;
    }
  } while (next < lines.size());

  std::string out;
  for (const Node& node : listing) out += node.entry + "   " + std::to_string(node.label) + "\r\n";
  return out;
}

fuzz_support::MemoryFile& Source() {
  static fuzz_support::MemoryFile file = fuzz_support::MakeMemoryFile("source");
  return file;
}

fuzz_support::MemoryFile& ListingFile() {
  static fuzz_support::MemoryFile file = fuzz_support::MakeMemoryFile("listing");
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxSource) return 0;
  std::string_view source = fuzz_support::AsText(data, size);
  fuzz_support::Fill(Source(), source);
  fuzz_support::Fill(ListingFile(), "");

  IndexRun run;
  run.command_line.words = {Source().path};
  TextFile out;
  AssignText(out, ListingFile().path);  // the default small buffer: many handovers
  OpenTextWrite(out);
  ListSource(run, out);
  CloseText(out);
  fuzz_support::Expect(TakeIoError() == 0, "reading or printing set a failure");

  std::string expected = ReferenceListing(source);
  std::string listing = fuzz_support::Contents(ListingFile());
  if (listing != expected) fuzz_support::Fail("listing differs", expected, listing);
  return 0;
}
