// The line rules of the tools' text files, read plainly over a whole input:
// CR or CR LF ends a line, a lone LF stays in it, byte 26 ends the data, a
// line keeps its first `capacity` bytes. Tests and fuzz targets compare the
// shared layer's buffered reader with it.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace line_rules {

inline std::vector<std::string> SplitLines(std::string_view bytes, std::size_t capacity) {
  std::vector<std::string> lines;
  std::size_t end = bytes.find('\x1A');
  if (end == std::string_view::npos) end = bytes.size();
  std::size_t at = 0;
  while (at < end) {
    std::size_t stop = bytes.find('\r', at);
    if (stop == std::string_view::npos || stop > end) stop = end;
    lines.emplace_back(bytes.substr(at, std::min(stop - at, capacity)));
    at = stop;
    if (at < end) {
      ++at;
      if (at < end && bytes[at] == '\n') ++at;
    }
  }
  return lines;
}

}  // namespace line_rules
