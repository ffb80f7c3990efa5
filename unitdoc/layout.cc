/*
 * Turns UTF-8 text into lines of spans for a window of kWindowWidth columns. ToHelpText first
 * makes one code page 437 byte of each character, so from there on a string's size is its width on
 * the screen. Wrapper then gathers pieces into a word and sets the word only when a blank or Flush
 * shows that it is complete, so Flush has to follow the last Text. Two widths are kept for a line:
 * columns shown, and characters in the help source, where cross reference marks and doubled tildes
 * count too.
 */
#include "unitdoc/layout.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "common/codepage.h"

namespace unitdoc {

namespace {

// The next code point of `text` at `pos` in UTF-8, or nothing (pos unmoved).
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(pos);
  std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  if (length == 0 || pos + length > text.size()) return std::nullopt;
  // The mask leaves the lead byte's payload bits. E2 82 AC: E2 & 0F is 2, the next byte makes it
  // 82, the last 20AC.
  char32_t c = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (byte(pos + i) & 0x3F);
  }
  // Overlong forms, surrogates and values past 10FFFF are refused. Two-byte forms need no check
  // for length, as a lead of C2 or more already gives at least 80.
  if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
    return std::nullopt;
  pos += length;
  return c;
}

}  // namespace

std::string TitleOf(const std::string& path, const std::string& kind) {
  std::string title = path + " " + kind;
  if (title.size() <= kWindowWidth) return title;
  static constexpr std::string_view kCut = "...";
  // Kind words are short ("class procedure"): most of the row is the path's.
  std::size_t room = kWindowWidth - kind.size() - 1 - kCut.size();
  std::size_t dot = path.rfind('.');
  std::size_t name = dot == std::string::npos ? path.size() : path.size() - dot - 1;
  // The end of the path keeps at most two thirds of the room, its beginning gets the rest. With
  // room 60 and a last name of 50, 40 characters stay at the end and 20 at the start; the title
  // then fills the row exactly.
  std::size_t end = std::min(name, room * 2 / 3);
  return path.substr(0, room - end) + std::string(kCut) + path.substr(path.size() - end) + " " + kind;
}

// How many characters stay on this line. The break character stays with them, and only the second
// half of the room is searched: for room 10, cuts at 10 down to 6. Room of at least 1 gives a cut
// of at least 1, which the callers' loops need to end.
std::size_t CutPoint(std::string_view text, std::size_t room) {
  if (text.size() <= room) return text.size();
  for (std::size_t at = room; at > room / 2; --at) {
    if (text[at - 1] == ' ' || std::string_view("/.-#?&,;:)]").find(text[at - 1]) != std::string_view::npos) return at;
  }
  return room;
}

std::string ToHelpText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    unsigned char b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
      out += b < 32 || b == 127 ? ' ' : static_cast<char>(b);
      ++pos;
      continue;
    }
    std::optional<char32_t> c = DecodeUtf8(text, pos);
    // A failed decode leaves pos where it was, so one byte is consumed here and the loop moves on.
    if (!c) {
      c = b;  // Latin-1
      ++pos;
    }
    std::optional<unsigned char> mapped = codepage::FromUnicode(codepage::CodePage::k437, *c);
    out += mapped && *mapped >= 32 ? static_cast<char>(*mapped) : '?';
  }
  return out;
}

// A tilde counts twice because the source writes it doubled: "a~b" as text takes 4.
std::size_t SourceWidth(const std::string& text, bool link) {
  std::size_t width = text.size() + (link ? kLinkMarks : 0);
  for (char c : text) width += c == '~' ? 1 : 0;
  return width;
}

std::size_t Width(const Line& line) {
  std::size_t width = 0;
  for (const Span& span : line.spans) width += span.text.size();
  return width;
}

void Wrapper::Piece(std::string text, int target, bool spaced) {
  if (text.empty()) return;
  // A cross reference longer than a source line holds becomes text, which
  // is cut to the window.
  if (target >= 0 && hang + SourceWidth(text, true) > source_width) target = -1;
  // Only a blank ends the word before; a piece without one is glued to it, so a full stop after a
  // cross reference cannot begin a line alone.
  spaced = spaced || pending_space_;
  pending_space_ = false;
  if (spaced) PlaceWord();
  if (word_.empty()) word_spaced_ = spaced;
  word_width_ += text.size();
  word_.push_back({std::move(text), target});
}

