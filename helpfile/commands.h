// Helpdump's commands beside the plain dump: --help, --source and --diff.
#pragma once

#include <string>

namespace helpfile {

/// Runs the command that argv[1] names and gives the exit code, or -1 when
/// argv[1] names none of them.
int RunHelpdumpCommand(int argc, char** argv);

}  // namespace helpfile
