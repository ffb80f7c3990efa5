/*
 * Turns positions and ranges into JSON and back. Reading goes through Member, which passes null
 * on, so a missing level anywhere ends as an absent result; writing builds either a tree or plain
 * text.
 */
#include "langserver/json_fields.h"

namespace langserver {
namespace {

std::optional<std::uint32_t> UnsignedMember(const Json* value, std::string_view key) {
  std::optional<std::int64_t> number = IntegerMember(value, key);
  // Checked in 64 bits before narrowing: otherwise 4294967296 would turn into 0 and -1 into
  // 4294967295.
  if (!number || *number < 0 || *number > 0xFFFFFFFFll) return std::nullopt;
  return static_cast<std::uint32_t>(*number);
}

}  // namespace

std::optional<Position> PositionMember(const Json* value, std::string_view key) {
  const Json* member = Member(value, key);
  std::optional<std::uint32_t> line = UnsignedMember(member, "line");
  std::optional<std::uint32_t> character = UnsignedMember(member, "character");
  if (!line || !character) return std::nullopt;
  return Position{*line, *character};
}

std::optional<Range> RangeMember(const Json* value, std::string_view key) {
  const Json* member = Member(value, key);
  std::optional<Position> start = PositionMember(member, "start");
  std::optional<Position> end = PositionMember(member, "end");
  if (!start || !end) return std::nullopt;
  return Range{*start, *end};
}

Json PositionJson(Position position) {
  return Json{{"line", position.line}, {"character", position.character}};
}

Json RangeJson(Range range) {
  return Json{{"start", PositionJson(range.start)}, {"end", PositionJson(range.end)}};
}

void AppendPositionJson(std::string& out, Position position) {
  out += "{\"line\":";
  out += std::to_string(position.line);
  out += ",\"character\":";
  out += std::to_string(position.character);
  out += '}';
}

void AppendRangeJson(std::string& out, Range range) {
  out += "{\"start\":";
  AppendPositionJson(out, range.start);
  out += ",\"end\":";
  AppendPositionJson(out, range.end);
  out += '}';
}

}  // namespace langserver
