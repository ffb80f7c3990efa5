#include "viewer/source_lines.h"

#include "common/number.h"
#include "common/text.h"

namespace viewer {

namespace {

// The compiler keeps the first 160 bytes of a line.
constexpr std::size_t kLineCapacity = 160;

bool IsLabelLine(std::string_view line) {
  return !line.empty() && line[0] == '%' && ParseInt16(line.substr(1)).Ok();
}

}  // namespace

std::optional<std::size_t> LabelLineOf(std::string_view source, std::size_t topic) {
  std::size_t end = source.find('\x1A');
  if (end == std::string_view::npos) end = source.size();
  std::size_t at = 0, number = 0, labels = 0;
  while (at < end) {
    std::size_t stop = source.find('\r', at);
    if (stop == std::string_view::npos || stop > end) stop = end;
    std::string_view line = source.substr(at, std::min(stop - at, kLineCapacity));
    ++number;
    if (EqualsUpper(line, "%END")) return std::nullopt;
    if (IsLabelLine(line) && labels++ == topic) return number;
    at = stop;
    if (at < end && ++at < end && source[at] == '\n') ++at;
  }
  return std::nullopt;
}

}  // namespace viewer
