#include "common/utf8.h"

namespace {

// The bytes that follow a lead, or -1 for a byte that leads nothing.
int FollowingBytes(unsigned char lead) {
  if (lead < 0x80) return 0;
  if (lead < 0xC2) return -1;  // a continuation byte, or C0 and C1
  if (lead < 0xE0) return 1;
  if (lead < 0xF0) return 2;
  if (lead < 0xF5) return 3;
  return -1;
}

// The character at `at`, moving `at` past it; false, `at` unmoved, where
// none begins.
bool Decode(std::string_view text, std::size_t& at, char32_t& character) {
  auto lead = static_cast<unsigned char>(text[at]);
  int following = FollowingBytes(lead);
  if (following < 0 || text.size() - at <= static_cast<std::size_t>(following)) return false;
  char32_t value = following == 0 ? lead : lead & (0x3F >> following);
  for (int i = 1; i <= following; ++i) {
    auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
    if ((next & 0xC0) != 0x80) return false;
    value = (value << 6) | (next & 0x3F);
  }
  // The shortest sequence only, no surrogate, nothing past U+10FFFF.
  constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (value < kLeast[following] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  at += 1 + static_cast<std::size_t>(following);
  character = value;
  return true;
}

}  // namespace

char32_t NextCharacter(std::string_view text, std::size_t& at) {
  char32_t character;
  if (Decode(text, at, character)) return character;
  ++at;
  return U'\uFFFD';
}

std::optional<std::u32string> DecodeUtf8(std::string_view text) {
  std::u32string characters;
  for (std::size_t at = 0; at < text.size();) {
    char32_t character;
    if (!Decode(text, at, character)) return std::nullopt;
    characters += character;
  }
  return characters;
}
