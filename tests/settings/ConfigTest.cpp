#include "settings/Config.h"

#include <gtest/gtest.h>

#include "tests/settings/TempDir.h"

namespace {

TEST(CConfig, MissingFileSectionOrKeyGivesTheDefault) {
    TempDir dir;
    const CConfig missing(dir / "Kestavo.ini");
    EXPECT_EQ(missing.getInt("SPEED", "PlaySpeed:", 2), 2);
    EXPECT_EQ(missing.getString("SOUND", "SoundFile:", "Kestavo.wav"), "Kestavo.wav");

    writeFile(dir / "Kestavo.ini", "[SPEED]\nPlaySpeed:=4\nEmpty:=\nWord:=fast\n");
    const CConfig config(dir / "Kestavo.ini");
    EXPECT_EQ(config.getInt("SPEED", "PlaySpeed:", 2), 4);
    EXPECT_EQ(config.getInt("SPEED", "Other:", 9), 9);
    EXPECT_EQ(config.getInt("OTHER", "PlaySpeed:", 9), 9);
    EXPECT_EQ(config.getInt("SPEED", "Empty:", 9), 9);   // empty value: default
    EXPECT_EQ(config.getString("SPEED", "Empty:", "d"), "");  // present, so not the default
    EXPECT_EQ(config.getInt("SPEED", "Word:", 9), 0);    // letters: 0

    const CConfig noPath{std::filesystem::path{}};
    EXPECT_EQ(noPath.getInt("SPEED", "PlaySpeed:", 5), 5);
}

TEST(CConfig, GetStringStopsAtNulAndKeepsLongValuesWhole) {
    TempDir dir;
    const std::string longValue(40000, 'a');
    writeFile(dir / "k.ini", "[S]\nlong=" + longValue + "\nnul=ab" + std::string(1, '\0') + "cd\n");
    const CConfig config(dir / "k.ini");
    EXPECT_EQ(config.getString("S", "long", ""), longValue);
    EXPECT_EQ(config.getString("S", "nul", ""), "ab");
    EXPECT_EQ(config.getString("S", "missing", longValue), longValue);
}

TEST(CConfig, WritesCreateFileSectionAndKeyAndReadBack) {
    TempDir dir;
    CConfig config(dir / "Kestavo.ini");
    EXPECT_TRUE(config.writeInt("GAME", "end_onseason", -1));
    EXPECT_TRUE(config.writeString("SOUND", "SoundFile:", "/usr/share/sounds/a b.wav"));
    EXPECT_TRUE(config.writeInt("game", "END_ONSEASON", 2147483647));
    EXPECT_EQ(readFile(dir / "Kestavo.ini"),
              "[GAME]\nend_onseason=2147483647\n[SOUND]\nSoundFile:=/usr/share/sounds/a b.wav\n");
    EXPECT_EQ(config.getInt("GAME", "end_onseason", 0), 2147483647);

    // A value with a line break would add keys of its own: refused, file untouched.
    EXPECT_FALSE(config.writeString("SOUND", "SoundFile:", "x.wav\n[SPEED]\nPlaySpeed:=1"));
    EXPECT_EQ(config.getString("SOUND", "SoundFile:", ""), "/usr/share/sounds/a b.wav");
    EXPECT_EQ(config.getString("SPEED", "PlaySpeed:", "none"), "none");

    CConfig noPath{std::filesystem::path{}};
    EXPECT_FALSE(noPath.writeInt("A", "k", 1));
}

// A load reads one version of the file, even when the file is replaced in the middle of it;
// a write, and the lookups after it, see the file as it is then.
TEST(CConfig, LookupsReadTheFileOnceUntilAWrite) {
    TempDir dir;
    const auto path = dir / "Kestavo.ini";
    writeFile(path, "[SPEED]\nPlaySpeed:=7\n[GAME]\nend_onseason=1\n");
    CConfig config(path);
    EXPECT_EQ(config.getInt("SPEED", "PlaySpeed:", 2), 7);
    writeFile(path, "[SPEED]\nPlaySpeed:=9\n[GAME]\nend_onseason=3\n");
    EXPECT_EQ(config.getInt("GAME", "end_onseason", 0), 1);
    EXPECT_EQ(config.getInt("SPEED", "PlaySpeed:", 2), 7);
    ASSERT_TRUE(config.writeInt("SOUND", "PlaySoundOnStart2:", 1));
    EXPECT_EQ(readFile(path), "[SPEED]\nPlaySpeed:=9\n[GAME]\nend_onseason=3\n[SOUND]\nPlaySoundOnStart2:=1\n");
    EXPECT_EQ(config.getInt("GAME", "end_onseason", 0), 3);
    EXPECT_EQ(config.getInt("SOUND", "PlaySoundOnStart2:", 0), 1);

    // A file that appears after a lookup found none is read after a write only.
    CConfig late(dir / "late.ini");
    EXPECT_EQ(late.getInt("A", "k", 5), 5);
    writeFile(dir / "late.ini", "[A]\nk=6\n");
    EXPECT_EQ(late.getInt("A", "k", 5), 5);
    ASSERT_TRUE(late.writeInt("A", "j", 1));
    EXPECT_EQ(late.getInt("A", "k", 5), 6);
}

TEST(CConfig, WriteEntriesIsAllOrNothing) {
    TempDir dir;
    writeFile(dir / "k.ini", "[A]\nk=1\n");
    CConfig config(dir / "k.ini");
    const IniEntry entries[] = {{"A", "k", "2"}, {"B", "bad=key", "3"}};
    EXPECT_FALSE(config.writeEntries(entries));
    EXPECT_EQ(readFile(dir / "k.ini"), "[A]\nk=1\n");
}

}  // namespace
