// The outline of a help source: where its topics, cross references, index
// lines and description stand, and every report the compiler makes for it,
// found by the compiler's own two passes run over the source in memory (no
// file is written), so that the outline cannot disagree with Movrel.
//
// Lines are 1-based, columns 1-based byte positions in a line as the
// compiler reads it (its first 160 bytes).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/messages.h"

namespace authoring {

/// One of Movrel's report lines, in its order. `line` is the number Movrel
/// prints (it counts modulo 65536); `source_line` is the true line.
struct Report {
  std::uint32_t line = 0;
  ReportKind kind = ReportKind::kNoInputFile;
  std::string quoted;
  std::uint32_t source_line = 0;
};

struct Topic {
  std::int16_t label = 0;
  std::uint16_t number = 0;   // its place among the label lines
  std::string title;          // the line after the label line, unless that is a command
  std::uint32_t label_line = 0;
  std::uint32_t first_line = 0;  // the line after the label line
  std::uint32_t last_line = 0;   // the label line itself for a topic without lines
};

/// A cross reference: ~text~:label, or one the compiler completed.
struct CrossRef {
  std::uint32_t line = 0;
  std::uint32_t first_column = 0, last_column = 0;  // the opening and the closing tilde
  std::uint32_t end_column = 0;  // the last column it takes: the closing tilde, its colon and digits
  // The label's digits after the colon; 0 and 0 when it has none (the
  // compiler then falls back on the label 2).
  std::uint32_t label_first_column = 0, label_last_column = 0;
  std::string label_text;
  int target = 0;   // the topic it leads to, as the compiler writes it
  int topic = 0;    // the topic it stands in
  bool closed_by_compiler = false;  // left open at the end of its line
};

struct IndexLine {
  std::uint32_t line = 0;
  std::string keyword;
  std::string label_text;
  std::uint32_t label_first_column = 0, label_last_column = 0;  // 0, 0 when empty
  int target = -1;  // the topic the help file's index entry leads to, -1 for none
};

/// Whether the line makes an entry of the help file's index: the compiler
/// leaves a line without a keyword out.
inline bool InHelpIndex(const IndexLine& line) { return !line.keyword.empty(); }

struct Outline {
  std::vector<Topic> topics;
  std::vector<CrossRef> refs;      // in source order
  std::vector<IndexLine> index;    // in source order
  std::string description;
  std::uint32_t description_line = 0;  // 0 when there is none
  std::uint32_t index_line = 0;        // the first %INDEX line, 0 when none
  std::uint32_t index_body_size = 0;   // the help file's index record body, in bytes
  // Every report Movrel makes, except that it opened its output file (no
  // file is written here).
  std::vector<Report> reports;
  bool fatal = false;  // the compilation ended at a fatal report
  // The source, and where each line that the compiler read starts in it.
  std::string source;
  std::vector<std::uint32_t> line_starts;
  std::size_t data_end = 0;  // the first byte 26, which ends the data, or the size
};

/// Line `line` in full, up to its line end; empty for a line the compiler
/// did not read (after the end line, or after a fatal report).
std::string_view SourceLine(const Outline& outline, std::uint32_t line);
/// The same line as the compiler holds it: its first 160 bytes.
std::string_view CompiledLine(const Outline& outline, std::uint32_t line);
/// The length of SourceLine(outline, line), found without the line.
std::size_t SourceLineLength(const Outline& outline, std::uint32_t line);
/// The number of lines the compiler read.
inline std::uint32_t LineCount(const Outline& outline) {
  return static_cast<std::uint32_t>(outline.line_starts.size());
}

/// The outline of the source `bytes`, whose name the report's file line shows.
Outline ReadOutline(std::string_view bytes, std::string_view name = "");

/// Outlines `outline.source` again, as ReadOutline would: every other
/// field is made anew (the source is not copied).
void RereadOutline(Outline& outline, std::string_view name = "");

/// Reads the file and outlines it (`name` for the file line, the path when
/// empty); false when it cannot be read.
bool ReadOutlineFile(const std::string& path, Outline& outline, std::string_view name = "");

}  // namespace authoring
