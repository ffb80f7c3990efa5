/*
 * Feeds byte streams to the frame reader and checks which bodies come out, for good frames as well
 * as broken ones. FeedFrames adds bytes to a FrameReader and NextBody takes out one body at a time
 * until it has no whole one. The table of streams is run twice, in one piece and byte by byte,
 * with the same result expected.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "langserver/framing.h"

namespace {

using langserver::FeedFrames;
using langserver::FrameBody;
using langserver::FrameReader;
using langserver::NextBody;

// The loop ends at nullopt, not at an empty body: an optional that holds "" still counts as true.
std::vector<std::string> Bodies(FrameReader& reader) {
  std::vector<std::string> bodies;
  while (std::optional<std::string> body = NextBody(reader)) bodies.push_back(*body);
  return bodies;
}

// The stream whole, and the same stream one byte at a time: where a read
// ends must never change what is taken.
std::vector<std::string> BodiesWhole(const std::string& stream) {
  FrameReader reader;
  FeedFrames(reader, stream);
  return Bodies(reader);
}

// Bodies are taken after each byte, so the reader meets a half-finished header or body at every
// possible place.
std::vector<std::string> BodiesByteByByte(const std::string& stream) {
  FrameReader reader;
  std::vector<std::string> bodies;
  for (char byte : stream) {
    FeedFrames(reader, std::string(1, byte));
    for (std::string& body : Bodies(reader)) bodies.push_back(body);
  }
  return bodies;
}

struct StreamCase {
  const char* name;
  std::string stream;
  std::vector<std::string> bodies;
};

// After a broken frame the next good one must still be found. The cut body claims 40 bytes but has
// only the 7 of {"cut": before the next frame, and both following messages are expected. Header
// text inside a complete body stays part of it. The 20-digit length does not fit in 64 bits.
TEST(Framing, TakesBodiesAndPassesOverWhatCannotBeOne) {
  const std::string a = R"({"a":1})";
  const std::string b = R"({"b":[1,2]})";
  const StreamCase cases[] = {
      {"two messages", FrameBody(a) + FrameBody(b), {a, b}},
      {"other headers and any case", "Content-Type: x\r\ncontent-LENGTH:  7 \r\n\r\n" + a, {a}},
      {"bare line feeds", "Content-Length: 7\n\n" + a, {a}},
      {"no length", "Content-Type: x\r\n\r\n" + FrameBody(b), {b}},
      {"a length that is no number", "Content-Length: 7x\r\n\r\n" + a + FrameBody(b), {b}},
      {"noise before a header", "}}junk" + FrameBody(a), {a}},
      {"a body cut short", "Content-Length: 40\r\n\r\n{\"cut\":" + FrameBody(a) + FrameBody(b), {a, b}},
      {"a body that is only a header", "Content-Length: 30\r\n\r\n" + FrameBody(a), {a}},
      {"a body with text that looks like a header", FrameBody(R"({"t":"Content-Length: 3"})"),
       {R"({"t":"Content-Length: 3"})"}},
      {"an empty body", "Content-Length: 0\r\n\r\n" + FrameBody(a), {"", a}},
      {"a length past the limit", "Content-Length: 99999999999999999999\r\n\r\n" + FrameBody(a), {a}},
  };
  for (const StreamCase& c : cases) {
    EXPECT_EQ(BodiesWhole(c.stream), c.bodies) << c.name;
    EXPECT_EQ(BodiesByteByByte(c.stream), c.bodies) << c.name << ", byte by byte";
  }
}

// Four of the seven bytes come first and give nothing; the other three complete the body, which is
// handed out once.
TEST(Framing, WaitsForTheRestOfABody) {
  FrameReader reader;
  FeedFrames(reader, "Content-Length: 7\r\n\r\n{\"a\"");
  EXPECT_EQ(NextBody(reader), std::nullopt);
  FeedFrames(reader, ":1}");
  EXPECT_EQ(NextBody(reader), std::optional<std::string>(R"({"a":1})"));
  EXPECT_EQ(NextBody(reader), std::nullopt);
}

TEST(Framing, EndlessNoiseIsDropped) {
  FrameReader reader;
  FeedFrames(reader, std::string(200000, 'x'));
  EXPECT_EQ(NextBody(reader), std::nullopt);
  // The difference is what is still unread. It must stay small however much noise came in, or a
  // stream without headers would fill the memory.
  EXPECT_LT(reader.buffer.size() - reader.next, std::size_t{100});
  // The reader must still work after dropping the noise: the blank line ends it, and the frame
  // behind it is found.
  FeedFrames(reader, "\r\n\r\n" + FrameBody("{}"));
  EXPECT_EQ(Bodies(reader), std::vector<std::string>{"{}"});
}

}  // namespace
