// Message framing of the protocol stream: each message is a header block of
// "Name: value" lines, one of them "Content-Length: N", an empty line, and a
// body of N bytes.
//
// The stream is never trusted: a header block without a usable length is
// passed over, and a body that holds a header name outside its strings,
// which no JSON text can, was cut short: reading goes on at that header.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace langserver {

/// Bodies longer than this are refused: their header block is passed over.
inline constexpr std::size_t kMaxBodyBytes = std::size_t{1} << 30;

struct FrameReader {
  std::string buffer;       // bytes received and not yet taken
  std::size_t next = 0;     // where the next header block starts in `buffer`
  std::size_t scanned = 0;  // how far the body being read was searched for a header
  bool in_string = false;   // ... and whether that place is inside a JSON string
  bool escaped = false;     // ... right after a backslash
  std::size_t skipped = 0;  // header blocks and cut bodies passed over so far
};

/// Appends bytes received from the stream.
void FeedFrames(FrameReader& reader, std::string_view bytes);

/// The next whole body, or nothing until more bytes arrive. Passes over what
/// cannot be a message on the way.
std::optional<std::string> NextBody(FrameReader& reader);

/// `body` with its header block, ready to be written.
std::string FrameBody(std::string_view body);

}  // namespace langserver
