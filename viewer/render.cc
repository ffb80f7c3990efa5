#include "viewer/render.h"

#include <algorithm>

#include "common/utf8.h"
#include "helpfile/show_text.h"
#include "viewer/navigation.h"

namespace viewer {

namespace {

constexpr char32_t kHorizontal = U'\u2500', kVertical = U'\u2502';
constexpr char32_t kTopLeft = U'\u250C', kTopRight = U'\u2510';
constexpr char32_t kBottomLeft = U'\u2514', kBottomRight = U'\u2518';

std::u32string FromUtf8(const std::string& text) {
  return DecodeUtf8(text).value_or(U"?");
}

std::u32string Glyphs(const Viewer& v, const std::string& bytes) {
  std::u32string out;
  for (char c : bytes) out += codepage::ToGlyph(v.page, static_cast<unsigned char>(c));
  return out;
}

void Put(Frame& f, int row, int column, const std::u32string& text, Role role, int end) {
  if (row < 0 || row >= f.height) return;
  end = std::min(end, f.width);
  for (char32_t c : text) {
    if (column >= end) return;
    f.At(row, column++) = Cell{c, role};
  }
}

// The window's frame over rows 0 to height - 2, `title` in its top edge.
void DrawWindow(Frame& f, const std::u32string& title) {
  int bottom = f.height - 2;
  int right = f.width - 1;
  for (int c = 1; c < right; ++c) {
    f.At(0, c) = Cell{kHorizontal, Role::kFrame};
    f.At(bottom, c) = Cell{kHorizontal, Role::kFrame};
  }
  for (int r = 1; r < bottom; ++r) {
    f.At(r, 0) = Cell{kVertical, Role::kFrame};
    f.At(r, right) = Cell{kVertical, Role::kFrame};
  }
  f.At(0, 0) = Cell{kTopLeft, Role::kFrame};
  f.At(0, right) = Cell{kTopRight, Role::kFrame};
  f.At(bottom, 0) = Cell{kBottomLeft, Role::kFrame};
  f.At(bottom, right) = Cell{kBottomRight, Role::kFrame};
  if (title.empty()) return;
  std::u32string shown = U" " + title.substr(0, static_cast<std::size_t>(std::max(0, f.width - 6))) + U" ";
  int at = std::max(1, (f.width - static_cast<int>(shown.size())) / 2);
  Put(f, 0, at, shown, Role::kFrame, right);
}

// A status-line text with every character that a terminal takes as a
// control (below 32, 127 to 159) shown as messages show such bytes: a
// message can hold a file name or a reader's words about a broken file.
std::u32string StatusText(const std::string& text) {
  std::u32string shown;
  for (char32_t c : FromUtf8(text)) {
    if (c >= 32 && (c < 127 || c > 159)) {
      shown += c;
      continue;
    }
    for (char b : helpfile::ShowByte(static_cast<unsigned char>(c))) shown += static_cast<char32_t>(b);
  }
  return shown;
}

void DrawStatus(Frame& f, const std::string& left, const std::string& right) {
  int row = f.height - 1;
  for (int c = 0; c < f.width; ++c) f.At(row, c) = Cell{U' ', Role::kStatus};
  std::u32string r = StatusText(right);
  int right_at = std::max(0, f.width - static_cast<int>(r.size()) - 1);
  Put(f, row, 1, StatusText(left), Role::kStatus, std::max(1, right_at - 2));
  Put(f, row, right_at, r, Role::kStatus, f.width);
}

Role TextRole(const Viewer& v, std::size_t row, std::size_t column) {
  if (v.hit && v.hit->at.topic == v.place.topic && v.hit->at.row == row &&
      column >= v.hit->at.column && column < v.hit->at.column + v.hit->length) {
    return Role::kHit;
  }
  const std::vector<LinkSpan>& links = v.layout.links;
  for (std::size_t j = 0; j < links.size(); ++j) {
    if (links[j].row == row && column >= links[j].begin && column < links[j].end) {
      return v.place.selected == j ? Role::kSelected : Role::kLink;
    }
  }
  return Role::kText;
}

void DrawTopic(Frame& f, const Viewer& v) {
  DrawWindow(f, Glyphs(v, v.layout.title));
  std::size_t rows = BodyRows(v), columns = BodyColumns(v);
  for (std::size_t i = 0; i < rows && v.place.top + i < v.layout.rows.size(); ++i) {
    std::size_t row = v.place.top + i;
    const std::string& text = v.layout.rows[row];
    for (std::size_t j = 0; j < columns && v.place.left + j < text.size(); ++j) {
      std::size_t column = v.place.left + j;
      f.At(static_cast<int>(i) + 1, static_cast<int>(j) + 1) =
          Cell{codepage::ToGlyph(v.page, static_cast<unsigned char>(text[column])),
               TextRole(v, row, column)};
    }
  }
}

std::string TopicStatus(const Viewer& v) {
  if (!v.message.empty()) return v.message;
  if (v.place.selected) {
    long target = v.layout.links[*v.place.selected].target;
    return "Enter: to topic " + (target == kNoTarget ? std::string("(none)") : std::to_string(target)) +
           "   Tab Next  Bksp Back  F1 Keys";
  }
  if (v.place.topic == 0) return "Topic 0: some viewers never show topic 0";
  return "F1 Keys  Tab Link  Bksp Back  i Index  / Search  q Quit";
}

void DrawIndex(Frame& f, const Viewer& v) {
  DrawWindow(f, U"Index");
  const IndexScreen& ix = v.index;
  int right = f.width - 1;
  for (std::size_t i = 0; i < BodyRows(v) && ix.top + i < ix.view.rows.size(); ++i) {
    std::size_t r = ix.top + i;
    const helpfile::IndexViewRow& row = ix.view.rows[r];
    int at = static_cast<int>(i) + 1;
    if (row.heading) {
      Put(f, at, 2, Glyphs(v, row.text), Role::kHeading, right);
      continue;
    }
    Role role = r == ix.selected ? Role::kSelected : Role::kText;
    if (role == Role::kSelected) {
      for (int c = 1; c < right; ++c) f.At(at, c) = Cell{U' ', role};
    }
    std::u32string shown = Glyphs(v, row.text);
    if (row.topic < 0 || static_cast<std::size_t>(row.topic) >= TopicCount(v.doc)) {
      shown += U"  (no topic)";  // an author's mistake worth seeing in the list
    }
    Put(f, at, 4, shown, role, right);
  }
  std::string left = !v.message.empty()     ? v.message
                     : !ix.typed.empty()    ? "Find: " + codepage::GlyphsToUtf8(v.page, ix.typed)
                     : ix.view.rows.empty() ? "The index is empty   Esc Back"
                                            : "Type to find  Enter Open  Esc Back";
  DrawStatus(f, left, PositionText(v));
}

void DrawKeys(Frame& f, const Viewer& v) {
  DrawWindow(f, U"Keys");
  const std::vector<std::string>& rows = KeyHelp();
  for (std::size_t i = 0; i < BodyRows(v) && v.keys_top + i < rows.size(); ++i) {
    Put(f, static_cast<int>(i) + 1, 2, FromUtf8(rows[v.keys_top + i]), Role::kText, f.width - 1);
  }
  DrawStatus(f, "Esc Back", "");
}

void DrawTooSmall(Frame& f) {
  std::u32string text = U"Terminal too small";
  int at = std::max(0, (f.width - static_cast<int>(text.size())) / 2);
  Put(f, f.height / 2, at, text, Role::kText, f.width);
}

}  // namespace

std::string PositionText(const Viewer& v) {
  if (v.mode == Mode::kIndex) {
    std::size_t keywords = v.doc.file.index.size();
    return std::to_string(keywords) + (keywords == 1 ? " keyword" : " keywords");
  }
  std::size_t rows = v.layout.rows.size();
  return "topic " + std::to_string(v.place.topic) + " \u00B7 line " +
         std::to_string(rows == 0 ? 0 : v.place.top + 1) + " of " + std::to_string(rows);
}

Frame Render(const Viewer& v) {
  Frame f;
  f.width = std::max(v.width, 0);
  f.height = std::max(v.height, 0);
  f.cells.assign(static_cast<std::size_t>(f.width * f.height), Cell{});
  if (v.width < kLeastWidth || v.height < kLeastHeight) {
    DrawTooSmall(f);
    return f;
  }
  switch (v.mode) {
    case Mode::kIndex: DrawIndex(f, v); return f;
    case Mode::kKeys: DrawKeys(f, v); return f;
    case Mode::kTopic: DrawTopic(f, v); DrawStatus(f, TopicStatus(v), PositionText(v)); return f;
    case Mode::kSearchPrompt:
    case Mode::kGotoPrompt: {
      DrawTopic(f, v);
      std::string prompt = v.mode == Mode::kSearchPrompt ? "Search: " : "Go to topic: ";
      for (char32_t c : v.prompt) codepage::AppendUtf8(prompt, c);
      DrawStatus(f, prompt + "_", PositionText(v));
      return f;
    }
  }
  return f;
}

std::string RowText(const Frame& frame, int row) {
  std::string text;
  for (int c = 0; c < frame.width; ++c) codepage::AppendUtf8(text, frame.At(row, c).character);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string RowRoles(const Frame& frame, int row) {
  static const char kLetters[] = "tflshHS";
  std::string roles;
  for (int c = 0; c < frame.width; ++c) roles += kLetters[static_cast<int>(frame.At(row, c).role)];
  while (!roles.empty() && roles.back() == 't' && frame.At(row, static_cast<int>(roles.size()) - 1).character == U' ') {
    roles.pop_back();
  }
  return roles;
}

const std::vector<std::string>& KeyHelp() {
  static const std::vector<std::string> rows = {
      "Tab            select the next cross reference",
      "Shift+Tab      select the previous cross reference",
      "Enter          follow the selected cross reference",
      "Backspace, b   back to the previous topic (also Alt+F1)",
      "i              the index (also Shift+F1): type letters to find a keyword,",
      "               Backspace takes one back, Enter opens it, Esc returns",
      "/              search every topic, ignoring case",
      "n              the next hit of the last search",
      "g              go to a topic by its number",
      "Up, Down       scroll a line",
      "PgUp, PgDn     scroll a page",
      "Home, End      the top and the end of the topic",
      "Left, Right    scroll sideways when a line is wider than the window",
      "r              read the file again",
      "e              edit the source at the topic's label line (with --source)",
      "F1             this page",
      "q, Esc         quit",
  };
  return rows;
}

}  // namespace viewer
