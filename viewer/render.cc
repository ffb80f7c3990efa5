/*
 * Draws a viewer state into a grid of cells, without touching the terminal or the state. Render
 * picks the page by mode; a page draws its window frame first and then the text inside it, and the
 * status rows go in last, below the window. The number of status rows decides where the window's
 * bottom edge lies, so both come from the same StatusRowsOf text. RowText and RowRoles turn a
 * finished row back into strings.
 */
#include "viewer/render.h"

#include <algorithm>

#include "common/utf8.h"
#include "helpfile/show_text.h"
#include "helpfile/help_window.h"
#include "viewer/navigation.h"
#include "viewer/status_line.h"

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

// Writes from `column` up to but not including `end`, cutting what goes past it or past the
// frame's right side. A row outside the frame is passed over, but `column` is not checked, so it
// must not be negative.
void Put(Frame& f, int row, int column, const std::u32string& text, Role role, int end) {
  if (row < 0 || row >= f.height) return;
  end = std::min(end, f.width);
  for (char32_t c : text) {
    if (column >= end) return;
    f.At(row, column++) = Cell{c, role};
  }
}

// The row of the window's bottom edge: at height 24 with one status row, 24 - 1 - 1 = 22, and the
// status stands on row 23.
int WindowBottom(const Frame& f, const Viewer& v) { return f.height - 1 - StatusRows(v); }

// The window's frame over rows 0 to its bottom, `title` in its top edge and
// the window's number at its right, as the IDE draws its windows.
void DrawWindow(Frame& f, const Viewer& v, const std::u32string& title) {
  int bottom = WindowBottom(f, v);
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
  std::u32string shown = U" " + title + U" ";
  // Centred, but never over the left corner: at width 80 " Help " has 6 cells and starts at (80 -
  // 6) / 2 = 37. The end at right - 4 = 75 keeps a long title off the window number, which fills
  // columns 75 to 77.
  int at = std::max(1, (f.width - static_cast<int>(shown.size())) / 2);
  Put(f, 0, at, shown, Role::kFrame, right - 4);
  Put(f, 0, right - 4, U" 1 ", Role::kFrame, right);
}

void DrawStatus(Frame& f, const Viewer& v) {
  std::vector<std::u32string> rows = StatusRowsOf(v);
  int first = f.height - static_cast<int>(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    int row = first + static_cast<int>(i);
    // The whole row is painted first because Put touches only the cells its text covers.
    for (int c = 0; c < f.width; ++c) f.At(row, c) = Cell{U' ', Role::kStatus};
    Put(f, row, 0, rows[i], Role::kStatus, f.width);
  }
}

// The first match wins, so a search hit shows over a link it overlaps. Both ranges leave out their
// end column, and the topic is compared so that a hit elsewhere marks nothing here.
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
  DrawWindow(f, v, U"Help");
  std::size_t rows = BodyRows(v), columns = BodyColumns(v);
  for (std::size_t i = 0; i < rows && v.place.top + i < v.layout.rows.size(); ++i) {
    std::size_t row = v.place.top + i;
    const std::string& text = v.layout.rows[row];
    for (std::size_t column = 0; column < columns && column < text.size(); ++column) {
      f.At(static_cast<int>(i) + 1, static_cast<int>(column) + 1) =
          Cell{codepage::ToGlyph(v.page, static_cast<unsigned char>(text[column])),
               TextRole(v, row, column)};
    }
  }
}

// One entry of the index at `column`, cut to its column's width.
void DrawEntry(Frame& f, const Viewer& v, int row, std::size_t entry, int column) {
  const IndexScreen& ix = v.index;
  std::size_t columns = helpfile::EntryColumns(BodyColumns(v));
  Role role = ix.selected == entry ? Role::kSelected : Role::kText;
  std::u32string shown = Glyphs(v, helpfile::EntryText(ix.view.entries[entry]));
  // This only cuts; a selected entry is then padded, so that its bar has the full column width
  // whatever the text's length.
  shown.resize(std::min(shown.size(), columns));
  if (role == Role::kSelected) shown.resize(columns, U' ');
  Put(f, row, column, shown, role, f.width - 2);
}

