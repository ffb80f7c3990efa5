// Bounded texts: 0 to 255 bytes held with their length. Every text that the
// tools pass around is one; storing a longer text keeps its first bytes, so
// over-long source lines and names are cut the same way everywhere.
// Positions are 1-based, as authors count columns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kMaxTextLength = 255;

struct Text {
  std::uint8_t length = 0;
  unsigned char bytes[kMaxTextLength];

  std::string_view View() const {
    return {reinterpret_cast<const char*>(bytes), length};
  }
  bool Empty() const { return length == 0; }
  /// Byte at 1-based position `pos`; the caller keeps it within the length.
  unsigned char At(int pos) const { return bytes[pos - 1]; }
  std::string ToString() const { return std::string(View()); }
};

/// `destination` receives the first min(length, capacity) bytes of `text`.
void StoreText(Text& destination, int capacity, std::string_view text);
/// The text cut to 255 bytes.
Text MakeText(std::string_view text);

/// Up to `count` bytes from the 1-based `start`; a start below 1 counts as 1,
/// a start beyond the end or a negative count gives the empty text.
Text SubText(std::string_view text, std::int16_t start, std::int16_t count);
/// `a` followed by as much of `b` as fits in 255 bytes.
Text JoinText(std::string_view a, std::string_view b);
/// 1-based position of the leftmost `pattern` in `text`; 0 when the pattern
/// is empty, longer than the text, or absent.
int FindText(std::string_view pattern, std::string_view text);
/// Negative, zero or positive: unsigned bytes, then the shorter is smaller.
int CompareText(std::string_view a, std::string_view b);
Text CharText(unsigned char c);

/// The text with a-z raised to A-Z; every other byte unchanged.
Text Upper(std::string_view text);
/// 1-based position of the first / last byte equal to `c`, 0 when none.
int CharPos(std::string_view text, char c);
int LastCharPos(std::string_view text, char c);

inline unsigned char UpperByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

/// True when `text`, folded with Upper, is exactly `upper_word`. Inline:
/// tested on every line read, and most lines differ in length at once.
inline bool EqualsUpper(std::string_view text, std::string_view upper_word) {
  if (text.size() != upper_word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (UpperByte(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(upper_word[i])) {
      return false;
    }
  }
  return true;
}
