// Tessik's main block: read the source, then print the listing.
#include <cstring>

#include "common/number.h"
#include "common/runtime.h"
#include "indexgen/index_generator.h"

namespace {

void ReadSourceLine(IndexRun& run) {
  ReadTextLine(run.fin, run.line, kTitleLineCapacity);
  CheckIo();
}

// A label line opens a topic: "%" and then a number, nothing after it.
bool IsLabelLine(IndexRun& run) {
  if (run.line.Empty() || run.line.At(1) != '%') return false;
  ParsedNumber label = ParseInt16(run.line.View().substr(1));
  run.num = static_cast<std::uint16_t>(label.value);
  run.err = label.error_position;
  return run.err == 0;
}

bool AtEndOfSource(IndexRun& run) {
  bool end = EndOfText(run.fin);
  CheckIo();
  return end;
}

}  // namespace

bool OpenSource(IndexRun& run, const std::string& name) {
  AssignText(run.fin, name);
  SetTextBuffer(run.fin, kIndexSourceBuffer);
  OpenTextRead(run.fin);
  return TakeIoError() == 0;
}

void ReadSource(IndexRun& run) {
  // At least one line is read, so an empty source reads one empty line.
  do {
    ReadSourceLine(run);
    if (IsLabelLine(run)) {
      // The next line is the title whatever it holds; it is never itself
      // examined as a label line, and once fitted to 39 columns it can no
      // longer read %INDEX.
      ReadSourceLine(run);
      InsertItem(run);
    }
    if (EqualsUpper(run.line.View(), "%INDEX")) break;
  } while (!AtEndOfSource(run));
  CloseText(run.fin);
  CheckIo();
}

void PrintListing(const IndexRun& run, TextFile& out) {
  // Entry, three blanks and the label, put together and written at once.
  char text[kEntryWidth + 3 + 5];
  std::memset(text + kEntryWidth, ' ', 3);
  for (PList at = run.list.first; at != kNoNode; at = run.list.nodes[at].Next) {
    const TList& node = run.list.nodes[at];
    std::memcpy(text, node.Entry.data(), kEntryWidth);
    Text label = FormatDecimal(node.Num);
    std::memcpy(text + kEntryWidth + 3, label.bytes, label.length);
    WriteText(out, std::string_view(text, kEntryWidth + 3 + label.length));
    EndTextLine(out);
    CheckIo();
  }
}

void ListSource(IndexRun& run, TextFile& out) {
  if (OpenSource(run, ArgText(run.command_line, 1))) ReadSource(run);
  LinkListing(run.list);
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
