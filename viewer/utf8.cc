/*
 * Decodes UTF-8 bytes into code points, giving up on the whole text at the first bad lead byte,
 * bad continuation byte or cut-off sequence.
 */
#include "viewer/utf8.h"

namespace viewer {

std::optional<std::u32string> DecodeUtf8(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    int more = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    if (more < 0 || text.size() - i < static_cast<std::size_t>(more) + 1) return std::nullopt;
    // Keeps the lead's payload bits: C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    char32_t value = more == 0 ? lead : lead & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 2) return std::nullopt;
      value = (value << 6) | (next & 0x3F);
    }
    out += value;
    i += 1 + static_cast<std::size_t>(more);
  }
  return out;
}

}  // namespace viewer
