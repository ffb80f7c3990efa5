// Tessik's main block: read the source, then print the listing.
#include <cstdio>
#include <cstring>

#include "common/number.h"
#include "common/runtime.h"
#include "common/source_syntax.h"
#include "indexgen/index_generator.h"

namespace {

void ReadSourceLine(IndexRun& run) {
  ReadTextLine(run.source, run.line, kTitleLineCapacity);
  CheckIo();
}

// A listing line's keyword is what stands before its first blank (and
// before a NUL byte), so a title that is empty or begins with either would
// make an index line without a keyword, which the compiler leaves out and
// the IDE's viewer cannot show. Such a topic is named on standard error.
bool ListedWithoutKeyword(std::string_view title, std::uint16_t label) {
  const char* why = title.empty()         ? "has no title"
                    : title.front() == ' ' ? "has a title that begins with a blank"
                    : title.front() == '\0' ? "has a title that begins with a NUL byte"
                                            : nullptr;
  if (!why) return false;
  Text shown = FormatDecimal(label);
  std::fprintf(stderr, "Tessik: the topic of label %.*s %s; it is not listed\n", static_cast<int>(shown.length),
               shown.bytes, why);
  return true;
}

bool AtEndOfSource(IndexRun& run) {
  bool end = EndOfText(run.source);
  CheckIo();
  return end;
}

}  // namespace

std::uint16_t OpenSource(IndexRun& run, const std::string& name) {
  AssignText(run.source, name);
  SetTextBuffer(run.source, kIndexSourceBuffer);
  OpenTextRead(run.source);
  return TakeIoError();
}

void ReadSource(IndexRun& run) {
  // At least one line is read, so an empty source reads one empty line.
  do {
    ReadSourceLine(run);
    if (std::optional<std::int16_t> label = LabelOfLine(run.line.View())) {
      // The next line is the title whatever it holds: it is neither a label
      // line nor the end of the reading.
      ReadSourceLine(run);
      std::uint16_t number = static_cast<std::uint16_t>(*label);
      if (!ListedWithoutKeyword(run.line.View(), number)) AddTitle(run.listing, run.line.View(), number);
    } else if (EqualsUpper(run.line.View(), kIndexCommand)) {
      break;
    }
  } while (!AtEndOfSource(run));
  CloseText(run.source);
  CheckIo();
}

void PrintListing(const IndexRun& run, TextFile& out) {
  // Entry, three blanks and the label, put together and written at once.
  char text[kEntryWidth + 3 + 5];
  std::memset(text + kEntryWidth, ' ', 3);
  for (const ListedTitle& entry : run.listing.titles) {
    std::memcpy(text, entry.title.data(), kEntryWidth);
    Text label = FormatDecimal(entry.label);
    std::memcpy(text + kEntryWidth + 3, label.bytes, label.length);
    WriteText(out, std::string_view(text, kEntryWidth + 3 + label.length));
    EndTextLine(out);
    CheckIo();
  }
}

void ListSource(IndexRun& run, TextFile& out) {
  const std::string& name = ArgText(run.command_line, 1);
  // A source that cannot be opened lists nothing, with exit code 0 as
  // before; standard error says why.
  if (std::uint16_t failure = OpenSource(run, name); failure == 0) {
    ReadSource(run);
  } else {
    std::fprintf(stderr, "Tessik: cannot read %s: %s\n", name.c_str(), IoErrorReason(failure).c_str());
  }
  SortListing(run.listing);
  PrintListing(run, out);
}

void RunIndexGenerator(IndexRun& run) {
  TextFile& out = StandardOutput();
  SetTextBuffer(out, kListingBuffer);
  if (ArgCount(run.command_line) == 0) EndProgram(0);
  ListSource(run, out);
  // Handed over and checked before the end, so that a listing lost on a
  // full disk or a closed pipe is not passed off as success.
  FlushText(out);
  CheckIo();
  EndProgram(0);
}