// Text next to text joins it where a blank stands between them: a line
// holds a few spans, not one per word, and reads the same (no label or
// digit meets another where they join).
void Wrapper::Add(Span span) {
  std::vector<Span>& spans = current_.spans;
  if (span.target < 0 && !spans.empty() && spans.back().target < 0 && !span.text.empty() &&
      !spans.back().text.empty() && (span.text.front() == ' ' || spans.back().text.back() == ' ')) {
    spans.back().text += span.text;
  } else {
    spans.push_back(std::move(span));
  }
}

void Wrapper::EndLine() {
  lines.push_back(std::move(current_));
  current_ = Line{};
  open_ = false;
  started_ = true;
}

void Wrapper::PlaceWord() {
  if (word_.empty()) return;
  std::size_t word_source = 0;
  for (const Span& s : word_) word_source += SourceWidth(s.text, s.target >= 0);
  // At column 15 of width 20, a spaced word of 5 needs 21 and goes to the next line.
  if (open_ && (column_ + (word_spaced_ ? 1 : 0) + word_width_ > width ||
                source_column_ + 1 + word_source > source_width))
    EndLine();
  if (!open_) {
    column_ = started_ ? hang : indent;
    source_column_ = column_;
    if (column_ > 0) Add({std::string(column_, ' '), -1});
    open_ = true;
  } else if (word_spaced_) {
    Add({" ", -1});
    ++column_;
    ++source_column_;
  }
  std::size_t rest = word_width_;  // of this span and the ones after it
  for (Span& s : word_) {
    // A cross reference that, with what is glued to it, would pass the edge
    // begins the next line.
    std::size_t ahead = rest;
    rest -= s.text.size();
    // At the hang already, a new line would gain no room, so the reference stays.
    if (s.target >= 0 && column_ + ahead > width && column_ > hang) {
      EndLine();
      column_ = source_column_ = hang;
      if (hang > 0) Add({std::string(hang, ' '), -1});
      open_ = true;
    }
    // Text wider than the whole line is cut; a link stays whole.
    while (s.target < 0 && column_ + s.text.size() > width && column_ < width) {
      std::size_t room = width - column_;
      room = CutPoint(s.text, room);
      Add({s.text.substr(0, room), -1});
      s.text.erase(0, room);
      EndLine();
      column_ = source_column_ = hang;
      if (hang > 0) Add({std::string(hang, ' '), -1});
      open_ = true;
    }
    column_ += s.text.size();
    source_column_ += SourceWidth(s.text, s.target >= 0);
    Add(std::move(s));
  }
  word_.clear();
  word_width_ = 0;
}

// Runs of blanks count as one, and a blank at the end is kept for the next call. "see ", "TShape",
// "." in three calls give the words "see" and "TShape.". A reference of several words becomes one
// span per word, so it can wrap between them.
void Wrapper::Text(std::string_view text, int target) {
  std::size_t pos = 0;
  bool spaced = false;
  while (pos < text.size()) {
    if (text[pos] == ' ') {
      spaced = true;
      ++pos;
      continue;
    }
    std::size_t end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    Piece(std::string(text.substr(pos, end - pos)), target, spaced);
    spaced = false;
    pos = end;
  }
  if (spaced) pending_space_ = true;
}

// Clearing started_ makes the next paragraph begin at indent instead of hang.
void Wrapper::Flush() {
  PlaceWord();
  if (open_) EndLine();
  started_ = false;
  pending_space_ = false;
  column_ = 0;
}

// The indent must be less than kWindowWidth, or the unsigned room is zero or wraps. Empty text
// gives one line, and "a\n" gives two.
void Preformatted(std::vector<Line>& lines, std::string_view text, std::size_t indent) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    // Split before converting, since ToHelpText turns line feeds into blanks. A carriage return
    // becomes a blank too and is trimmed below.
    std::string line = ToHelpText(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    std::size_t room = kWindowWidth - indent;
    do {
      std::size_t cut = CutPoint(line, room);
      lines.push_back(Line{{{std::string(indent, ' ') + line.substr(0, cut), -1}}});
      line.erase(0, cut);
    } while (!line.empty());
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

}  // namespace unitdoc
