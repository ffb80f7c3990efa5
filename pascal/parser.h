// The parser: declarations of a unit's interface (or of a program's or a
// library's declaration part) from the preprocessor's tokens. Only the
// interface is read: routine bodies and the implementation are passed over.
//
// A syntax error is a report at its file and line; reading goes on at the
// next declaration, so one fault loses one declaration and nothing else.
#pragma once

#include <cstdint>
#include <vector>

#include "pascal/model.h"
#include "pascal/preprocessor.h"

namespace pascal {

struct ParseResult {
  Unit unit;
  std::vector<Report> reports;
  std::uint32_t failures = 0;  // syntax errors among the reports
};

ParseResult ParseUnit(const PreprocessResult& source);

}  // namespace pascal
