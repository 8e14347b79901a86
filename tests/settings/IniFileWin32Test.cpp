// The ini file on Windows: file attributes, writers known by process id, and paths outside ASCII.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "settings/Config.h"
#include "settings/IniStore.h"
#include "tests/settings/StaleTemporaries.h"
#include "tests/settings/TempDir.h"
#include "util/Utf8Path.h"

namespace {

std::size_t filesIn(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

// A child process of this program's own executable, started suspended so that it stays until ended.
struct ChildProcess {
    ChildProcess() {
        std::wstring name(MAX_PATH, L'\0');
        name.resize(GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size())));
        std::wstring commandLine = L"\"" + name + L"\" --gtest_list_tests";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        started = CreateProcessW(name.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                                 nullptr, &startup, &info) != 0;
    }
    ~ChildProcess() {
        if (!started) return;
        end();
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    void end() const {
        TerminateProcess(info.hProcess, 0);
        WaitForSingleObject(info.hProcess, INFINITE);
    }
    bool started = false;
    PROCESS_INFORMATION info{};
};

TEST(IniFileWin32, ReadOnlyFileIsNotReplacedAndOtherAttributesStay) {
    TempDir dir;
    const auto readOnly = dir / "read-only.ini";
    const auto hidden = dir / "hidden.ini";
    writeFile(readOnly, "[A]\nk=1\n");
    writeFile(hidden, "[A]\nk=1\n");
    ASSERT_TRUE(SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN));

    const IniEntry entry{"A", "k", "2"};
    EXPECT_FALSE(writeIniEntries(readOnly, std::span(&entry, 1)));
    EXPECT_EQ(readFile(readOnly), "[A]\nk=1\n");
    ASSERT_TRUE(writeIniEntries(hidden, std::span(&entry, 1)));
    EXPECT_EQ(readFile(hidden), "[A]\nk=2\n");
    EXPECT_TRUE(GetFileAttributesW(hidden.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(filesIn(dir.path()), 2u) << "no temporary file is left";
}

// A save killed mid-write leaves its temporary file; the next save removes those of writers that
// no longer run and keeps those of writers that still run.
TEST(IniFileWin32, ReplaceRemovesTemporaryFilesOfWritersThatNoLongerRun) {
    TempDir dir;
    ChildProcess finished;
    ChildProcess running;
    ASSERT_TRUE(finished.started && running.started);
    finished.end();
    const std::string dead = std::to_string(finished.info.dwProcessId);
    const std::string alive = std::to_string(running.info.dwProcessId);
    const std::vector<std::string> removed = {".x.ini.tmp." + dead + ".0", ".x.ini.tmp." + dead + ".17"};
    const std::vector<std::string> kept = {".x.ini.tmp." + alive + ".3", ".x.ini.tmp." + dead + ".1b",
                                           ".y.ini.tmp." + dead + ".0"};
    expectSaveRemovesOnly(dir.path(), removed, kept);
}

// Paths are UTF-8 inside the program and wide at the system's calls: a folder named outside the
// ANSI code page holds the file like any other.
TEST(IniFileWin32, FolderNamedOutsideTheCodePageHoldsTheFile) {
    TempDir dir;
    const std::string folderName = "\xc3\x98rvane \xe2\x98\x83 \xe6\x9c\xa8";  // Ørvane ☃ 木
    const std::filesystem::path folder = dir.path() / pathFromUtf8(folderName);
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    CConfig config(folder / "Kestavo.ini");
    ASSERT_TRUE(config.writeInt("SPEED", "PlaySpeed:", 6));
    EXPECT_EQ(CConfig(folder / "Kestavo.ini").getInt("SPEED", "PlaySpeed:", 2), 6);
    EXPECT_EQ(utf8FromPath(folder.filename()), folderName);
    EXPECT_EQ(readFile(folder / "Kestavo.ini"), "[SPEED]\nPlaySpeed:=6\n");
}

}  // namespace