void DrawIndex(Frame& f, const Viewer& v) {
  DrawWindow(f, v, U"Help");
  const IndexScreen& ix = v.index;
  int second = 1 + static_cast<int>(helpfile::SecondColumn(BodyColumns(v)));
  for (std::size_t i = 0; i < BodyRows(v) && ix.top + i < ix.rows.size(); ++i) {
    const helpfile::IndexScreenRow& row = ix.rows[ix.top + i];
    int at = static_cast<int>(i) + 1;
    switch (row.kind) {
      case helpfile::IndexScreenRow::kTitle: Put(f, at, 1, Glyphs(v, row.text), Role::kText, f.width - 2); break;
      case helpfile::IndexScreenRow::kHeading: Put(f, at, 1, Glyphs(v, row.text), Role::kHeading, f.width - 2); break;
      case helpfile::IndexScreenRow::kBlank: break;
      case helpfile::IndexScreenRow::kEntries:
        DrawEntry(f, v, at, row.first, 1);
        // A row's two entries are neighbours in the view; a count of 1 leaves the second column
        // blank.
        if (row.count == 2) DrawEntry(f, v, at, row.first + 1, second);
        break;
    }
  }
}

void DrawKeys(Frame& f, const Viewer& v) {
  DrawWindow(f, v, U"Keys");
  const std::vector<std::string>& rows = KeyHelp();
  for (std::size_t i = 0; i < BodyRows(v) && v.keys_top + i < rows.size(); ++i) {
    Put(f, static_cast<int>(i) + 1, 2, FromUtf8(rows[v.keys_top + i]), Role::kText, f.width - 1);
  }
}

void DrawTooSmall(Frame& f) {
  std::u32string text = U"Terminal too small";
  // The text has 18 cells: width 30 starts it at 6, while width 10 would give -4, so it starts at
  // 0 and is cut.
  int at = std::max(0, (f.width - static_cast<int>(text.size())) / 2);
  Put(f, f.height / 2, at, text, Role::kText, f.width);
}

}  // namespace

Frame Render(const Viewer& v) {
  Frame f;
  f.width = std::max(v.width, 0);
  f.height = std::max(v.height, 0);
  f.cells.assign(static_cast<std::size_t>(f.width * f.height), Cell{});
  // The window drawing indexes cells without checks, so too small a terminal must return here. At
  // the least height of 10 and with four status rows, the window still spans rows 0 to 5.
  if (v.width < kLeastWidth || v.height < kLeastHeight) {
    DrawTooSmall(f);
    return f;
  }
  switch (v.mode) {
    case Mode::kIndex: DrawIndex(f, v); break;
    case Mode::kKeys: DrawKeys(f, v); break;
    case Mode::kTopic:
    case Mode::kSearchPrompt:
    case Mode::kGotoPrompt: DrawTopic(f, v); break;
  }
  DrawStatus(f, v);
  return f;
}

std::string RowText(const Frame& frame, int row) {
  std::string text;
  for (int c = 0; c < frame.width; ++c) codepage::AppendUtf8(text, frame.At(row, c).character);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string RowRoles(const Frame& frame, int row) {
  // In the order of Role's enumerators, which serve as the index; a new role needs its letter at
  // the same position.
  static const char kLetters[] = "tflshHS";
  std::string roles;
  for (int c = 0; c < frame.width; ++c) roles += kLetters[static_cast<int>(frame.At(row, c).role)];
  // There is one letter a cell, so size() - 1 is the column of the last letter left. Blanks in
  // another role, such as a selected entry's padding, stay.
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
      "               arrows move, Enter opens it, Esc returns",
      "/              search every topic, ignoring case",
      "n              the next hit of the last search",
      "g              go to a topic by its number",
      "Up, Down       scroll a line",
      "PgUp, PgDn     scroll a page",
      "Home, End      the top and the end of the topic",
      "r              read the file again",
      "e              edit the source at the topic's label line (with --source)",
      "F1             this page",
      "q, Esc         quit",
  };
  return rows;
}

}  // namespace viewer
