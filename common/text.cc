/*
 * Builds, cuts, compares and searches bounded texts. Functions that copy a view go through
 * StoreText, which caps the length at 255 so that it fits its one byte; JoinText caps the part it
 * appends itself. Searches return 1-based positions, leaving 0 free to mean not found.
 */
#include "common/text.h"

#include <algorithm>
#include <cstring>

void StoreText(Text& destination, int capacity, std::string_view text) {
  std::size_t limit = static_cast<std::size_t>(std::clamp(capacity, 0, kMaxTextLength));
  std::size_t length = std::min(text.size(), limit);
  // memmove, because `text` may be a view into `destination` itself.
  if (length) std::memmove(destination.bytes, text.data(), length);
  destination.length = static_cast<std::uint8_t>(length);
}

Text MakeText(std::string_view text) {
  Text result;
  StoreText(result, kMaxTextLength, text);
  return result;
}

Text SubText(std::string_view text, std::int16_t start, std::int16_t count) {
  int first = std::max<int>(start, 1);
  int length = static_cast<int>(text.size());
  if (first > length || count <= 0) return Text{};
  // From "ABCDE", start 4 and count 10 take min(10, 5 - 4 + 1) = 2 bytes, "DE".
  int taken = std::min<int>(count, length - first + 1);
  return MakeText(text.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(taken)));
}

Text JoinText(std::string_view a, std::string_view b) {
  Text result = MakeText(a);
  // With 250 bytes from `a`, 5 are left for `b`.
  std::size_t room = kMaxTextLength - result.length;
  std::size_t added = std::min(room, b.size());
  if (added) std::memcpy(result.bytes + result.length, b.data(), added);
  result.length = static_cast<std::uint8_t>(result.length + added);
  return result;
}

int FindText(std::string_view pattern, std::string_view text) {
  if (pattern.empty() || pattern.size() > text.size()) return 0;
  std::size_t at = text.find(pattern);
  return at == std::string_view::npos ? 0 : static_cast<int>(at + 1);
}

int CompareText(std::string_view a, std::string_view b) {
  std::size_t common = std::min(a.size(), b.size());
  // An empty view may hold a null pointer, so memcmp is skipped then and the sizes decide.
  int order = common ? std::memcmp(a.data(), b.data(), common) : 0;
  if (order != 0) return order;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

Text CharText(unsigned char c) {
  Text result;
  result.bytes[0] = c;
  result.length = 1;
  return result;
}

Text Upper(std::string_view text) {
  Text result = MakeText(text);
  for (int i = 0; i < result.length; ++i) result.bytes[i] = UpperByte(result.bytes[i]);
  return result;
}

int CharPos(std::string_view text, char c) {
  std::size_t at = text.find(c);
  return at == std::string_view::npos ? 0 : static_cast<int>(at + 1);
}

int LastCharPos(std::string_view text, char c) {
  std::size_t at = text.rfind(c);
  // For '.' in "A.B.C", rfind gives index 3, so the result is 4.
  return at == std::string_view::npos ? 0 : static_cast<int>(at + 1);
}
