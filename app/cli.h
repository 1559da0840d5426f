// The command line: play (default), and the subcommands that later front-ends add.
#pragma once

namespace rf {

/// Parses the arguments and runs what they ask for. Exit status: 0 success, 1 a failure the
/// user can fix (reason in one line), 2 wrong usage.
int RunCli(int argc, char** argv);

}  // namespace rf
