/*
 * Tests loading and saving the settings through CConfig ini files, and how resolveProgramPath
 * joins a file name to a base folder. loadFrom seeds every field with a non-default value before
 * loadSettings runs, and loadText first writes the given text to a temporary Kestavo.ini, so each
 * load test sees exactly what the file or the defaults set. The save tests compare the exact bytes
 * written: key order for a new file, in-place edits of a hand-written file, a byte-order mark, a
 * huge file whose save is refused and a very long value.
 */
#include "settings/Settings.h"

#include <functional>

#include <gtest/gtest.h>

#include "tests/settings/TempDir.h"

namespace {

// Every seeded value differs from its default. So the defaults test passing shows that
// loadSettings writes the default into any field whose key is absent, rather than keeping the old
// value.
Settings loadFrom(const std::filesystem::path& path) {
    Settings settings;
    // Start from values unlike every default, so that a field left unset shows.
    settings.playSpeed = 9;
    settings.alwaysHint = false;
    settings.minimizeToTray = true;
    settings.alwaysOnTop = false;
    settings.alwaysPlayAgain = false;
    settings.playTime = 99;
    settings.playSoundOnStart = true;
    settings.soundFile = "stale";
    settings.endOnSeason = 3;
    settings.matchSeasons = settings.matchFlowers = true;
    settings.showAllMatches = settings.showHighlightedMatches = true;
    settings.planAhead = true;
    loadSettings(settings, CConfig(path));
    return settings;
}

// The file is written and read within this call, while dir is alive.
Settings loadText(const std::string& text) {
    TempDir dir;
    writeFile(dir / "Kestavo.ini", text);
    return loadFrom(dir / "Kestavo.ini");
}

TEST(LoadSettings, EmptyOrMissingFileGivesTheDefaults) {
    TempDir dir;
    writeFile(dir / "empty.ini", "");
    // A file in a folder that does not exist is handled like a missing file.
    for (const auto& path : {dir / "empty.ini", dir / "missing.ini", dir / "no-dir" / "x.ini"}) {
        const Settings s = loadFrom(path);
        EXPECT_EQ(s.playSpeed, 2);
        EXPECT_TRUE(s.alwaysHint);
        EXPECT_FALSE(s.minimizeToTray);
        EXPECT_TRUE(s.alwaysOnTop);
        EXPECT_TRUE(s.alwaysPlayAgain);
        EXPECT_EQ(s.playTime, 6);
        EXPECT_FALSE(s.playSoundOnStart);
        EXPECT_EQ(s.soundFile, "Kestavo.wav");
        EXPECT_EQ(s.endOnSeason, 0);
        EXPECT_FALSE(s.matchSeasons);
        EXPECT_FALSE(s.matchFlowers);
        EXPECT_FALSE(s.showAllMatches);
        EXPECT_FALSE(s.showHighlightedMatches);
        EXPECT_FALSE(s.planAhead);
        EXPECT_EQ(s, Settings{}) << path;  // the initial values are the defaults
    }
}

TEST(LoadSettings, ReadsKeysAndAppliesOnlyTheTwoCorrections) {
    struct Case {
        const char* name;
        std::string text;
        std::function<void(Settings&)> expect;  // changes from the defaults
    };
    // Each lambda turns a default Settings into the expected one, so an empty lambda means the
    // file changes nothing. The cases show PlaySpeed kept only from 1 to 10 (0, 11 and -5 give the
    // default 2). A PlayTime below 6, even -1, turns AlwaysPlayAgain back on, and any non-zero
    // AlwaysHint or PlanAhead means on. Keys are found only in their own section and with their
    // colon, except end_onseason, which must have none.
    const Case cases[] = {
        {"speed 0", "[SPEED]\nPlaySpeed:=0\n", [](Settings&) {}},
        {"speed 11", "[SPEED]\nPlaySpeed:=11\n", [](Settings&) {}},
        {"speed -5", "[SPEED]\nPlaySpeed:=-5\n", [](Settings&) {}},
        {"speed 10", "[SPEED]\nPlaySpeed:=10\n", [](Settings& s) { s.playSpeed = 10; }},
        {"speed 1", "[SPEED]\nPlaySpeed:=1\n", [](Settings& s) { s.playSpeed = 1; }},
        {"key without its colon", "[SPEED]\nPlaySpeed=5\n", [](Settings&) {}},
        {"case-insensitive", "[speed]\nplayspeed:=7\n[general]\nALWAYSONTOP:=0\n",
         [](Settings& s) {
             s.playSpeed = 7;
             s.alwaysOnTop = false;
         }},
        {"play time chosen forces play again", "[AUTO-PLAY]\nAlwaysPlayAgain:=0\nPlayTime:=3\n",
         [](Settings& s) { s.playTime = 3; }},
        {"never stop keeps play again off", "[AUTO-PLAY]\nAlwaysPlayAgain:=0\nPlayTime:=6\n",
         [](Settings& s) { s.alwaysPlayAgain = false; }},
        {"play time -1 (no selection) is below 6", "[AUTO-PLAY]\nAlwaysPlayAgain:=0\nPlayTime:=-1\n",
         [](Settings& s) { s.playTime = -1; }},
        {"play time 40 kept", "[AUTO-PLAY]\nPlayTime:=40\n", [](Settings& s) { s.playTime = 40; }},
        {"AlwaysHint 7 is on", "[GENERAL]\nAlwaysHint:=7\n", [](Settings&) {}},
        {"AlwaysHint 0 is off", "[GENERAL]\nAlwaysHint:=0\n", [](Settings& s) { s.alwaysHint = false; }},
        {"end_onseason 9 kept", "[GAME]\nend_onseason=9\n", [](Settings& s) { s.endOnSeason = 9; }},
        {"end_onseason with a colon is another key", "[GAME]\nend_onseason:=3\n", [](Settings&) {}},
        {"PlanAhead 1 is on", "[GAME]\nPlanAhead:=1\n", [](Settings& s) { s.planAhead = true; }},
        {"PlanAhead 3 is on", "[game]\nplanahead:=3\n", [](Settings& s) { s.planAhead = true; }},
        {"PlanAhead without its colon is another key", "[GAME]\nPlanAhead=1\n", [](Settings&) {}},
        {"PlanAhead in another section is not found", "[BADGE]\nPlanAhead:=1\n", [](Settings&) {}},
        {"every key set",
         "[SPEED]\nPlaySpeed:=4\n[GENERAL]\nAlwaysHint:=0\nMinimizeToTray:=1\nAlwaysOnTop:=0\n"
         "[AUTO-PLAY]\nAlwaysPlayAgain:=0\nPlayTime:=6\n[SOUND]\nPlaySoundOnStart2:=1\n"
         "SoundFile:=C:\\Music\\a.wav\n[GAME]\nend_onseason=4\nPlanAhead:=1\n"
         "[BADGE]\nSeasons:=1\nFlowers:=1\nAvail:=1\nhighlite:=1\n",
         [](Settings& s) {
             s.playSpeed = 4;
             s.alwaysHint = false;
             s.minimizeToTray = true;
             s.alwaysOnTop = false;
             s.alwaysPlayAgain = false;
             s.playSoundOnStart = true;
             s.soundFile = "C:\\Music\\a.wav";
             s.endOnSeason = 4;
             s.matchSeasons = s.matchFlowers = s.showAllMatches = s.showHighlightedMatches = true;
             s.planAhead = true;
         }},
        {"empty sound file is kept empty", "[SOUND]\nSoundFile:=\n", [](Settings& s) { s.soundFile = ""; }},
        {"keys in the wrong section are not found", "[GENERAL]\nPlaySpeed:=5\n[SPEED]\nAlwaysHint:=0\n",
         [](Settings&) {}},
        {"half-written file", "[SPEED]\nPlaySpeed:=7\r\n[GENERAL]\r\nAlwaysHint:=0\r\n[AUTO-PL",
         [](Settings& s) {
             // CRLF line ends are accepted and the header cut off at the end is ignored, so the
             // keys before it still load.
             s.playSpeed = 7;
             s.alwaysHint = false;
         }},
        {"binary garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR[\xff]\n=\n[SPEED]\0\nPlaySpeed:=5\n", 44),
         [](Settings& s) { s.playSpeed = 5; }},
    };
    // The binary case passes its length, 44, so the zero bytes stay in the text. Its garbage lines
    // are skipped, and the [SPEED] line still opens its section though a zero byte follows the
    // bracket, so PlaySpeed 5 loads.
    for (const Case& c : cases) {
        Settings expected;
        c.expect(expected);
        EXPECT_EQ(loadText(c.text), expected) << c.name;
    }
}

