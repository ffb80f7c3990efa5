/*
 * Checks the mapping between bytes of code pages 437 and 850 and Unicode, in both directions. A
 * byte has two readings, as text and as the glyph shown on screen, which differ for control bytes;
 * the way back from Unicode accepts either. Known characters are tried first, then all 256 bytes
 * of each page, then UTF-8 output and the parsing of page names.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/codepage.h"

namespace {

using codepage::CodePage;

TEST(CodePage, KnownCharactersOfBothPages) {
  struct Case {
    CodePage page;
    unsigned char byte;
    char32_t text;
  } cases[] = {
      {CodePage::k437, 'A', U'A'},      {CodePage::k437, 0x81, U'ü'}, {CodePage::k437, 0x9E, U'₧'},
      {CodePage::k437, 0xC9, U'╔'},     {CodePage::k437, 0xE1, U'ß'}, {CodePage::k437, 0xFF, U'\u00A0'},
      {CodePage::k850, 0x81, U'ü'},     {CodePage::k850, 0x9B, U'ø'}, {CodePage::k850, 0xB5, U'Á'},
      {CodePage::k850, 0xC9, U'╔'},     {CodePage::k850, 0xD5, U'ı'}, {CodePage::k850, 0xF2, U'‗'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(codepage::ToUnicode(c.page, c.byte), c.text) << int(c.byte);
    EXPECT_EQ(codepage::FromUnicode(c.page, c.text), c.byte) << int(c.byte);
  }
}

TEST(CodePage, ControlBytesAreTextToEditorsAndGlyphsOnScreen) {
  EXPECT_EQ(codepage::ToUnicode(CodePage::k437, '\t'), U'\t');
  EXPECT_EQ(codepage::ToGlyph(CodePage::k437, '\t'), U'○');
  EXPECT_EQ(codepage::ToGlyph(CodePage::k437, 0), U' ');
  EXPECT_EQ(codepage::ToGlyph(CodePage::k437, 127), U'⌂');
  EXPECT_EQ(codepage::FromUnicode(CodePage::k437, U'☺'), 1);
  // In 850 the pilcrow is also a text character: the text byte wins.
  EXPECT_EQ(codepage::FromUnicode(CodePage::k850, U'¶'), 0xF4);
  // Page 437 has the pilcrow only as the glyph of byte 0x14, so the search falls back to that
  // byte.
  EXPECT_EQ(codepage::FromUnicode(CodePage::k437, U'¶'), 0x14);
}

TEST(CodePage, EveryByteComesBackAndForeignCharactersHaveNone) {
  for (CodePage page : {CodePage::k437, CodePage::k850}) {
    for (unsigned b = 0; b < 256; ++b) {
      auto byte = static_cast<unsigned char>(b);
      EXPECT_EQ(codepage::FromUnicode(page, codepage::ToUnicode(page, byte)), byte) << b;
      // A glyph comes back to its byte, but for 850's pilcrow and section
      // sign, which that page also has as text (tested above).
      bool shared = page == CodePage::k850 && (b == 0x14 || b == 0x15);
      // Byte 0 shows as a blank, and a blank goes back to 0x20, so 0 cannot survive the trip
      // through its glyph.
      if (b != 0 && !shared) {
        EXPECT_EQ(codepage::FromUnicode(page, codepage::ToGlyph(page, byte)), byte) << b;
      }
    }
    EXPECT_FALSE(codepage::FromUnicode(page, U'€').has_value());
    EXPECT_FALSE(codepage::FromUnicode(page, U'😀').has_value());
  }
}

TEST(CodePage, Utf8OfTextAndGlyphs) {
  EXPECT_EQ(codepage::ToUtf8(CodePage::k437, "a\x81\xC4\x01"), "a\u00FC\u2500\x01");
  // The same byte 1 stays a control byte as text above and becomes a face as a glyph here.
  EXPECT_EQ(codepage::GlyphsToUtf8(CodePage::k437, "a\x01"), "a\u263A");
  std::string out;
  codepage::AppendUtf8(out, U'😀');
  // A lone surrogate has no valid UTF-8 form, so U+FFFD is appended in its place.
  codepage::AppendUtf8(out, 0xD800);
  EXPECT_EQ(out, "\U0001F600\uFFFD");
}

TEST(CodePage, Names) {
  EXPECT_EQ(codepage::ParseCodePage("437"), CodePage::k437);
  EXPECT_EQ(codepage::ParseCodePage("850"), CodePage::k850);
  EXPECT_FALSE(codepage::ParseCodePage("1252").has_value());
  EXPECT_FALSE(codepage::ParseCodePage("").has_value());
}

}  // namespace
