// What the screen shows for a viewer state: a grid of characters, each with
// the role it plays, which the terminal front turns into colours or video
// attributes. Tests read the grid as text.
#pragma once

#include <string>
#include <vector>

#include "viewer/state.h"

namespace viewer {

inline constexpr int kLeastWidth = 40;
inline constexpr int kLeastHeight = 10;

enum class Role { kText, kFrame, kLink, kSelected, kHit, kHeading, kStatus };

struct Cell {
  char32_t character = U' ';
  Role role = Role::kText;
};

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<Cell> cells;  // row by row
  Cell& At(int row, int column) { return cells[static_cast<std::size_t>(row * width + column)]; }
  const Cell& At(int row, int column) const {
    return cells[static_cast<std::size_t>(row * width + column)];
  }
};

/// The whole screen for `v` at its width and height.
Frame Render(const Viewer& v);

/// Row `row` of the frame in UTF-8, trailing blanks dropped.
std::string RowText(const Frame& frame, int row);
/// The roles of row `row`, one letter a cell (t f l s h H S), trailing
/// text-role blanks dropped: for tests that check what is highlighted.
std::string RowRoles(const Frame& frame, int row);

/// The help for the keys, one row each.
const std::vector<std::string>& KeyHelp();


}  // namespace viewer
