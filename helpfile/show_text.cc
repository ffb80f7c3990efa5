/*
 * Each byte is turned on its own: 32 to 126 pass through, the rest become four characters, so byte
 * 10 gives \x0A.
 */
#include "helpfile/show_text.h"

#include <cstdio>

namespace helpfile {

std::string ShowByte(unsigned char c) {
  if (c >= 32 && c < 127) return std::string(1, static_cast<char>(c));
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", c);
  return text;
}

std::string ShowText(std::string_view text) {
  std::string shown;
  for (char c : text) shown += ShowByte(static_cast<unsigned char>(c));
  return shown;
}

}  // namespace helpfile
