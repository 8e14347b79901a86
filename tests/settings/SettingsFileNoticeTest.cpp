/*
 * Checks the notice built at startup from the settings file's state: none for a file that was read
 * or is absent, and for a folder, an unreadable file or one too large to read in full, a single
 * line that names the path and what the program falls back to.
 */
#include "settings/SettingsFileNotice.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsFileNotice, SaysOnceWhyAFileThatExistsCannotBeUsed) {
    const struct {
        IniFileState state;
        const char* says;  // nullptr: no notice
    } cases[] = {
        {IniFileState::Read, nullptr},
        {IniFileState::Missing, nullptr},  // a first start is not a problem
        {IniFileState::Folder, "/cfg/Kestavo.ini is a folder, not a file; the program runs with the default settings"},
        {IniFileState::Unreadable, "/cfg/Kestavo.ini cannot be read in full; the program runs with the default"},
        {IniFileState::TooLarge, "/cfg/Kestavo.ini cannot be read in full; the program uses what it could read"},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> line = settingsFileStartupNotice("/cfg/Kestavo.ini", c.state);
        if (c.says == nullptr) {
            EXPECT_FALSE(line.has_value()) << *line;
            continue;
        }
        ASSERT_TRUE(line.has_value());
        // Only a substring is matched, so the notice may carry more text around the expected
        // phrase.
        EXPECT_NE(line->find(c.says), std::string::npos) << *line;
        EXPECT_EQ(line->find('\n'), std::string::npos);
    }
}

}  // namespace
