// A help file written back as a help source: compiled again, it gives a
// file with the same content (topics and their lines, cross references and
// their targets, the index in its order, the description).
//
// Topic t is opened by the label line "%t", so a cross reference to topic t
// is written ~text~:t; an index entry that leads to no topic gets the label
// n, which no topic has. Tildes in the text are written as tilde groups, the
// index lines in an order that the compiler's insertion puts back as the
// file has it. The description line stands last, just before %END, where
// even a description that reads as the end line changes nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "helpfile/reader.h"

namespace helpfile {

struct SourceText {
  std::string source;                 // CR LF line ends
  std::vector<std::string> problems;  // what could not be written back exactly
};

/// The source of `file`, its first line naming `outfile_name`. Where the
/// source syntax cannot say what the file holds, the nearest text is
/// written and a problem says where.
SourceText WriteSource(const HelpFile& file, std::string_view outfile_name);

}  // namespace helpfile
