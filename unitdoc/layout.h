// Lines of a help topic as the help window shows them: runs of text and
// links, wrapped to the window's 77 columns with an indent, in the help
// file's code page (437). Text from a unit (UTF-8, or bytes of another code
// page where it is no valid UTF-8) is converted here, once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace unitdoc {

// The help window's text width on a screen of 80 columns
// (helpfile/help_window.h): an indented line wider than it would be cut.
inline constexpr std::size_t kWindowWidth = 77;
// Room a cross reference takes in the source beyond its text: two tildes,
// the colon and a label of up to five digits (and a sign).
inline constexpr std::size_t kLinkMarks = 9;
inline constexpr std::size_t kSourceWidth = 150;

/// The characters `text` takes in the source (tildes are doubled).
std::size_t SourceWidth(const std::string& text, bool link);

struct Span {
  std::string text;  // code page 437, no control characters
  int target = -1;   // the item a link leads to; -1 for text
};

struct Line {
  std::vector<Span> spans;
};

/// `text` in code page 437: UTF-8 converted (what 437 lacks becomes "?"),
/// other bytes read as Latin-1, tabs and control characters as blanks.
std::string ToHelpText(std::string_view text);

/// Where to cut `text` so that at most `room` characters stay: after a
/// blank or a mark between an address's parts (/ . - # ? & , ; : ) ]) in
/// the second half of the room, else at the room.
std::size_t CutPoint(std::string_view text, std::size_t room);

/// A topic's title, "path kind", in one row of the window. A path too
/// wide loses its middle ("TOuter.TIn...Member procedure"): its start says
/// where the item is, its end (the item's own name, when it leaves the
/// start some room) which one, and the kind word stays.
std::string TitleOf(const std::string& path, const std::string& kind);

/// The width of a line as shown.
std::size_t Width(const Line& line);

/// Fills lines word by word. A piece glued to the one before (no blank
/// between them in the text) stays on its line.
struct Wrapper {
  Wrapper(std::vector<Line>& into, std::size_t first_indent, std::size_t hang_indent)
      : lines(into), indent(first_indent), hang(hang_indent) {}
  std::vector<Line>& lines;
  std::size_t indent = 0;  // the first line's
  std::size_t hang = 0;    // the following lines'
  std::size_t width = kWindowWidth;
  /// A line's length in the source, cross references' marks and labels
  /// included, stays below what the compiler keeps of a line.
  std::size_t source_width = kSourceWidth;

  /// A piece of text: `spaced` when a blank stands before it.
  void Piece(std::string text, int target, bool spaced);
  /// Text with blanks: every word a piece.
  void Text(std::string_view text, int target = -1);
  /// Ends the current line; the next piece starts a new paragraph.
  void Flush();

 private:
  Line current_{};
  std::size_t column_ = 0;
  std::size_t source_column_ = 0;
  bool open_ = false;        // a line was started
  bool started_ = false;     // a line of this paragraph was written
  bool pending_space_ = false;
  std::vector<Span> word_{}; // the word being gathered
  std::size_t word_width_ = 0;
  bool word_spaced_ = false;
  void PlaceWord();
  void Add(Span span);
  void EndLine();
};

/// Lines of `text` kept as they are (code), cut to the window, with `indent`.
void Preformatted(std::vector<Line>& lines, std::string_view text, std::size_t indent);

}  // namespace unitdoc
