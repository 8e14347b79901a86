// The settings folder on Windows: beside the executable when writable, else %APPDATA%\Orvane Wendrel.
#include <windows.h>

#include <gtest/gtest.h>

#include "settings/Config.h"
#include "settings/SettingsLocation.h"
#include "tests/settings/TempDir.h"
#include "util/Utf8Path.h"

namespace {

namespace fs = std::filesystem;

TEST(SettingsLocationWin32, ProgramFolderWhenWritableElseTheApplicationDataFolder) {
    struct Case {
        const char* programDirectory;
        bool writable;
        const char* appData;
        const char* expected;
    };
    // The third case puts non-ASCII UTF-8 in the application data folder, so the result is
    // compared through pathFromUtf8. A relative or empty application data folder gives an empty
    // path.
    const Case cases[] = {
        {"C:\\Games\\Wendrel", true, "C:\\Users\\Ann\\AppData\\Roaming", "C:\\Games\\Wendrel"},
        {"C:\\Program Files\\Orvane Wendrel", false, "C:\\Users\\Ann\\AppData\\Roaming",
         "C:\\Users\\Ann\\AppData\\Roaming\\Orvane Wendrel"},
        {"C:\\Program Files\\Orvane Wendrel", false, "C:\\Users\\\xc3\x85sa\\AppData\\Roaming",
         "C:\\Users\\\xc3\x85sa\\AppData\\Roaming\\Orvane Wendrel"},
        {"C:\\Program Files\\Orvane Wendrel", false, "relative", ""},
        {"C:\\Program Files\\Orvane Wendrel", false, "", ""},
    };
    for (const Case& c : cases) {
        // The configuration and home folders stay fixed and never show in a result, so here only
        // the application data folder decides.
        const SettingsEnvironment environment{"/home/ann/.cfg", "/home/ann", c.appData};
        const fs::path result =
            settingsDirectory(c.programDirectory, environment, [&](const fs::path&) { return c.writable; });
        EXPECT_EQ(result, pathFromUtf8(c.expected)) << c.programDirectory << " writable " << c.writable;
    }
}

TEST(SettingsLocationWin32, TheProgramsFolderAndWhetherAFolderIsWritable) {
    const fs::path program = pathFromUtf8(executableDirectory());
    // executableDirectory returns UTF-8, turned back into a path through pathFromUtf8, and the
    // result must be absolute.
    EXPECT_TRUE(program.is_absolute());
    EXPECT_TRUE(fs::exists(program / "settings_tests.exe"));
    EXPECT_FALSE(currentSettingsEnvironment().appData.empty());

    TempDir dir;
    EXPECT_TRUE(folderWritable(dir.path()));
    EXPECT_FALSE(folderWritable(dir / "missing"));
    // An empty path counts as not writable, like a missing folder.
    EXPECT_FALSE(folderWritable({}));
    // dir is new, so an empty listing after the successful check shows the check left nothing
    // behind.
    EXPECT_EQ(fs::directory_iterator(dir.path()), fs::directory_iterator()) << "the check leaves no file";
}

}  // namespace
