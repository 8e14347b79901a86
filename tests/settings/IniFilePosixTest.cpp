// The ini file on Linux: special files, permission bits, processes by id, symbolic links and
// folders without write rights.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "settings/IniStore.h"
#include "tests/settings/StaleTemporaries.h"
#include "tests/settings/TempDir.h"
#include "tests/settings/Unprivileged.h"

namespace {

TEST(IniFile, ReadingAFifoReportsItUnreadableWithoutBlocking) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
    EXPECT_EQ(readIniFile(dir / "fifo.ini").state, IniFileState::Unreadable);
}

TEST(IniFile, ReplaceKeepsPermissionsAndLeavesNoTemporaryFile) {
    TempDir dir;
    const auto path = dir / "x.ini";
    ASSERT_TRUE(replaceFileAtomically(path, "first\n"));
    EXPECT_EQ(readFile(path), "first\n");
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    ASSERT_TRUE(replaceFileAtomically(path, "second\n"));
    EXPECT_EQ(readFile(path), "second\n");
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

// A save killed mid-write leaves its temporary file; the next save removes those of writers that
// no longer run and nothing else.
TEST(IniFile, ReplaceRemovesTemporaryFilesOfWritersThatNoLongerRun) {
    TempDir dir;
    const pid_t finished = ::fork();
    ASSERT_GE(finished, 0);
    if (finished == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(finished, nullptr, 0), finished);
    const std::string dead = std::to_string(finished);
    const std::string running = std::to_string(::getppid());
    const std::vector<std::string> removed = {".x.ini.tmp." + dead + ".0", ".x.ini.tmp." + dead + ".17"};
    const std::vector<std::string> kept = {
        ".x.ini.tmp." + running + ".3",  // a writer that still runs
        ".x.ini.tmp." + dead,            // not a name this store writes
        ".x.ini.tmp." + dead + ".",
        ".x.ini.tmp." + dead + ".1b",
        ".y.ini.tmp." + dead + ".0",     // another file's
        "x.ini.tmp." + dead + ".0",
    };
    expectSaveRemovesOnly(dir.path(), removed, kept);
}

// A user keeps the settings elsewhere and links them beside the program: a save replaces the
// file the link points to, and the link stays a link.
TEST(IniFile, ReplaceWritesThroughSymbolicLinks) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link name in the directory, its target
        std::string file;                                          // the file written through them
    };
    TempDir dir;
    std::filesystem::create_directory(dir / "elsewhere");
    const std::string elsewhere = (dir / "elsewhere" / "real.ini").string();
    const Case cases[] = {
        {"relative link", {{"a.ini", "real-a.ini"}}, "real-a.ini"},
        {"absolute link to another directory", {{"b.ini", elsewhere}}, "elsewhere/real.ini"},
        {"link to a link", {{"c.ini", "c2.ini"}, {"c2.ini", "elsewhere/../real-c.ini"}}, "real-c.ini"},
        {"link to a missing file", {{"d.ini", "created-d.ini"}}, "created-d.ini"},
    };
    for (const Case& c : cases) {
        for (const auto& [name, target] : c.links) std::filesystem::create_symlink(target, dir / name);
        const auto link = dir / c.links.front().first;
        if (c.file != "created-d.ini") writeFile(dir / c.file, "[A]\nk=1\n");
        const IniEntry entry{"A", "k", "2"};
        ASSERT_TRUE(writeIniEntries(link, std::span(&entry, 1))) << c.name;
        EXPECT_EQ(readFile(dir / c.file), "[A]\nk=2\n") << c.name;
        for (const auto& [name, target] : c.links) {
            EXPECT_TRUE(std::filesystem::is_symlink(dir / name)) << c.name << ": " << name;
            EXPECT_EQ(std::filesystem::read_symlink(dir / name), target) << c.name;
        }
    }
    // A loop of links names no file: nothing is written.
    std::filesystem::create_symlink("loop2.ini", dir / "loop1.ini");
    std::filesystem::create_symlink("loop1.ini", dir / "loop2.ini");
    EXPECT_FALSE(replaceFileAtomically(dir / "loop1.ini", "text"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "loop1.ini"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "loop2.ini"));
    // Only the links, the files written through them and the directory are left: no temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
              11);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "elsewhere"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(IniFile, ReadOnlyFileAndReadOnlyDirectoryAreNotReplaced) {
    TempDir dir;
    std::filesystem::create_directory(dir / "locked");
    std::filesystem::create_directory(dir / "open");
    const auto lockedDirFile = dir / "locked" / "x.ini";
    const auto readOnlyFile = dir / "open" / "x.ini";
    writeFile(lockedDirFile, "[A]\nk=1\n");
    writeFile(readOnlyFile, "[A]\nk=1\n");
    std::filesystem::permissions(lockedDirFile, std::filesystem::perms(0644));
    std::filesystem::permissions(readOnlyFile, std::filesystem::perms(0444));
    std::filesystem::permissions(dir / "locked", std::filesystem::perms(0555));
    std::filesystem::permissions(dir / "open", std::filesystem::perms(0777));
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));

    const IniEntry entry{"A", "k", "2"};
    EXPECT_TRUE(runUnprivileged([&] {
        return !writeIniEntries(lockedDirFile, std::span(&entry, 1)) &&
               !writeIniEntries(readOnlyFile, std::span(&entry, 1)) &&
               IniDocument(readIniFile(lockedDirFile).text).value("A", "k") == "1";
    }));
    EXPECT_EQ(readFile(lockedDirFile), "[A]\nk=1\n");
    EXPECT_EQ(readFile(readOnlyFile), "[A]\nk=1\n");
    for (const char* sub : {"locked", "open"}) {
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / sub),
                                std::filesystem::directory_iterator()),
                  1)
            << sub;
    }
}

}  // namespace
