// The Debian package of the program as a user gets it: built by CPack from this build, its
// contents checked by the desktop's and Debian's own validators, unpacked into a scratch root,
// and the program from there started under the suite's Xvfb and openbox, finding its
// instructions page where the package put it, and ended with Escape.

#include "tests/gui/ProgramFixture.h"

#include <cstdio>
#include <set>
#include <sstream>

#include "tests/gui/BrowserRecorder.h"

#ifndef WENDREL_BINARY_DIR
#error "WENDREL_BINARY_DIR must name the build folder with CPackConfig.cmake"
#endif
#ifndef WENDREL_VERSION
#error "WENDREL_VERSION must give the program's version"
#endif

namespace program_e2e {
namespace {

// Filled by runCommand; status stays -1 when the command could not be started or did not exit
// normally, so a failed launch never reads as success.
struct CommandResult {
    int status = -1;
    std::string output;  // standard output and error
};

CommandResult runCommand(const std::string& command) {
    CommandResult result;
    // The shell merges standard error into the pipe, so a failing tool's message lands in output
    // and can be shown by the assertions.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    // Reads in 4096-byte chunks until fread returns 0, so output of any length is kept whole.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
    const int status = pclose(pipe);
    // pclose gives a wait status; only a normal exit yields the exit code, while a death by signal
    // becomes -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Single quotes let the shell take a path with spaces as one word.
std::string quoted(const fs::path& path) {
    // Appended piece by piece: GCC 12 warns (wrongly) about the same concatenation with operator+.
    std::string quoted = "'";
    quoted += path.string();
    quoted += '\'';
    return quoted;
}

// Splits on newlines; an empty text gives no lines, and a final newline adds no empty line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// One package per run of this test program, built into its own folder.
class Package {
public:
    // The folder name carries the process id, so concurrent runs of this test program each build
    // into their own folder.
    Package() : dir_(fs::temp_directory_path() / ("wendrel_package_" + std::to_string(getpid()))) {
        // Clears anything left in the folder by an earlier process with the same id before
        // building.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        build_ = runCommand("cpack -G DEB --config " + quoted(fs::path(WENDREL_BINARY_DIR) / "CPackConfig.cmake") +
                            " -B " + quoted(dir_ / "out"));
        // The error_code overload keeps a missing out folder (cpack failed) from throwing; deb_
        // then stays empty and SetUp reports the build output. With several .deb files, the last
        // one listed is kept.
        for (const auto& entry : fs::directory_iterator(dir_ / "out", error_))
            if (entry.path().extension() == ".deb") deb_ = entry.path();
        // Extracts the files without installing them, so nothing on the machine outside the
        // scratch root is touched.
        if (!deb_.empty()) unpacked_ = runCommand("dpkg-deb -x " + quoted(deb_) + " " + quoted(root())).status == 0;
    }
    // Removal uses the error_code overload so the destructor cannot throw.
    ~Package() { fs::remove_all(dir_, error_); }

    const CommandResult& build() const { return build_; }
    const fs::path& deb() const { return deb_; }
    bool unpacked() const { return unpacked_; }
    fs::path root() const { return dir_ / "root"; }

private:
    fs::path dir_;
    mutable std::error_code error_;
    CommandResult build_;
    fs::path deb_;
    bool unpacked_ = false;
};

// Function-local static: the package is built on the first call and shared by every test in the
// process, so cpack and dpkg-deb run once.
Package& thePackage() {
    static Package package;
    return package;
}

class PackageTest : public ProgramE2e {
protected:
    // The package checks come after the base SetUp; an ASSERT failing here skips the test body, so
    // the tests can assume an unpacked root.
    void SetUp() override {
        ProgramE2e::SetUp();
        const Package& package = thePackage();
        ASSERT_FALSE(package.deb().empty()) << "no package built:\n" << package.build().output;
        ASSERT_TRUE(package.unpacked()) << package.deb();
    }
};

TEST_F(PackageTest, HoldsTheProgramAndItsDesktopFilesAndDeclaresWhatItLinks) {
    const Package& package = thePackage();
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(package.root()))
        if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), package.root()).string());
    std::vector<std::string> expected = {
        "usr/bin/orvane-wendrel",
        "usr/share/applications/orvane-wendrel.desktop",
        "usr/share/metainfo/example.wendrel_software.OrvaneWendrel.metainfo.xml",
        "usr/share/man/man1/orvane-wendrel.1.gz",
        "usr/share/orvane-wendrel/help/instructions.html",
        "usr/share/doc/orvane-wendrel/copyright",
        "usr/share/doc/orvane-wendrel/changelog.Debian.gz",
        "usr/share/icons/hicolor/scalable/apps/orvane-wendrel.svg",
    };
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        expected.push_back("usr/share/icons/hicolor/" + folder + "/apps/orvane-wendrel.png");
        // Each icon has the size its folder says (PNG header: width and height at bytes 16 to 23).
        const std::string png = readAll(package.root() / expected.back());
        ASSERT_GE(png.size(), 24u) << expected.back();
        // Assembles four bytes most significant first; bytes 00 00 00 30 give 48.
        const auto be32 = [&](std::size_t at) {
            return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
                   (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
        };
        EXPECT_EQ(be32(16), size) << expected.back();
        EXPECT_EQ(be32(20), size) << expected.back();
    }
    for (const std::string& file : expected) EXPECT_TRUE(files.count(file)) << file << " is not in the package";

    // Only the Depends field is printed; each library is matched as a substring, so version
    // constraints around it do not matter.
    const CommandResult depends = runCommand("dpkg-deb -f " + quoted(package.deb()) + " Depends");
    ASSERT_EQ(depends.status, 0) << depends.output;
    for (const char* library : {"libwxgtk3.2", "libgtk-3-0", "libx11-6", "libxtst6", "libxext6", "libpng16-16"})
        EXPECT_NE(depends.output.find(library), std::string::npos) << depends.output;
}

