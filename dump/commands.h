// Helpdump's commands beside the plain dump: --source and --diff.
#pragma once

#include <string>

namespace helpfile {

/// Writes a help source for the help file at `path` on standard output; the
/// source's first line names `outfile`, or the file's own name when empty.
/// Gives the exit code.
int RunSource(const std::string& path, const std::string& outfile);

/// Compares two help files by content and lists what differs; gives the
/// exit code.
int RunDiff(const std::string& a, const std::string& b);

}  // namespace helpfile
