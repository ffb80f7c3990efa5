// The topics written as help sources in Movrel's language: as many as the
// help file's limits need (topics, codes per topic, index size, file size),
// each with the list of units, its units' topics (a unit is split only
// when it alone is more than one file holds) and its own index. A topic too
// long for one topic goes on in topics of its own, each leading to the
// next. A cross reference to a topic in another file names it as text.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "unitdoc/topics.h"

namespace unitdoc {

struct PartLimits {
  std::size_t topics;       // in one help file, topic 0 included
  std::size_t index_bytes;  // of the index record's body
  std::size_t file_bytes;   // of the whole help file
  std::size_t codes;        // of one topic's text, the end of topic included
};

/// The limits of the help file.
PartLimits HelpFileLimits();

struct HelpPart {
  std::string help_file;  // its %OUTFILE name
  std::string source;     // the help source, CR LF line ends
  std::size_t topics = 0;
};

/// The help sources; `help_files(n)` names the n-th help file (from 0).
std::vector<HelpPart> WriteHelpSources(const Catalog& catalog, const Topics& topics, const PartLimits& limits,
                                       const std::vector<std::string>& help_files);

/// NAME.hlp, NAME-2.hlp ... for `count` parts of the help file `first`.
std::vector<std::string> PartNames(const std::string& first, std::size_t count);

}  // namespace unitdoc
