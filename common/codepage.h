// The IDE's DOS character sets, code pages 437 and 850, against Unicode.
//
// Topic text and help sources hold bytes of one of these pages. Two readings
// of a byte: as text (what an editor holds: the bytes below 32 and 127 stay
// the control characters they are) and as a glyph (what the IDE's help
// window shows for it: a face, an arrow, a note ...). Viewers show glyphs;
// the language server, which trades text with editors, uses the text reading.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace codepage {

enum class CodePage { k437, k850 };

/// "437" or "850"; nothing for any other text.
std::optional<CodePage> ParseCodePage(std::string_view name);

/// The byte read as text: below 32 and 127 unchanged, the rest as the page has it.
char32_t ToUnicode(CodePage page, unsigned char byte);
/// The byte as the help window shows it: control bytes as their glyphs, 0 as a blank.
char32_t ToGlyph(CodePage page, unsigned char byte);

/// The page's byte for `c`: its text character, else its glyph; nothing when
/// the page has neither.
std::optional<unsigned char> FromUnicode(CodePage page, char32_t c);

/// Appends `c` in UTF-8 (a surrogate or a value past U+10FFFF as U+FFFD).
void AppendUtf8(std::string& out, char32_t c);
/// Every byte of `bytes` read as text, in UTF-8.
std::string ToUtf8(CodePage page, std::string_view bytes);
/// Every byte of `bytes` as its glyph, in UTF-8.
std::string GlyphsToUtf8(CodePage page, std::string_view bytes);

}  // namespace codepage
