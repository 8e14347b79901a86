/*
 * Decides from the arguments after the program name whether the program starts, or ends after
 * printing. No argument means start; exactly one known argument prints the version or the usage
 * and gives status 0; anything else writes an error and gives status 2. The build fails unless
 * WENDREL_VERSION is defined, because the version output depends on it.
 */
#include "app/CommandLine.h"

#include <string_view>

#ifndef WENDREL_VERSION
#error "WENDREL_VERSION must give the program's version"
#endif

namespace {

constexpr std::string_view kProgram = "orvane-wendrel";

constexpr std::string_view kUsage =
    "Usage: orvane-wendrel [--help | --version]\n"
    "\n"
    "A companion for the mahjong solitaire game of the Lumora game site. It sits beside the\n"
    "browser, reads the game from the screen and shows the next move, plays one move, or plays\n"
    "on by itself. Everything else is chosen in its window.\n"
    "\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Settings are kept in Kestavo.ini beside the program when its folder is writable, otherwise\n"
    "in $XDG_CONFIG_HOME/orvane-wendrel/ (~/.config/orvane-wendrel/ when XDG_CONFIG_HOME is not\n"
    "set), where a sound file named without a folder is looked up too.\n"
    "\n"
    "It needs an X11 display (DISPLAY) with the XTEST extension, and sees only X11 windows.\n";

}  // namespace

std::optional<int> handleCommandLine(std::span<const char* const> arguments, std::ostream& out, std::ostream& err) {
    if (arguments.empty()) return std::nullopt;
    // Extra arguments are refused before any is read, so {"--version", "x"} gives status 2.
    if (arguments.size() > 1) {
        err << kProgram << ": takes at most one argument (--help or --version), not " << arguments.size() << '\n';
        return 2;
    }
    // A null pointer is read as an empty string, which then falls through to the unknown-argument
    // error.
    const std::string_view argument = arguments.front() != nullptr ? arguments.front() : "";
    if (argument == "--version") {
        out << kProgram << ' ' << WENDREL_VERSION << '\n';
        return 0;
    }
    // "-h" is accepted as well as "--help".
    if (argument == "--help" || argument == "-h") {
        out << kUsage;
        return 0;
    }
    err << kProgram << ": unknown argument '" << argument << "'; try --help\n";
    return 2;
}