TEST_F(PackageTest, PassesTheDesktopEntryMetainfoAndLintianChecks) {
    const Package& package = thePackage();
    const fs::path share = package.root() / "usr" / "share";
    const CommandResult desktop =
        runCommand("desktop-file-validate " + quoted(share / "applications" / "orvane-wendrel.desktop"));
    EXPECT_EQ(desktop.status, 0) << desktop.output;
    // Empty output also rules out warnings, not just errors.
    EXPECT_EQ(desktop.output, "");
    // No network use, so validation does not depend on reaching outside hosts.
    const CommandResult metainfo = runCommand("appstreamcli validate --no-net " +
                                              quoted(share / "metainfo" / "example.wendrel_software.OrvaneWendrel.metainfo.xml"));
    EXPECT_EQ(metainfo.status, 0) << metainfo.output;
    const std::string manual = readAll(package.root() / "usr/share/man/man1/orvane-wendrel.1.gz");
    EXPECT_FALSE(manual.empty());

    // Errors fail; warnings and notes are shown with the output when something else fails.
    const CommandResult lintian = runCommand("lintian --no-cfg --fail-on error " + quoted(package.deb()));
    EXPECT_EQ(lintian.status, 0) << lintian.output;
    // rfind at position 0 tests for a line starting with "E: ", lintian's prefix for errors.
    for (const std::string& line : lines(lintian.output)) EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
}

TEST_F(PackageTest, InstalledProgramStartsFindsItsInstructionsAndEndsCleanly) {
    const Package& package = thePackage();
    const fs::path installed = package.root() / "usr" / "bin" / "orvane-wendrel";
    const CommandResult version = runCommand(quoted(installed) + " --version");
    EXPECT_EQ(version.status, 0);
    // The exact text, trailing newline included, must match the version the build was given.
    EXPECT_EQ(version.output, std::string("orvane-wendrel ") + WENDREL_VERSION + "\n");

    const BrowserRecorder browser(dir_);
    // Set before startProgram so the fixture launches the unpacked binary rather than the build
    // tree's.
    program_ = installed;
    startProgram();
    chooseMenuItem(2, 2);  // Help > Instructions
    const std::string page = (package.root() / "usr/share/orvane-wendrel/help/instructions.html").string();
    // Comparing with a one-element vector demands that exactly one page was opened, and that it is
    // the packaged file.
    EXPECT_TRUE(waitFor([&] { return browser.opened() == std::vector<std::string>{page}; }, 5000))
        << "opened: " << (browser.opened().empty() ? "nothing" : browser.opened().front());
    expectCleanEnd();
}

}  // namespace
}  // namespace program_e2e
