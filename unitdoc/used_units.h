// The constants of the units a unit uses, for its conditions, as the
// compiler finds them: a used unit's file is looked for in the include
// folders (NAME.pas, NAME.pp); a file that names the constant is read up to
// its implementation, once, and the constant evaluated when a condition
// first asks for it, in its own unit's scope (that unit's constants, then
// those of the units it uses). A constant declared only in an include file
// of the used unit is not found: the condition is then reported. The used
// units of a run read at most 16 MB with their include files: names of
// units that all read alike must not multiply the work.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pascal/condition.h"
#include "pascal/model.h"
#include "pascal/preprocessor.h"
#include "unitdoc/run.h"

namespace unitdoc {

struct UsedUnits {
  struct Constant {
    std::string expression;
    std::optional<std::string> value;
    bool asked = false;
  };
  struct Loaded {
    std::string path;  // empty: not found
    std::string_view bytes;
    bool read = false;  // read, or being read (then its constants are not known yet)
    pascal::Symbols symbols;
    std::vector<std::string> uses;
    std::map<std::string, Constant> constants;  // by upper-case name
  };
  const UnitOptions& options;
  const pascal::Symbols& start;
  const pascal::ReadSource& read;
  std::map<std::string, Loaded> units;  // by upper-case name
  std::size_t allowance = pascal::kMaxIncludedBytes;  // bytes the used units may still read

  /// What the preprocessor asks for a name of a condition that is no symbol.
  pascal::UnitConstant Callback();
  /// The unit of that name, looked for in the include folders once.
  Loaded& Find(const std::string& name);
  /// Reads a found unit's interface for its constants.
  void Read(Loaded& loaded);
  /// The value of a constant the unit declares itself.
  std::optional<std::string> Own(const std::string& unit, const std::string& key);
  /// The value of a name in the unit's scope: its own constants, then those
  /// of the units it uses, the last first.
  std::optional<std::string> InScope(const std::string& unit, const std::string& key);
};

}  // namespace unitdoc
