// A readable listing of a help file, for authors and for tests.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "helpfile/reader.h"

namespace helpfile {

// Tables, index, description, then every topic's lines with its cross
// references and their target topics, each target named by the first line
// of its topic (at most 50 characters of it).

struct DumpTitles {
  std::vector<std::string> titles;  // per topic, as the dump shows them
  std::optional<ParseError> error;  // the first topic whose codes are broken
};

/// Decodes every topic of a file that ScanHelpFile accepted from `bytes`
/// once, for the titles; stops at the first broken topic. `strict` also
/// counts as broken an index, or the first topic, whose encoding is not the
/// one the compiler writes (encoding_check.h).
DumpTitles ReadDumpTitles(std::string_view bytes, const HelpFile& file, bool strict = false);

/// Dumps that file, writing each topic as it is decoded, so that memory
/// stays that of one topic; `titles` come from ReadDumpTitles.
void WriteDump(std::string_view bytes, const HelpFile& file,
               const std::vector<std::string>& titles, std::ostream& out);

/// The same listing of a file that ParseHelpFile read in full.
std::string DumpHelpFile(const HelpFile& file);

}  // namespace helpfile
