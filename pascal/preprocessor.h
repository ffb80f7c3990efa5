// The preprocessor: a file's tokens with its includes read in, its
// conditions decided and its directives consumed. What comes out is code
// and comments only, each token still marked with the file and line it
// came from. Of a unit, the tokens end with the word `implementation`: the
// rest is read for its directives only (includes, conditions, reports).
//
// Include files are found as the compiler finds them: beside the file that
// names them, then in the include folders in order; a name without an
// extension also as NAME.inc, NAME.pp and NAME.pas; each also in lower
// case. A condition's name that is no symbol is taken, as the compiler
// takes it, from the constants of the units named in `uses` so far, the
// last one first. A condition that cannot be decided is a report and counts
// as false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pascal/condition.h"
#include "pascal/token.h"

namespace pascal {

enum class Mode : std::uint8_t { kFpc, kObjFpc, kDelphi, kTp };

/// "fpc", "objfpc", "delphi", "tp" (any case, also delphiunicode, macpas,
/// iso as their nearest); false for anything else.
bool ParseMode(std::string_view name, Mode& mode);
/// The symbol the compiler defines in `mode` (FPC_OBJFPC ...).
const char* ModeSymbol(Mode mode);

/// The bytes of the file at `path`; false when there is none. The bytes stay
/// where they are while the result's tokens are used: tokens are views into them.
using ReadSource = std::function<bool(const std::string& path, std::string_view& bytes)>;

/// What a unit's include files may hold in all, unless the input says less.
inline constexpr std::size_t kMaxIncludedBytes = std::size_t{16} << 20;

/// The value (a number's text) of the constant `key` (upper case) that the
/// interface of the unit `unit` declares, or nothing.
using UnitConstant = std::function<std::optional<std::string>(const std::string& unit, const std::string& key)>;

struct PreprocessInput {
  std::string path;  // the unit's file, as reports name it
  std::string_view bytes;  // kept by the caller while the result is used
  std::vector<std::string> include_dirs;
  Symbols symbols;  // defined at the start; the mode's own symbol is added
  Mode mode = Mode::kFpc;
  ReadSource read_file;  // for the include files
  UnitConstant unit_constant;  // for a condition's names that are no symbols
  bool interface_only = false;  // stop at `implementation`: not even its directives
  std::size_t max_included_bytes = kMaxIncludedBytes;  // the include files' bytes read at most
};

struct PreprocessResult {
  std::vector<Token> tokens;       // code and comments, then kEnd
  std::vector<std::string> files;  // by Token::file: the unit's file first, then its includes
  std::vector<Report> reports;
  Mode mode = Mode::kFpc;          // the mode at the end
  Symbols symbols;                 // the symbols at the end
  std::uint32_t unevaluated = 0;   // conditions that could not be decided
  std::size_t included_bytes = 0;  // of the include files read
};

PreprocessResult Preprocess(const PreprocessInput& input);

}  // namespace pascal
