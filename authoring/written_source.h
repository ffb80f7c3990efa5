// A help file written back as a source, and that source compiled again in
// memory, as Movrel would compile it: the writer's own problems, and where
// they are none, whether the compiled source holds the file's content. The
// compiler chooses its table from every text line it reads, also from lines
// it then leaves out of a full topic, so a source that the writer holds
// exact can still be cut elsewhere once those lines are gone.
#pragma once

#include <string_view>

#include "helpfile/reader.h"
#include "helpfile/to_source.h"

namespace authoring {

/// helpfile::WriteSource's source and problems; when it found none but the
/// source compiles to other content, one problem names the first difference
/// (A: the file, B: the source compiled).
helpfile::SourceText WriteCheckedSource(const helpfile::HelpFile& file, std::string_view outfile_name);

}  // namespace authoring
