#pragma once
// The program's command line: it takes no options but --version and --help, which print and end
// the program before any window or display is needed.

#include <optional>
#include <ostream>
#include <span>

// Handles the arguments after the program name. Nothing when the program should go on and start;
// otherwise the exit status, after the version or the usage went to `out` (status 0) or an error
// about the arguments went to `err` (status 2).
std::optional<int> handleCommandLine(std::span<const char* const> arguments, std::ostream& out, std::ostream& err);
