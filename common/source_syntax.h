// The lines of a help source that decide its shape, for every tool that
// reads or writes one: the compiler's two passes, Tessik, the source writer
// and the outline. How lines end and where the data ends is the text file's
// rule (common/text_file.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/text.h"

/// The bytes of a source line the compiler keeps; the rest is not read.
inline constexpr int kLineCapacity = 160;

/// A line that starts with it is a command line; one that starts with the
/// comment mark is skipped.
inline constexpr char kCommandMark = '%';
inline constexpr char kCommentMark = '#';
inline constexpr std::string_view kOutfileCommand = "%OUTFILE";
inline constexpr std::string_view kDescriptionCommand = "%DESCRIPTION";
inline constexpr std::string_view kIndexCommand = "%INDEX";
inline constexpr std::string_view kEndLine = "%END";

/// The text of a command line that has one (%OUTFILE, %DESCRIPTION): what
/// follows its word and one byte after it, whatever that byte is.
inline std::string_view CommandText(std::string_view line, std::string_view command) {
  return line.size() > command.size() + 1 ? line.substr(command.size() + 1) : std::string_view();
}

/// The label of a label line, which opens a topic: the command mark and a
/// number, nothing after it.
std::optional<std::int16_t> LabelOfLine(std::string_view line);
inline bool IsLabelLine(std::string_view line) { return LabelOfLine(line).has_value(); }
/// The end line, in any letter case. Inline: the first pass asks it of
/// every line.
inline bool IsEndLine(std::string_view line) { return EqualsUpper(line, kEndLine); }
/// Where the compiler's passes stop: the end line, and a description line
/// whose text is the end line.
bool EndsPass(std::string_view line);
