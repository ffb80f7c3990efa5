#include "langserver/framing.h"

#include <algorithm>
#include <cstring>

namespace langserver {
namespace {

constexpr std::string_view kLengthName = "content-length:";
// A header block that has not ended after this many bytes is noise.
constexpr std::size_t kMaxHeaderBytes = 65536;

unsigned char Lower(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

bool StartsWithLengthName(std::string_view text, std::size_t at) {
  if (text.size() - at < kLengthName.size()) return false;
  for (std::size_t i = 0; i < kLengthName.size(); ++i) {
    if (Lower(static_cast<unsigned char>(text[at + i])) != static_cast<unsigned char>(kLengthName[i])) return false;
  }
  return true;
}

// Scans body bytes from `reader.scanned` up to `have` for the name of the
// length header outside a JSON string, where valid JSON holds no letters
// but those of true, false and null: there the body was cut short and the
// next message begins. Returns its place, or npos. The scan's state (the
// place reached, in or out of a string) stays in `reader`, so that a body
// still arriving is read once; a name that may go on past `have` is looked
// at again when more bytes are there.
std::size_t FindHeaderInBody(FrameReader& reader, std::string_view text, std::size_t have, bool complete) {
  for (std::size_t& at = reader.scanned; at < have; ++at) {
    char c = text[at];
    if (reader.in_string) {
      if (reader.escaped) {
        reader.escaped = false;
      } else if (c == '\\') {
        reader.escaped = true;
      } else if (c == '"') {
        reader.in_string = false;
      }
    } else if (c == '"') {
      reader.in_string = true;
    } else if (c == 'C' || c == 'c') {
      if (have - at >= kLengthName.size()) {
        if (StartsWithLengthName(text, at)) return at;
      } else if (!complete) {
        return std::string_view::npos;
      }
    }
  }
  return std::string_view::npos;
}

// The end of the header block that starts at `from` (the first byte of the
// body), or npos while it has not ended.
std::size_t HeaderBlockEnd(std::string_view text, std::size_t from) {
  std::size_t at = from;
  while (true) {
    std::size_t line_end = text.find('\n', at);
    if (line_end == std::string_view::npos) return std::string_view::npos;
    std::string_view line = text.substr(at, line_end - at);
    if (line.empty() || line == "\r") return line_end + 1;
    at = line_end + 1;
  }
}

// The body length that the block names, or npos when it names none that
// can be used. The name may follow noise on its line.
std::size_t BodyLength(std::string_view block) {
  std::size_t length = std::string_view::npos;
  for (std::size_t at = 0; at + kLengthName.size() <= block.size(); ++at) {
    if (!StartsWithLengthName(block, at)) continue;
    std::size_t digit = at + kLengthName.size();
    while (digit < block.size() && (block[digit] == ' ' || block[digit] == '\t')) ++digit;
    std::size_t value = 0;
    std::size_t digits = 0;
    while (digit < block.size() && block[digit] >= '0' && block[digit] <= '9' && value <= kMaxBodyBytes) {
      value = value * 10 + static_cast<std::size_t>(block[digit] - '0');
      ++digit;
      ++digits;
    }
    while (digit < block.size() && (block[digit] == ' ' || block[digit] == '\t' || block[digit] == '\r')) ++digit;
    bool line_ends = digit == block.size() || block[digit] == '\n';
    length = (digits > 0 && line_ends && value <= kMaxBodyBytes) ? value : std::string_view::npos;
    at = digit;
  }
  return length;
}

// Reading goes on at `at`, with no body scanned yet.
void ResetScan(FrameReader& reader, std::size_t at) {
  reader.next = at;
  reader.scanned = 0;
  reader.in_string = false;
  reader.escaped = false;
}

void Compact(FrameReader& reader) {
  if (reader.next > 0 && (reader.next == reader.buffer.size() || reader.next >= (std::size_t{1} << 16))) {
    reader.buffer.erase(0, reader.next);
    reader.scanned = reader.scanned > reader.next ? reader.scanned - reader.next : 0;
    reader.next = 0;
  }
}

}  // namespace

void FeedFrames(FrameReader& reader, std::string_view bytes) {
  reader.buffer.append(bytes);
}

std::optional<std::string> NextBody(FrameReader& reader) {
  while (true) {
    Compact(reader);
    std::string_view text = reader.buffer;
    std::size_t body = HeaderBlockEnd(text, reader.next);
    if (body == std::string_view::npos) {
      if (text.size() - reader.next > kMaxHeaderBytes) {
        ResetScan(reader, text.size() - kLengthName.size());
        ++reader.skipped;
      }
      return std::nullopt;
    }
    std::size_t length = BodyLength(text.substr(reader.next, body - reader.next));
    if (length == std::string_view::npos) {
      ResetScan(reader, body);
      ++reader.skipped;
      continue;
    }
    std::size_t end = body + length;
    std::size_t have = std::min(end, text.size());
    if (reader.scanned < body) {
      reader.scanned = body;
      reader.in_string = false;
      reader.escaped = false;
    }
    std::size_t cut = FindHeaderInBody(reader, text, have, have == end);
    if (cut != std::string_view::npos) {
      ResetScan(reader, cut);
      ++reader.skipped;
      continue;
    }
    if (end > text.size()) return std::nullopt;
    ResetScan(reader, end);
    return std::string(text.substr(body, length));
  }
}

std::string FrameBody(std::string_view body) {
  std::string framed = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  framed.append(body);
  return framed;
}

}  // namespace langserver