TEST(LoadSettings, HugeFileGivesDefaultsAndIsNeverRewritten) {
    TempDir dir;
    const auto path = dir / "Kestavo.ini";
    std::string huge(24u << 20, 'x');  // 24 MiB of one unterminated line
    writeFile(path, huge);
    // One line with no section header holds no key, so every field comes out at its default.
    EXPECT_EQ(loadFrom(path), Settings{});

    // Writing back only the part that was read would lose the rest: the save is refused.
    Settings values;
    values.playSpeed = 5;
    CConfig config(path);
    EXPECT_FALSE(saveSettings(values, config));
    // The unchanged size shows the refused save left the whole file in place.
    EXPECT_EQ(std::filesystem::file_size(path), huge.size());

    // A valid head followed by a huge tail: keys in the part that is read still count.
    writeFile(path, "[SPEED]\nPlaySpeed:=8\n; " + huge);
    // The 8 in the head is found although the file as a whole is larger than what is read.
    EXPECT_EQ(loadFrom(path).playSpeed, 8);
}

// A value far beyond a profile buffer's 32,766 characters loads and saves back whole.
TEST(SaveSettings, AVeryLongSoundFileNameSurvivesLoadAndSave) {
    TempDir dir;
    const auto path = dir / "Kestavo.ini";
    // 7 characters of folder, 967,234 of name and 4 of extension make a value of 967,245
    // characters, nearly thirty times that buffer.
    const std::string soundFile = "/music/" + std::string(967234, 'n') + ".wav";
    writeFile(path, "[SOUND]\nSoundFile:=" + soundFile + "\n");
    const Settings loaded = loadFrom(path);
    ASSERT_EQ(loaded.soundFile, soundFile);

    CConfig config(path);
    ASSERT_TRUE(saveSettings(loaded, config));
    // The value must be written back whole; reading it again checks every character.
    EXPECT_EQ(loadFrom(path).soundFile, soundFile);
}

