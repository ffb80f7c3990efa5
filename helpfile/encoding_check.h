// The stricter check for help files from other writers: a topic's codes
// and the index's front coding must be the ones the compiler writes for the
// same text. Readers need none of it; a file that fails it still reads and
// shows as it is.
//
// An index entry shares with the previous keyword as many leading
// characters as the two have in common, up to 7; fewer is another encoding.
//
// The compiler writes a character with the first table entry that holds it
// and as a literal only when none does; a stretch of equal characters as
// runs of 17 and then the rest (one character alone after a run of 17);
// tildes one by one, never in a run; and a lone 0x15 as 0x05. Characters
// 0x02 (keyword delimiters beside the source's own 0x02) and 0x05 (the
// source's own beside a replaced 0x15) can stand next to equal ones that
// were written apart, so for them only a run shorter than 17 directly
// followed by another run differs.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "helpfile/decode.h"
#include "helpfile/reader.h"

namespace helpfile {

/// The first code of `text` (a sound decoding) that differs from what the
/// compiler writes, with the reason.
std::optional<DecodeError> CheckCompilerEncoding(const DecodedText& text,
                                                 const CompressionTable& table);

/// What is wrong with an index entry whose keyword is empty: the compiler
/// never writes one. The dump flags it; the stricter check refuses it.
inline constexpr std::string_view kEmptyKeywordFault =
    "(an empty keyword: the IDE's viewer fails when its index opens)";

/// The first index entry with an empty keyword, or that shares fewer
/// characters with the previous keyword than the compiler would have it
/// share.
std::optional<ParseError> CheckIndexEncoding(const HelpFile& file);

/// The same for topic `topic` of `file`, placed in the file.
std::optional<ParseError> CheckTopicEncoding(const HelpFile& file, std::size_t topic,
                                             const DecodedText& text);

}  // namespace helpfile
