// A readable listing of a parsed help file, for authors and for tests.
#pragma once

#include <string>

#include "helpfile/reader.h"

namespace helpfile {

// Tables, index, description, then every topic's lines with its cross
// references and their target topics.
std::string DumpHelpFile(const HelpFile& file);

// A text byte as the dump shows it: printable ASCII unchanged, any other
// byte as \xNN.
std::string ShowText(std::string_view text);

}  // namespace helpfile
