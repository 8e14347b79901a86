// The settings on Linux: the executable's folder from /proc, files and folders without read or
// write rights.
#include <gtest/gtest.h>

#include "settings/Config.h"
#include "settings/Settings.h"
#include "tests/settings/OpenedForm.h"
#include "tests/settings/TempDir.h"
#include "tests/settings/Unprivileged.h"

namespace {

TEST(CConfig, DefaultPathIsKestavoIniBesideTheExecutableWhateverTheCurrentDirectory) {
    // /proc/self/exe links to the running test binary, whose folder is where the default ini file
    // is expected.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe");
    TempDir elsewhere;
    const std::filesystem::path before = std::filesystem::current_path();
    // The working directory is changed only while the default CConfig is built, so a path taken
    // from it would fail the comparison below.
    std::filesystem::current_path(elsewhere.path());
    const CConfig config;
    std::filesystem::current_path(before);

    EXPECT_EQ(config.iniPath(), executable.parent_path() / "Kestavo.ini");
    EXPECT_TRUE(config.iniPath().is_absolute());
    EXPECT_EQ(executableDirectory(), executable.parent_path().string());
}

TEST(CConfig, UnreadableFileGivesDefaultsAndIsNotOverwritten) {
    TempDir dir;
    const auto path = dir / "Kestavo.ini";
    writeFile(path, "[SPEED]\nPlaySpeed:=7\n");
    // Mode 0222 lets the file be written but not read. The unprivileged run must get the default 2
    // and have writeInt refuse, and the old content stays.
    std::filesystem::permissions(path, std::filesystem::perms(0222));  // writable, not readable
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0777));
    EXPECT_TRUE(runUnprivileged([&] {
        CConfig config(path);
        return config.getInt("SPEED", "PlaySpeed:", 2) == 2 && !config.writeInt("SPEED", "PlaySpeed:", 3);
    }));
    std::filesystem::permissions(path, std::filesystem::perms(0644));
    EXPECT_EQ(readFile(path), "[SPEED]\nPlaySpeed:=7\n");
}

TEST(SaveSettings, FailsCleanlyInAnUnwritableDirectory) {
    TempDir dir;
    const auto path = dir / "Kestavo.ini";
    const std::string old = "[SPEED]\nPlaySpeed:=7\n";
    writeFile(path, old);
    std::filesystem::permissions(path, std::filesystem::perms(0644));
    // Mode 0555 forbids new entries in the folder while the file itself stays writable. The count
    // of one entry afterwards shows the failed save left no temporary file.
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0555));
    Settings values;
    values.playSpeed = 4;
    EXPECT_TRUE(runUnprivileged([&] {
        CConfig config(path);
        Settings loaded;
        loadSettings(loaded, config);
        // The load still reads 7 from the readable file even though the save is refused.
        return !saveSettings(values, config) && loaded.playSpeed == 7;
    }));
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    EXPECT_EQ(readFile(path), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(ProgramOptionsForm, RefusedSaveInAFolderThatCannotBeWrittenSaysSoAndLosesNothing) {
    OpenedForm opened(kAllKeysInOrder);
    opened.form->values().soundFile = "a.wav";
    opened.form->values().playSpeed = 9;
    const Settings before = opened.form->values();
    // The folder loses its write rights after the edits, so the save must fail and return a
    // message rather than nothing.
    std::filesystem::permissions(opened.dir.path(), std::filesystem::perms(0555));
    EXPECT_TRUE(runUnprivileged([&] {
        const std::optional<std::string> failure = opened.form->save(opened.config);
        return failure && failure->find("could not be saved to") != std::string::npos;
    }));
    // 0700 gives the owner access back before the values and the file are compared.
    std::filesystem::permissions(opened.dir.path(), std::filesystem::perms(0700));
    EXPECT_EQ(opened.form->values(), before);   // the dialog keeps what the user entered
    EXPECT_EQ(opened.file(), kAllKeysInOrder);  // and the file is as it was
}

}  // namespace
