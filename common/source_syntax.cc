/*
 * Classifies a source line by its first byte, then by the whole rest of it, so trailing bytes
 * disqualify it.
 */
#include "common/source_syntax.h"

#include "common/number.h"

std::optional<std::int16_t> LabelOfLine(std::string_view line) {
  if (line.empty() || line[0] != kCommandMark) return std::nullopt;
  ParsedNumber number = ParseInt16(line.substr(1));
  if (!number.Ok()) return std::nullopt;
  return number.value;
}

bool EndsPass(std::string_view line) {
  if (line.empty() || line[0] != kCommandMark) return false;
  if (IsEndLine(line)) return true;
  // `%description %end` stops too: CommandText drops the word and one byte, leaving `%end`.
  return EqualsUpper(line.substr(0, kDescriptionCommand.size()), kDescriptionCommand) &&
         IsEndLine(CommandText(line, kDescriptionCommand));
}
