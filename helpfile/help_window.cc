#include "helpfile/help_window.h"

#include <algorithm>

namespace helpfile {

namespace {

constexpr char kBlank = ' ', kLineFeed = '\n';

struct Span {
  std::size_t link, begin, end;
};

// The line as drawn: LF bytes out, 11 blanks in front for each; its cross
// references' columns moved with it.
struct Drawn {
  std::string text;
  std::vector<Span> links;
};

Drawn Draw(const TopicText& topic, std::size_t line) {
  const std::string& text = topic.lines[line].text;
  std::size_t feeds = static_cast<std::size_t>(std::count(text.begin(), text.end(), kLineFeed));
  Drawn drawn;
  drawn.text.assign(feeds * kLineFeedShift, kBlank);
  std::vector<std::size_t> moved(text.size() + 1);  // column c of the line -> column drawn
  for (std::size_t c = 0; c < text.size(); ++c) {
    moved[c] = drawn.text.size();
    if (text[c] != kLineFeed) drawn.text += text[c];
  }
  moved[text.size()] = drawn.text.size();
  for (std::size_t n = 0; n < topic.links.size(); ++n) {
    const TextLink& link = topic.links[n];
    if (link.line == line) drawn.links.push_back({n, moved[link.begin], moved[link.end]});
  }
  return drawn;
}

const Span* LinkAround(const Drawn& drawn, std::size_t column) {
  for (const Span& span : drawn.links) {
    if (span.begin <= column && column < span.end) return &span;
  }
  return nullptr;
}

bool StartsLink(const Drawn& drawn, std::size_t column) {
  for (const Span& span : drawn.links) {
    if (span.begin == column && span.end > span.begin) return true;
  }
  return false;
}

// The last blank that may end the row from `from`, outside the cross
// references; 0 when there is none.
std::size_t BreakBlank(const Drawn& drawn, std::size_t from, std::size_t width) {
  for (std::size_t b = std::min(from + width, drawn.text.size() - 1); b > from; --b) {
    if (drawn.text[b] == kBlank && !LinkAround(drawn, b)) return b;
  }
  return 0;
}

// A cross reference that crosses the edge and fits in a row.
const Span* MovingLink(const Drawn& drawn, std::size_t from, std::size_t width) {
  const Span* span = LinkAround(drawn, from + width);
  if (span && span->begin > from && span->end - span->begin <= width) return span;
  return nullptr;
}

void AddRow(WrappedLine& out, const Drawn& drawn, std::size_t line, std::size_t begin, std::size_t end) {
  WindowRow row{line, drawn.text.substr(begin, end - begin), {}};
  for (const Span& span : drawn.links) {
    // An empty one belongs to the row it stands in, or at the line's end to
    // the last row.
    bool empty_here = span.begin == span.end && begin <= span.begin &&
                      (span.begin < end || end == drawn.text.size());
    if (!empty_here && (span.end <= begin || span.begin >= end)) continue;
    std::size_t from = std::max(span.begin, begin), to = std::min(span.end, end);
    row.links.push_back({span.link, from - begin, to - begin});
  }
  out.rows.push_back(std::move(row));
}

}  // namespace

std::size_t TextWidth(int screen_width) {
  return screen_width > 4 ? static_cast<std::size_t>(screen_width - 3) : 1;
}

WrappedLine WrapLine(const TopicText& text, std::size_t line, std::size_t width) {
  Drawn drawn = Draw(text, line);
  WrappedLine out;
  out.width = drawn.text.size();
  std::size_t size = drawn.text.size();
  if (size <= width || drawn.text[0] == kBlank) {
    out.lost = size > width;
    AddRow(out, drawn, line, 0, std::min(size, width));
    return out;
  }
  std::size_t from = 0;
  while (size - from > width) {
    if (std::size_t blank = BreakBlank(drawn, from, width)) {
      AddRow(out, drawn, line, from, blank);
      from = blank + 1;
      continue;
    }
    if (const Span* span = MovingLink(drawn, from, width)) {
      AddRow(out, drawn, line, from, span->begin);
      from = span->begin;
      continue;
    }
    std::size_t edge = from + width;
    AddRow(out, drawn, line, from, edge);
    out.lost = true;
    if (const Span* span = LinkAround(drawn, edge); span && span->begin < edge) {
      from = span->end;  // the rest of the cross reference is lost
      continue;
    }
    from = edge;  // the rest of the word, and the blank after it
    while (from < size && drawn.text[from] != kBlank && !StartsLink(drawn, from)) ++from;
    if (from < size && drawn.text[from] == kBlank) ++from;
  }
  if (from < size) AddRow(out, drawn, line, from, size);
  return out;
}

std::vector<WindowRow> WindowRows(const TopicText& text, std::size_t width) {
  std::vector<WindowRow> rows;
  for (std::size_t l = 0; l < text.lines.size(); ++l) {
    for (WindowRow& row : WrapLine(text, l, width).rows) rows.push_back(std::move(row));
  }
  return rows;
}

bool OpensEmpty(long topic) { return topic <= 0; }

}  // namespace helpfile