TEST(SaveSettings, IntoMissingFileWritesSectionsInSaveOrder) {
    TempDir dir;
    CConfig config(dir / "Kestavo.ini");
    Settings values;
    values.playTime = -1;     // lists without a selection are written as -1
    values.endOnSeason = -1;
    values.showAllMatches = true;
    // The expected text shows booleans written as 1 or 0, and end_onseason, unlike every other
    // key, written without a colon before the equals sign.
    ASSERT_TRUE(saveSettings(values, config));
    // "PlanAhead:", saved after the thirteen, joins the GAME section that end_onseason opened.
    EXPECT_EQ(readFile(dir / "Kestavo.ini"),
              "[SPEED]\nPlaySpeed:=2\n"
              "[GENERAL]\nAlwaysHint:=1\nMinimizeToTray:=0\nAlwaysOnTop:=1\n"
              "[AUTO-PLAY]\nAlwaysPlayAgain:=1\nPlayTime:=-1\n"
              "[SOUND]\nPlaySoundOnStart2:=0\nSoundFile:=Kestavo.wav\n"
              "[GAME]\nend_onseason=-1\nPlanAhead:=0\n"
              "[BADGE]\nSeasons:=0\nFlowers:=0\nAvail:=1\nhighlite:=0\n");
    values.planAhead = true;
    // The second save goes into the file the first one made and must change PlanAhead there; the
    // reload compares every field.
    ASSERT_TRUE(saveSettings(values, config));
    EXPECT_EQ(loadFrom(dir / "Kestavo.ini"), values);
}

