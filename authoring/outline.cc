#include "authoring/outline.h"

#include <cstdio>

#include "common/text_file.h"
#include "compiler/compile.h"
#include "compiler/compiler.h"

namespace authoring {

namespace {

constexpr std::string_view kOpenedOutput = "Successfully opened output file";

std::vector<std::string> ReadLines(std::string_view bytes) {
  std::vector<std::string> lines;
  TextFile file;
  AssignTextBytes(file, "", bytes);
  SetTextBuffer(file, kSourceBuffer);
  OpenTextRead(file);
  Text line;
  while (!EndOfText(file)) {
    ReadTextLine(file, line, kMaxTextLength);
    lines.push_back(line.ToString());
  }
  CloseText(file);
  return lines;
}

// A line as the compiler holds it.
std::string_view Compiled(const Outline& outline, std::uint32_t line) {
  if (line == 0 || line > outline.lines.size()) return {};
  return std::string_view(outline.lines[line - 1]).substr(0, kLineCapacity);
}

void TakeReports(const CompileResult& result, const SourceNotes& notes, Outline& outline) {
  for (std::size_t i = 0; i < result.reports.size(); ++i) {
    const ReportRecord& record = result.reports[i];
    if (record.message.starts_with("Fatal Error: ") || record.message == "Input file was not specified") {
      outline.fatal = true;
    }
    if (record.message == kOpenedOutput) continue;
    std::uint32_t source_line = i < notes.report_lines.size() ? notes.report_lines[i] : record.line;
    outline.reports.push_back({record.line, record.message, record.quoted, source_line});
  }
}

// Where the second pass did not run (a fatal report came first): the line
// before the next command line, or the last line.
std::uint32_t LastLineBefore(const Outline& outline, std::uint32_t first) {
  std::uint32_t line = first;
  while (line <= outline.lines.size() && !Compiled(outline, line).starts_with('%')) ++line;
  return line - 1;
}

void TakeTopics(const CompilerRun& run, const SourceNotes& notes, Outline& outline) {
  for (std::size_t t = 0; t < notes.label_lines.size(); ++t) {
    Topic topic;
    topic.label = run.labels[t];
    topic.number = static_cast<std::uint16_t>(t);
    topic.label_line = notes.label_lines[t];
    topic.first_line = topic.label_line + 1;
    topic.last_line = t < notes.topic_last_lines.size() ? notes.topic_last_lines[t] : LastLineBefore(outline, topic.first_line);
    std::string_view next = Compiled(outline, topic.first_line);
    if (topic.last_line >= topic.first_line && !next.starts_with('%')) topic.title = std::string(next);
    outline.topics.push_back(std::move(topic));
  }
}

void TakeRefs(const SourceNotes& notes, Outline& outline) {
  for (const KeywordNote& note : notes.keywords) {
    CrossRef ref;
    ref.line = note.line;
    ref.closed_by_compiler = note.label_begin == note.close;
    ref.first_column = note.open + 1u;
    ref.last_column = ref.closed_by_compiler ? note.close : note.close + 1u;
    ref.end_column = ref.closed_by_compiler ? ref.last_column : note.label_end;
    if (note.label_end > note.label_begin) {
      ref.label_first_column = note.label_begin + 1u;
      ref.label_last_column = note.label_end;
      ref.label_text = std::string(Compiled(outline, note.line).substr(note.label_begin, note.label_end - note.label_begin));
    }
    ref.target = note.target;
    ref.topic = static_cast<int>(note.topic);
    outline.refs.push_back(std::move(ref));
  }
}

void TakeIndex(const CompilerRun& run, const SourceNotes& notes, Outline& outline) {
  for (const IndexLineNote& note : notes.index_lines) {
    IndexLine line;
    line.line = note.line;
    line.keyword = note.keyword;
    line.label_text = std::string(Compiled(outline, note.line).substr(note.label_begin, note.label_end - note.label_begin));
    if (note.label_end > note.label_begin) {
      line.label_first_column = note.label_begin + 1u;
      line.label_last_column = note.label_end;
    }
    line.target = FindLabel(run, note.label);
    outline.index.push_back(std::move(line));
  }
}

}  // namespace

Outline ReadOutline(std::string_view bytes, std::string_view name) {
  Outline outline;
  outline.lines = ReadLines(bytes);
  SourceNotes notes;
  CompileInput input{std::string(name.empty() ? "source" : name), bytes, &notes};
  CompileResult result = CompileHelpSource(input, BinarySink::kNothing);
  TakeReports(result, notes, outline);
  TakeTopics(*result.run, notes, outline);
  TakeRefs(notes, outline);
  TakeIndex(*result.run, notes, outline);
  outline.description = result.run->description;
  outline.description_line = notes.description_line;
  outline.index_line = notes.first_index_line;
  return outline;
}

bool ReadOutlineFile(const std::string& path, Outline& outline) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::string bytes;
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  bool ok = !std::ferror(file);
  std::fclose(file);
  if (ok) outline = ReadOutline(bytes, path);
  return ok;
}

}  // namespace authoring
