/*
 * Compiles a source for its notes and reports, with no binary output asked for, and reshapes them
 * into an Outline. Build does this for text already in outline.source, and the public readers
 * differ in how the text gets there. Offsets from the compiler count from 0 with an exclusive end,
 * while the outline's columns count from 1 and are inclusive. The line functions need data_end and
 * line_starts, so Build sets both before it copies the notes.
 */
#include "authoring/outline.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "common/source_syntax.h"
#include "common/text_file.h"
#include "common/whole_file.h"
#include "compiler/compile.h"
#include "compiler/compiler.h"

namespace authoring {

namespace {

void TakeReports(const CompileResult& result, const SourceNotes& notes, Outline& outline) {
  for (std::size_t i = 0; i < result.reports.size(); ++i) {
    const ReportRecord& record = result.reports[i];
    // Tested before progress reports are skipped, so that no fatal kind can be missed.
    if (IsFatal(record.kind)) outline.fatal = true;
    if (SeverityOf(record.kind) == ReportSeverity::kProgress) continue;
    // report_lines runs parallel to result.reports, skipped ones included, so it is indexed by i
    // and not by the size of outline.reports.
    std::uint32_t source_line = i < notes.report_lines.size() ? notes.report_lines[i] : record.line;
    outline.reports.push_back({record.line, record.kind, record.quoted, source_line});
  }
}

// Where the second pass did not run (a fatal report came first): the line
// before the next command line, or the last line.
std::uint32_t LastLineBefore(const Outline& outline, std::uint32_t first) {
  std::uint32_t line = first;
  while (line <= LineCount(outline) && !CompiledLine(outline, line).starts_with(kCommandMark)) ++line;
  // With first = 5 and the next command line at 8 this gives 7. A command line at 5 itself gives
  // 4, a last line before the first, which means a topic without text.
  return line - 1;
}

void TakeTopics(const CompilerRun& run, const SourceNotes& notes, Outline& outline) {
  outline.topics.reserve(notes.label_lines.size());
  for (std::size_t t = 0; t < notes.label_lines.size(); ++t) {
    Topic topic;
    topic.label = run.labels[t];
    topic.number = static_cast<std::uint16_t>(t);
    topic.label_line = notes.label_lines[t];
    topic.first_line = topic.label_line + 1;
    topic.last_line = t < notes.topic_last_lines.size() ? notes.topic_last_lines[t] : LastLineBefore(outline, topic.first_line);
    std::string_view next = CompiledLine(outline, topic.first_line);
    // An empty topic gets no title; otherwise the line after it, which may open another topic or
    // be missing, would be taken for one.
    if (topic.last_line >= topic.first_line && !next.starts_with(kCommandMark)) topic.title = std::string(next);
    outline.topics.push_back(std::move(topic));
  }
}

void TakeRefs(const SourceNotes& notes, Outline& outline) {
  outline.refs.reserve(notes.keywords.size());
  for (const KeywordNote& note : notes.keywords) {
    CrossRef ref;
    ref.line = note.line;
    ref.closed_by_compiler = note.label_begin == note.close;
    ref.first_column = note.open + 1u;
    // With a closing tilde, open = 4 and close = 10 give columns 5 to 11. Where the compiler
    // closed the reference there is no tilde to include, so close is used as it is.
    ref.last_column = ref.closed_by_compiler ? note.close : note.close + 1u;
    ref.end_column = ref.closed_by_compiler ? ref.last_column : note.label_end;
    if (note.label_end > note.label_begin) {
      ref.label_first_column = note.label_begin + 1u;
      // An exclusive end counted from 0 equals an inclusive one counted from 1: a label at offsets
      // 12 up to 14 has columns 13 to 14.
      ref.label_last_column = note.label_end;
      ref.label_text = std::string(CompiledLine(outline, note.line).substr(note.label_begin, note.label_end - note.label_begin));
    }
    ref.target = note.target;
    ref.topic = static_cast<int>(note.topic);
    outline.refs.push_back(std::move(ref));
  }
}

void TakeIndex(const CompilerRun& run, const SourceNotes& notes, Outline& outline) {
  outline.index.reserve(notes.index_lines.size());
  for (const IndexLineNote& note : notes.index_lines) {
    IndexLine line;
    line.line = note.line;
    line.keyword = note.keyword;
    line.label_text = std::string(CompiledLine(outline, note.line).substr(note.label_begin, note.label_end - note.label_begin));
    if (note.label_end > note.label_begin) {
      line.label_first_column = note.label_begin + 1u;
      line.label_last_column = note.label_end;
    }
    // Looked up once compiling is over, so labels of topics below the index line are found as
    // well.
    line.target = FindLabel(run, note.label);
    outline.index.push_back(std::move(line));
  }
}

}  // namespace

// A line ends at its CR, which an LF may follow; the next line starts
// after them, so only the last line read needs a search.
std::string_view SourceLine(const Outline& outline, std::uint32_t line) {
  if (line == 0 || line > outline.line_starts.size()) return {};
  std::string_view data = std::string_view(outline.source).substr(0, outline.data_end);
  std::size_t start = std::min<std::size_t>(outline.line_starts[line - 1], data.size());
  std::size_t end;
  if (line < outline.line_starts.size()) {
    // The byte before the next line's start is the CR, or the LF after it. In "ab\r\ncd" the
    // second line starts at 4, so end is 3, an LF after a CR, and steps back to 2.
    end = outline.line_starts[line] - 1;
    if (data[end] == '\n' && end > start && data[end - 1] == '\r') --end;
  } else {
    end = std::min(data.find('\r', start), data.size());
  }
  return data.substr(start, end - start);
}

// The full length, not cut at kLineCapacity. It comes from the line starts alone, except for the
// last line, which SourceLine has to search.
std::size_t SourceLineLength(const Outline& outline, std::uint32_t line) {
  if (line == 0 || line >= outline.line_starts.size()) return SourceLine(outline, line).size();
  std::size_t start = outline.line_starts[line - 1], end = outline.line_starts[line] - 1;
  if (outline.source[end] == '\n' && end > start && outline.source[end - 1] == '\r') --end;
  return end - start;
}

std::string_view CompiledLine(const Outline& outline, std::uint32_t line) {
  return SourceLine(outline, line).substr(0, kLineCapacity);
}

namespace {

// The outline of the source already in `outline.source`.
void Build(Outline& outline, std::string_view name) {
  // find gives npos when the byte is absent, and min then makes the whole source the data.
  outline.data_end = std::min(outline.source.find(static_cast<char>(kEndOfDataByte)), outline.source.size());
  SourceNotes notes;
  CompileInput input{std::string(name.empty() ? "source" : name), outline.source, &notes};
  CompileResult result = CompileHelpSource(input, BinarySink::kNothing);
  // Has to come before the Take functions, which read lines through CompiledLine.
  outline.line_starts = std::move(notes.line_starts);
  TakeRefs(notes, outline);
  TakeIndex(*result.run, notes, outline);
  TakeReports(result, notes, outline);
  TakeTopics(*result.run, notes, outline);
  outline.description = result.run->description;
  outline.description_line = notes.description_line;
  outline.index_line = notes.first_index_line;
  outline.index_body_size = notes.index_body_size;
}

}  // namespace

Outline ReadOutline(std::string_view bytes, std::string_view name) {
  Outline outline;
  outline.source = std::string(bytes);
  Build(outline, name);
  return outline;
}

void RereadOutline(Outline& outline, std::string_view name) {
  // The text is moved out first because the reset would discard it. The reset itself is needed:
  // Build appends to the lists, so old entries would otherwise stay.
  std::string source = std::move(outline.source);
  outline = Outline{};
  outline.source = std::move(source);
  Build(outline, name);
}

bool ReadOutlineFile(const std::string& path, Outline& outline, std::string_view name) {
  outline = Outline{};
  std::string error;
  if (!ReadWholeFile(path, std::numeric_limits<std::size_t>::max() - 1, outline.source, error)) return false;
  Build(outline, name.empty() ? std::string_view(path) : name);
  return true;
}

}  // namespace authoring