// An editor that saves UTF-8 with a byte-order mark: the first section is read, a save changes
// the values in place (no second SPEED section) and keeps the mark.
TEST(SaveSettings, FileWithAByteOrderMarkKeepsItsFirstSectionAndTheMark) {
    TempDir dir;
    const auto path = dir / "Kestavo.ini";
    writeFile(path, "\xEF\xBB\xBF[SPEED]\r\nPlaySpeed:=7\r\n[GENERAL]\r\nAlwaysHint:=0\r\n");
    EXPECT_EQ(loadFrom(path).playSpeed, 7);
    Settings values;
    values.playSpeed = 4;
    CConfig config(path);
    ASSERT_TRUE(saveSettings(values, config));
    const std::string saved = readFile(path);
    // The edited lines keep the file's CRLF line ends.
    EXPECT_TRUE(saved.starts_with("\xEF\xBB\xBF[SPEED]\r\nPlaySpeed:=4\r\n")) << saved;
    // Searching from offset 4, past the three mark bytes and the first bracket, finds no second
    // [SPEED]. So the save edited the section behind the mark instead of adding another.
    EXPECT_EQ(saved.find("[SPEED]", 4), std::string::npos) << saved;
    EXPECT_EQ(loadFrom(path), values);
}

TEST(SaveSettings, PlanAheadComesAfterTheThirteenKeysOfTheOptionsDialog) {
    const std::vector<IniEntry> entries = settingsEntries(Settings{});
    // Index 12 is the last of the thirteen dialog keys; PlanAhead follows as index 13, and a
    // default Settings gives it 0.
    ASSERT_EQ(entries.size(), 14u);
    EXPECT_EQ(entries[12].key, "highlite:");
    EXPECT_EQ(entries[13].section, "GAME");
    EXPECT_EQ(entries[13].key, "PlanAhead:");
    EXPECT_EQ(entries[13].value, "0");
}

TEST(SaveSettings, IntoHandWrittenFileChangesExactlyTheSavedValues) {
    TempDir dir;
    const auto path = dir / "Kestavo.ini";
    // The file mixes cases in section and key names and puts spaces around a key and its equals
    // sign. It also has a key without its colon, the same key in a foreign section, comments, a
    // quoted value and an inline comment, and it ends without a newline.
    writeFile(path,
              "; Kestavo settings, edited by hand\r\n"
              "\r\n"
              "[Speed]\r\n"
              "  PlaySpeed:   =   9   \r\n"
              "PlaySpeed=4\r\n"
              "\r\n"
              "[MyOwnStuff]\r\n"
              "AlwaysHint:=keep me\r\n"
              "a line without an equals sign\r\n"
              "\r\n"
              "[general]\r\n"
              "alwayshint:=0\r\n"
              "# note about the next section\r\n"
              "\r\n"
              "[AUTO-PLAY]\r\n"
              "PlayTime:=\t3 ; four hours\r\n"
              "[SOUND]\r\n"
              "SoundFile:=\"C:\\Old Sounds\\a.wav\"\r\n"
              "[BADGE]\r\n"
              "Flowers:=1\r\n"
              "; trailing comment without newline");
    Settings values;
    values.playSpeed = 3;
    values.alwaysHint = true;
    values.minimizeToTray = true;
    values.alwaysOnTop = false;
    values.alwaysPlayAgain = false;
    values.playTime = 6;
    values.playSoundOnStart = true;
    values.soundFile = "/home/me/New Sounds/b.wav";
    values.endOnSeason = 2;
    values.matchFlowers = false;
    values.showHighlightedMatches = true;
    values.planAhead = true;
    CConfig config(path);
    ASSERT_TRUE(saveSettings(values, config));
    // Found keys get the new value in place, keeping the key's own case and the white space around
    // the value, while PlayTime's trailing inline comment and SoundFile's quotes go. Keys not
    // found are added after the section's last key line, before its trailing comment. The GAME
    // section, absent before, is added at the end after a CRLF closes the last line, and every
    // written line uses the file's CRLF.
    EXPECT_EQ(readFile(path),
              "; Kestavo settings, edited by hand\r\n"
              "\r\n"
              "[Speed]\r\n"
              "  PlaySpeed:   =   3   \r\n"
              "PlaySpeed=4\r\n"
              "\r\n"
              "[MyOwnStuff]\r\n"
              "AlwaysHint:=keep me\r\n"
              "a line without an equals sign\r\n"
              "\r\n"
              "[general]\r\n"
              "alwayshint:=1\r\n"
              "MinimizeToTray:=1\r\n"
              "AlwaysOnTop:=0\r\n"
              "# note about the next section\r\n"
              "\r\n"
              "[AUTO-PLAY]\r\n"
              "PlayTime:=\t6\r\n"
              "AlwaysPlayAgain:=0\r\n"
              "[SOUND]\r\n"
              "SoundFile:=/home/me/New Sounds/b.wav\r\n"
              "PlaySoundOnStart2:=1\r\n"
              "[BADGE]\r\n"
              "Flowers:=0\r\n"
              "Seasons:=0\r\n"
              "Avail:=0\r\n"
              "highlite:=1\r\n"
              "; trailing comment without newline\r\n"
              "[GAME]\r\n"
              "end_onseason=2\r\n"
              "PlanAhead:=1\r\n");
    // The reload equals values, so PlaySpeed=4 and the AlwaysHint under MyOwnStuff, both left in
    // the file, are not read as settings.
    EXPECT_EQ(loadFrom(path), values);
}

