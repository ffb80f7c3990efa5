// Pass 2: reads the source again and turns every topic's lines into 4-bit
// codes (table characters, literals, runs, line ends) and its cross
// references into a list of topic numbers, one topic at a time for the
// driver to write.
#pragma once

#include <cstdint>
#include <string_view>

#include "compiler/compiler.h"

/// Readies the pass over the rewound source: the code lookup built, no
/// topic open.
void StartTopicPass(CompilerRun& run);
/// Reads on to the end of the next topic: true with its codes (end of topic
/// included) and keywords in the run, for WriteTopic; false once the pass
/// has met its end line or the end of the data.
bool EncodeNextTopic(CompilerRun& run);

/// Builds the byte -> code lookup from the compression table; EncodeChar
/// relies on it.
void PrepareEncoder(CompilerRun& run);

/// Appends one code (0 to 15) to the topic's stream.
void PutCode(CompilerRun& run, unsigned code);
/// Appends the codes of one character: its table code, or a literal.
void EncodeChar(CompilerRun& run, unsigned char c);
/// Appends the topic number of `label` to the keyword list (topic 2 when no
/// topic has that label, with a report).
void AddKeyword(CompilerRun& run, std::int16_t label);

/// Encodes the current line into the open topic, reports included; a line
/// that would not leave room for the end of the topic is left out, and with
/// it the rest of the topic.
void EncodeTopicLine(CompilerRun& run);
/// Appends the end of the topic to its stream.
void EndTopicCodes(CompilerRun& run);
