// Tessik's main block: read the source, then print the listing.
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

bool AtEndOfSource(IndexRun& run) {
  bool end = EndOfText(run.source);
  CheckIo();
  return end;
}

}  // namespace

bool OpenSource(IndexRun& run, const std::string& name) {
  AssignText(run.source, name);
  SetTextBuffer(run.source, kIndexSourceBuffer);
  OpenTextRead(run.source);
  return TakeIoError() == 0;
}

void ReadSource(IndexRun& run) {
  // At least one line is read, so an empty source reads one empty line.
  do {
    ReadSourceLine(run);
    if (std::optional<std::int16_t> label = LabelOfLine(run.line.View())) {
      // The next line is the title whatever it holds: it is neither a label
      // line nor the end of the reading.
      ReadSourceLine(run);
      AddTitle(run.listing, run.line.View(), static_cast<std::uint16_t>(*label));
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
  if (OpenSource(run, ArgText(run.command_line, 1))) ReadSource(run);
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
