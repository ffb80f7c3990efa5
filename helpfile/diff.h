// Two help files compared by what a reader of the help meets: the topics
// and their lines, the cross references' targets, the index entries in
// order, the description. The compression table is how the text is stored,
// not what it says: a different one alone is no difference of content.
#pragma once

#include <string>
#include <vector>

#include "helpfile/reader.h"

namespace helpfile {

struct Differences {
  std::vector<std::string> content;  // one line each; empty: the same content
  std::vector<std::string> notes;    // differences that are not of content
};

Differences CompareHelpFiles(const HelpFile& a, const HelpFile& b);

}  // namespace helpfile
