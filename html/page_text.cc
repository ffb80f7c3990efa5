#include "html/page_text.h"

#include <cstring>

#include "common/codepage.h"
#include "common/utf8.h"

namespace html {

namespace {

Piece FromText(std::string_view text) {
  Piece piece;
  std::memcpy(piece.bytes, text.data(), text.size());
  piece.size = static_cast<unsigned char>(text.size());
  return piece;
}

// The references that keep a character from being read as markup.
const char* MarkupReference(char32_t c) {
  switch (c) {
    case U'&': return "&amp;";
    case U'<': return "&lt;";
    case U'>': return "&gt;";
    case U'"': return "&quot;";
    case U'\'': return "&#39;";
    default: return nullptr;
  }
}

// In a script string: the quote and backslash end or bend the string; the
// angle brackets and ampersand are written as escapes too, so that the data
// file holds no markup even when read as a page.
const char* ScriptEscape(char32_t c) {
  switch (c) {
    case U'"': return "\\\"";
    case U'\\': return "\\\\";
    case U'<': return "\\u003c";
    case U'>': return "\\u003e";
    case U'&': return "\\u0026";
    default: return nullptr;
  }
}

Piece Glyph(char32_t c) {
  std::string utf8;
  codepage::AppendUtf8(utf8, c);
  return FromText(utf8);
}

void Append(std::string& out, const std::array<Piece, 256>& pieces, std::string_view bytes) {
  for (char c : bytes) {
    const Piece& piece = pieces[static_cast<unsigned char>(c)];
    out.append(piece.bytes, piece.size);
  }
}

}  // namespace

PageChars MakePageChars(codepage::CodePage page) {
  PageChars chars;
  for (unsigned b = 0; b < 256; ++b) {
    char32_t c = codepage::ToGlyph(page, static_cast<unsigned char>(b));
    const char* markup = MarkupReference(c);
    const char* script = ScriptEscape(c);
    chars.markup[b] = markup ? FromText(markup) : Glyph(c);
    chars.script[b] = script ? FromText(script) : Glyph(c);
  }
  return chars;
}

void AppendMarkup(std::string& out, const PageChars& chars, std::string_view bytes) {
  Append(out, chars.markup, bytes);
}

void AppendScript(std::string& out, const PageChars& chars, std::string_view bytes) {
  Append(out, chars.script, bytes);
}

void AppendMarkupUtf8(std::string& out, std::string_view utf8) {
  for (std::size_t at = 0; at < utf8.size();) {
    unsigned char byte = static_cast<unsigned char>(utf8[at]);
    if (byte < 0x80) {
      const char* reference = MarkupReference(byte);
      if (reference) {
        out += reference;
      } else {
        // Control bytes mean nothing in a page.
        out += byte < 0x20 || byte == 0x7F ? ' ' : static_cast<char>(byte);
      }
      ++at;
      continue;
    }
    // A character goes in as it came only when that is how it is written
    // (the shortest form, no surrogate, at most U+10FFFF); other bytes
    // become U+FFFD, so that every page stays UTF-8.
    std::size_t from = at;
    std::string character;
    codepage::AppendUtf8(character, NextCharacter(utf8, at));
    out += character == utf8.substr(from, at - from) ? character : "\xEF\xBF\xBD";
  }
}

}  // namespace html
