/*
 * Checks how the program's command-line handling answers arguments. No argument yields no status,
 * which means the program should start. "--version", "--help" and "-h" print to the output stream
 * and return 0. Any other argument, or more than one, prints one error line and returns 2.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

struct Outcome {
    std::optional<int> status;
    std::string out, err;
};

// Runs handleCommandLine with string streams so that the status and both outputs can be compared.
Outcome handle(std::vector<const char*> arguments) {
    std::ostringstream out, err;
    Outcome o;
    o.status = handleCommandLine(arguments, out, err);
    o.out = out.str();
    o.err = err.str();
    return o;
}

TEST(CommandLine, NoArgumentsStartTheProgram) {
    const Outcome o = handle({});
    EXPECT_FALSE(o.status.has_value());
    EXPECT_EQ(o.out + o.err, "");
}

TEST(CommandLine, VersionAndHelpPrintAndEndWithSuccess) {
    const Outcome version = handle({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("orvane-wendrel ") + WENDREL_VERSION + "\n");
    EXPECT_EQ(version.err, "");
    for (const char* help : {"--help", "-h"}) {
        const Outcome o = handle({help});
        EXPECT_EQ(o.status, 0) << help;
        // rfind with position 0 only matches at the start, so this checks that the help text
        // begins with the usage line.
        EXPECT_EQ(o.out.rfind("Usage: orvane-wendrel [--help | --version]\n", 0), 0u) << o.out;
        EXPECT_NE(o.out.find("Kestavo.ini"), std::string::npos);
        EXPECT_NE(o.out.find("XDG_CONFIG_HOME"), std::string::npos);
        EXPECT_EQ(o.err, "");
    }
}

// An empty argument and near-misses such as "--version=" are rejected by name. Two valid arguments
// are rejected by count instead.
TEST(CommandLine, AnyOtherArgumentIsAnErrorThatNamesIt) {
    const struct {
        std::vector<const char*> arguments;
        const char* message;
    } cases[] = {
        {{"--verbose"}, "orvane-wendrel: unknown argument '--verbose'; try --help\n"},
        {{"game.html"}, "orvane-wendrel: unknown argument 'game.html'; try --help\n"},
        {{"--version="}, "orvane-wendrel: unknown argument '--version='; try --help\n"},
        {{""}, "orvane-wendrel: unknown argument ''; try --help\n"},
        {{"--help", "--version"}, "orvane-wendrel: takes at most one argument (--help or --version), not 2\n"},
    };
    for (const auto& c : cases) {
        const Outcome o = handle(c.arguments);
        // Every rejection returns status 2 and writes only to the error stream.
        EXPECT_EQ(o.status, 2) << c.message;
        EXPECT_EQ(o.err, c.message);
        EXPECT_EQ(o.out, "");
    }
}

}  // namespace