TEST(ResolveProgramPath, TheFileNameDecidesTheForm) {
    struct Case {
        const char* base;
        const char* file;
        const char* expected;
    };
    // The file alone picks the form. In Windows form every forward slash and doubled backslash in
    // the base becomes one backslash, and a bare drive like C: gets one added. In Linux form the
    // base keeps its backslashes, trailing slashes are cut to one, and even a Windows-looking base
    // is joined with a forward slash. A file with a drive or a leading slash is returned as is,
    // and so is a file with an empty base.
    const Case cases[] = {
        // Windows form: the file has a backslash and no forward slash.
        {"C:\\Games\\Tool", "sounds\\x.wav", "C:\\Games\\Tool\\sounds\\x.wav"},
        {"C:\\Games\\Tool\\", "sounds\\x.wav", "C:\\Games\\Tool\\sounds\\x.wav"},
        {"C:/Games//Tool/", "sounds\\Kestavo.wav", "C:\\Games\\Tool\\sounds\\Kestavo.wav"},
        {"C:\\\\Games\\\\\\Tool", "a\\x.wav", "C:\\Games\\Tool\\a\\x.wav"},
        {"C:", "a\\x.wav", "C:\\a\\x.wav"},
        // A drive: unchanged, whatever the base.
        {"C:\\Games\\Tool", "D:\\Music\\y.wav", "D:\\Music\\y.wav"},
        {"C:\\Games\\Tool", "d:y.wav", "d:y.wav"},
        {"/opt/wendrel", "C:\\Music\\y.wav", "C:\\Music\\y.wav"},
        // Linux form: everything else, also under a directory with a backslash in its name.
        {"/opt/wendrel", "Kestavo.wav", "/opt/wendrel/Kestavo.wav"},
        {"/opt/wendrel/", "sounds/x.wav", "/opt/wendrel/sounds/x.wav"},
        {"/opt/wendrel//", "x.wav", "/opt/wendrel/x.wav"},
        {"/", "x.wav", "/x.wav"},
        {"/opt/wendrel", "/usr/share/sounds/x.wav", "/usr/share/sounds/x.wav"},
        {"/home/ann/games\\2026", "Kestavo.wav", "/home/ann/games\\2026/Kestavo.wav"},
        {"/home/ann/a\\b/", "sounds/x.wav", "/home/ann/a\\b/sounds/x.wav"},
        {"C:\\Games\\Tool", "x.wav", "C:\\Games\\Tool/x.wav"},
        // A forward slash makes it Linux form, whatever backslashes a name in it holds.
        {"/opt/wendrel", "/home/ann/Music/a\\b.wav", "/home/ann/Music/a\\b.wav"},
        {"/opt/wendrel", "music/a\\b.wav", "/opt/wendrel/music/a\\b.wav"},
        {"", "x.wav", "x.wav"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resolveProgramPath(c.base, c.file), c.expected) << c.base << " + " << c.file;
    }
}

}  // namespace
