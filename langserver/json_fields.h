// Reading the fields of a message without trusting its shape: every getter
// answers "absent" for a missing field or one of the wrong type, so that a
// malformed message can never throw or read outside what it holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "langserver/positions.h"

namespace langserver {

using Json = nlohmann::json;

/// The member `key` of an object, or null when `value` is no object or lacks it.
inline const Json* Member(const Json& value, std::string_view key) {
  if (!value.is_object()) return nullptr;
  auto found = value.find(key);
  return found == value.end() ? nullptr : &*found;
}

inline const Json* Member(const Json* value, std::string_view key) {
  return value ? Member(*value, key) : nullptr;
}

inline std::optional<std::string_view> StringMember(const Json* value, std::string_view key) {
  const Json* member = Member(value, key);
  if (!member || !member->is_string()) return std::nullopt;
  return std::string_view(member->get_ref<const std::string&>());
}

inline std::optional<std::int64_t> IntegerMember(const Json* value, std::string_view key) {
  const Json* member = Member(value, key);
  if (!member || !member->is_number_integer()) return std::nullopt;
  return member->get<std::int64_t>();
}

inline std::optional<bool> BoolMember(const Json* value, std::string_view key) {
  const Json* member = Member(value, key);
  if (!member || !member->is_boolean()) return std::nullopt;
  return member->get<bool>();
}

/// A position {line, character} with both numbers within 0 to 2^32 - 1.
std::optional<Position> PositionMember(const Json* value, std::string_view key);
/// A range {start, end}.
std::optional<Range> RangeMember(const Json* value, std::string_view key);

Json PositionJson(Position position);
Json RangeJson(Range range);

/// The same written as JSON text, appended to `out`: for lists of thousands
/// of entries, which are written far faster as text than built as a tree.
void AppendPositionJson(std::string& out, Position position);
void AppendRangeJson(std::string& out, Range range);

}  // namespace langserver
