/*
 * Tests how the settings folder is chosen: the program's folder when the writability callback
 * accepts it, else an orvane-wendrel folder under the user's configuration folder or, failing
 * that, under .config in the home folder. The table test uses a stub callback that also counts how
 * often it is asked. The disk test makes real folders and saves through CConfig with ordinary
 * rights to see where each ini file ends up.
 */
#include "settings/SettingsLocation.h"

#include <gtest/gtest.h>

#include "settings/Config.h"
#include "tests/settings/TempDir.h"
#include "tests/settings/Unprivileged.h"

namespace {

namespace fs = std::filesystem;

TEST(SettingsLocation, ProgramFolderWhenWritableElseTheUsersConfigurationFolder) {
    struct Case {
        const char* programDirectory;
        bool writable;
        // The cases fill it as configuration folder, home folder and application data folder, in
        // that order.
        SettingsEnvironment environment;
        const char* expected;
    };
    // A relative configuration folder is passed over like an empty one. With neither it nor a home
    // folder the result is empty, and an empty program directory goes straight to the fallback.
    const Case cases[] = {
        {"/home/ann/wendrel", true, {"/home/ann/.cfg", "/home/ann", ""}, "/home/ann/wendrel"},
        {"/usr/bin", false, {"/home/ann/.cfg", "/home/ann", ""}, "/home/ann/.cfg/orvane-wendrel"},
        {"/usr/bin", false, {"", "/home/ann", ""}, "/home/ann/.config/orvane-wendrel"},
        {"/usr/bin", false, {"relative/cfg", "/home/ann", ""}, "/home/ann/.config/orvane-wendrel"},
        {"/usr/bin", false, {"", "", ""}, ""},
        {"", true, {"", "/home/ann", ""}, "/home/ann/.config/orvane-wendrel"},  // executable unknown
    };
    for (const Case& c : cases) {
        int asked = 0;
        const fs::path result = settingsDirectory(c.programDirectory, c.environment, [&](const fs::path& folder) {
            ++asked;
            EXPECT_EQ(folder, fs::path(c.programDirectory));
            return c.writable;
        });
        EXPECT_EQ(result, fs::path(c.expected)) << c.programDirectory << " writable " << c.writable;
        // The callback is asked once, with the program directory, and never when that directory is
        // empty.
        EXPECT_EQ(asked, *c.programDirectory != '\0' ? 1 : 0);
    }
}

// Real folders, checked with an ordinary user's rights (root may write into any folder): a
// writable program folder keeps the ini file; a read-only one (chmod 555) sends it, created on
// the first save, to the configuration folder.
TEST(SettingsLocation, WritableAndReadOnlyFoldersOnDisk) {
    TempDir dir;
    const fs::path writable = dir / "portable";
    const fs::path readOnly = dir / "installed";
    const fs::path configHome = dir / "config";
    for (const fs::path& folder : {writable, readOnly, configHome}) fs::create_directory(folder);
    // Others get read and search rights along the path, so the folders stay reachable for the
    // unprivileged run; only readOnly lacks write rights.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(writable, fs::perms::all);
    fs::permissions(configHome, fs::perms::all);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const SettingsEnvironment environment{configHome.string(), "/nonexistent", ""};

    EXPECT_TRUE(runUnprivileged([&] {
        if (!folderWritable(writable) || folderWritable(readOnly) || folderWritable(dir / "missing")) return false;
        if (settingsDirectory(writable, environment, folderWritable) != writable) return false;
        const fs::path settings = settingsDirectory(readOnly, environment, folderWritable);
        if (settings != configHome / "orvane-wendrel") return false;
        CConfig installed(settings / kIniFileName);
        CConfig portable(settingsDirectory(writable, environment, folderWritable) / kIniFileName);
        return installed.writeInt("SPEED", "PlaySpeed:", 7) && portable.writeInt("SPEED", "PlaySpeed:", 3) &&
               CConfig(settings / kIniFileName).getInt("SPEED", "PlaySpeed:", 2) == 7;
    }));
    EXPECT_EQ(CConfig(configHome / "orvane-wendrel" / "Kestavo.ini").getInt("SPEED", "PlaySpeed:", 0), 7);
    EXPECT_EQ(CConfig(writable / "Kestavo.ini").getInt("SPEED", "PlaySpeed:", 0), 3);
    // Nothing appears in the read-only program folder, so the save went only to the configuration
    // folder.
    EXPECT_FALSE(fs::exists(readOnly / "Kestavo.ini"));
}

}  // namespace
