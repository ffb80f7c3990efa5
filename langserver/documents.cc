#include "langserver/documents.h"

#include <algorithm>
#include <utility>

namespace langserver {

Document MakeDocument(std::string_view uri, std::int64_t version, std::string text) {
  Document document;
  document.uri = std::string(uri);
  document.version = version;
  document.text = std::move(text);
  document.starts = LineStarts(document.text);
  return document;
}

namespace {

bool IsLineStart(std::string_view text, std::size_t at) {
  char before = text[at - 1];
  if (before == '\n') return true;
  return before == '\r' && (at == text.size() || text[at] != '\n');
}

// The line starts after `text[begin, begin + removed)` was replaced by
// `inserted` bytes. Starts before the change stay, those well after it move
// by the difference, and only the few bytes between are read again: a CR
// at either edge may have met or lost its LF.
void UpdateStarts(Document& document, std::size_t begin, std::size_t removed, std::size_t inserted) {
  std::string_view text = document.text;
  std::vector<std::uint32_t>& starts = document.starts;
  // The first start is 0 and always stays.
  auto after_kept = std::max(starts.begin() + 1,
                             std::lower_bound(starts.begin(), starts.end(), static_cast<std::uint32_t>(begin)));
  std::size_t rescan_from = *(after_kept - 1);
  std::size_t rescan_to = std::min(text.size(), begin + inserted + 2);
  std::vector<std::uint32_t> moved;
  for (auto it = std::upper_bound(starts.begin(), starts.end(), static_cast<std::uint32_t>(begin + removed));
       it != starts.end(); ++it) {
    std::size_t at = *it - removed + inserted;
    if (at > rescan_to) moved.push_back(static_cast<std::uint32_t>(at));
  }
  starts.erase(after_kept, starts.end());
  for (std::size_t at = rescan_from + 1; at <= rescan_to; ++at) {
    if (IsLineStart(text, at)) starts.push_back(static_cast<std::uint32_t>(at));
  }
  starts.insert(starts.end(), moved.begin(), moved.end());
}

// Lines [start, end] (before the change) became lines [start, end + moved];
// the region of earlier edits grows to hold them, and moves with them.
void NoteEditedLines(EditedLines& edited, std::uint32_t start, std::uint32_t end, std::int64_t moved) {
  std::int64_t new_end = std::max<std::int64_t>(start, end + moved);
  if (edited.kind == EditedLines::Kind::kWhole) return;
  if (edited.kind == EditedLines::Kind::kNone) {
    edited = EditedLines{EditedLines::Kind::kSome, start, static_cast<std::uint32_t>(new_end), moved};
    return;
  }
  auto after = [&](std::int64_t line) { return line > end ? line + moved : line >= start ? new_end : line; };
  edited.last = static_cast<std::uint32_t>(std::max<std::int64_t>(after(edited.last), new_end));
  edited.first = std::min(edited.first, start);
  edited.delta += moved;
}

}  // namespace

void ApplyChange(Document& document, const std::optional<Range>& range, std::string_view replacement,
                 PositionEncoding encoding) {
  ++document.revision;
  if (!range) {
    document.text = std::string(replacement);
    document.starts = LineStarts(document.text);
    document.edited.kind = EditedLines::Kind::kWhole;
    return;
  }
  std::size_t lines_before = document.starts.size();
  std::size_t begin = OffsetOf(document.text, document.starts, range->start, encoding);
  std::size_t end = OffsetOf(document.text, document.starts, range->end, encoding);
  if (end < begin) std::swap(begin, end);
  document.text.replace(begin, end - begin, replacement);
  UpdateStarts(document, begin, end - begin, replacement.size());
  // A position past the last line stands at the end of the text.
  auto last = static_cast<std::uint32_t>(lines_before - 1);
  std::uint32_t first_line = std::min({range->start.line, range->end.line, last});
  std::uint32_t last_line = std::min(std::max(range->start.line, range->end.line), last);
  NoteEditedLines(document.edited, first_line, last_line,
                  static_cast<std::int64_t>(document.starts.size()) - static_cast<std::int64_t>(lines_before));
}

std::string PathOfUri(std::string_view uri) {
  constexpr std::string_view kScheme = "file://";
  if (uri.substr(0, kScheme.size()) != kScheme) return {};
  std::string_view rest = uri.substr(kScheme.size());
  std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return {};
  rest = rest.substr(slash);  // an authority (host) is dropped
  std::string path;
  for (std::size_t at = 0; at < rest.size(); ++at) {
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    if (rest[at] == '%' && at + 2 < rest.size() + 0 && hex(rest[at + 1]) >= 0 && hex(rest[at + 2]) >= 0) {
      path.push_back(static_cast<char>(hex(rest[at + 1]) * 16 + hex(rest[at + 2])));
      at += 2;
    } else {
      path.push_back(rest[at]);
    }
  }
  return path;
}

}  // namespace langserver
