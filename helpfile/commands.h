// Helpdump's commands beside the plain dump: --help, --source and --diff.
#pragma once

#include <string>

namespace helpfile {

/// The file's bytes, read no further than one byte past the longest help
/// file, so that an endless input (a device, a pipe) ends as a file too
/// long. False when it cannot be opened or read (a directory opens like a
/// file on some systems; reading it then fails).
bool ReadHelpFileBytes(const char* path, std::string& bytes);

/// Runs the command that argv[1] names and gives the exit code, or -1 when
/// argv[1] names none of them.
int RunHelpdumpCommand(int argc, char** argv);

}  // namespace helpfile
