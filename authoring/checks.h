// The author's checks: what makes a help source bad for its readers though
// it compiles. Each check has a short name and one fixed message; Helplint
// prints the findings as report lines, the language server as diagnostics.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/outline.h"

namespace authoring {

struct CheckInfo {
  const char* name;
  const char* what;  // one line, for a list of the checks
};

/// Every check, in the order of --list.
const std::vector<CheckInfo>& AllChecks();
/// True when `name` is one of them.
bool IsCheck(std::string_view name);

struct CheckOptions {
  // Columns of text in the reader's help window: 77 on a screen of 80.
  std::uint32_t width = 77;
  std::set<std::string> disabled;  // names of checks that do not run
};

struct Finding {
  std::uint32_t line = 0;
  std::uint32_t first_column = 0, last_column = 0;  // 1-based; 0, 0 for the whole line
  std::string check, message;
};

/// The findings for a source and its outline, in line order (the order of
/// the checks above within a line), less those within a topic for which a
/// comment turned that check off (authoring/topic_comments.h). After a
/// fatal report only the line-end check runs, as it explains most fatal
/// reports.
std::vector<Finding> RunChecks(std::string_view source_bytes, const Outline& outline,
                               const CheckOptions& options);

}  // namespace authoring
