// Help text as page text. A byte of topic text becomes the character that
// the IDE's help window shows for it (its glyph in the code page), in UTF-8;
// the characters that mean something to HTML or to a script's string are
// written as references, so that no help text can become markup or code.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "common/codepage.h"

namespace html {

// One byte's form in a page: at most a 6-byte reference or a 3-byte glyph.
struct Piece {
  char bytes[7] = {};
  unsigned char size = 0;
};

// The forms of every byte of one code page, built once per run.
struct PageChars {
  std::array<Piece, 256> markup;  // inside HTML text and attribute values
  std::array<Piece, 256> script;  // inside a double-quoted script string
};

PageChars MakePageChars(codepage::CodePage page);

/// Appends help text bytes as HTML text.
void AppendMarkup(std::string& out, const PageChars& chars, std::string_view bytes);
/// Appends help text bytes as the inside of a double-quoted script string.
void AppendScript(std::string& out, const PageChars& chars, std::string_view bytes);
/// Appends text meant as UTF-8 (a title from the command line) as HTML
/// text; where its bytes form no well-formed character, U+FFFD stands.
void AppendMarkupUtf8(std::string& out, std::string_view utf8);

}  // namespace html
