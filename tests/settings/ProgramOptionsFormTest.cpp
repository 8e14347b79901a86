// The options dialog's rules as the user meets them through its controls: what opening shows,
// what the check boxes, the play-time list, the slider and Default change, and what OK writes.

#include "settings/ProgramOptionsForm.h"

#include <gtest/gtest.h>

#include "tests/settings/OpenedForm.h"
#include "tests/settings/TempDir.h"

namespace {

TEST(ProgramOptionsForm, OpenAndOkWritesAllKeysInOrder) {
    // Written in another order and with other spellings of the values; OK rewrites every key.
    OpenedForm opened(
        "[BADGE]\nhighlite:=5\nAvail:=1\nSeasons:=1\n"
        "[GAME]\nend_onseason=4\n"
        "[SOUND]\nSoundFile:=sounds/ding.wav\nPlaySoundOnStart2:=3\n"
        "[AUTO-PLAY]\nPlayTime:=3\n"
        "[GENERAL]\nMinimizeToTray:=2\nAlwaysHint:=0\nAlwaysOnTop:=0\n"
        "[SPEED]\nPlaySpeed:=7\n");
    ASSERT_EQ(opened.form->save(opened.config), std::nullopt);
    // Keys keep their lines; the missing ones join the end of their sections.
    EXPECT_EQ(opened.file(),
              "[BADGE]\nhighlite:=1\nAvail:=1\nSeasons:=1\nFlowers:=0\n"
              "[GAME]\nend_onseason=4\nPlanAhead:=0\n"
              "[SOUND]\nSoundFile:=sounds/ding.wav\nPlaySoundOnStart2:=1\n"
              "[AUTO-PLAY]\nPlayTime:=3\nAlwaysPlayAgain:=1\n"
              "[GENERAL]\nMinimizeToTray:=1\nAlwaysHint:=0\nAlwaysOnTop:=0\n"
              "[SPEED]\nPlaySpeed:=7\n");

    // Into a new file the keys go in the save order, sections in the order first written.
    TempDir other;
    CConfig fresh(other / "Kestavo.ini");
    ASSERT_EQ(opened.form->save(fresh), std::nullopt);
    EXPECT_EQ(readFile(fresh.iniPath()), kAllKeysInOrder);
}

TEST(ProgramOptionsForm, OpeningShowsTheSettingsAndCorrectsOnlyTheSpeed) {
    struct Case {
        const char* name;
        std::string ini;
        std::int32_t speed, playTime, season;
        std::int32_t settingsSpeed;  // in the settings record after opening
    };
    const Case cases[] = {
        {"all keys", kAllKeysInOrder, 7, 3, 4, 7},
        {"empty file", "", 2, 6, 0, 2},
        {"season 7 selects nothing", "[GAME]\nend_onseason=7\n", 2, 6, -1, 2},
        {"negative season", "[GAME]\nend_onseason=-1\n", 2, 6, -1, 2},
        {"play time 9 selects nothing", "[AUTO-PLAY]\nPlayTime:=9\n", 2, -1, 0, 2},
        {"speed 10", "[SPEED]\nPlaySpeed:=10\n", 10, 6, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenedForm opened(c.ini);
        EXPECT_EQ(opened.form->values().playSpeed, c.speed);
        EXPECT_EQ(opened.form->values().playTime, c.playTime);
        EXPECT_EQ(opened.form->values().endOnSeason, c.season);
        EXPECT_EQ(opened.settings.playSpeed, c.settingsSpeed);
    }

    // A record changed since loading (out of range speed): opening corrects the record itself.
    Settings settings;
    settings.playSpeed = 11;
    const ProgramOptionsForm form(settings);
    EXPECT_EQ(settings.playSpeed, 2);
    EXPECT_EQ(form.values().playSpeed, 2);
}

TEST(ProgramOptionsForm, AnIndexWithoutSelectionIsWrittenAsMinusOne) {
    OpenedForm opened("[GAME]\nend_onseason=7\n[AUTO-PLAY]\nPlayTime:=12\n");
    ASSERT_EQ(opened.form->save(opened.config), std::nullopt);
    const std::string file = opened.file();
    EXPECT_NE(file.find("end_onseason=-1\n"), std::string::npos) << file;
    EXPECT_NE(file.find("PlayTime:=-1\n"), std::string::npos) << file;
    // -1 later acts as no season, and as a play time that arms no limit.
    Settings reloaded;
    loadSettings(reloaded, opened.config);
    EXPECT_EQ(reloaded.endOnSeason, -1);
}

TEST(ProgramOptionsForm, PlayTimeGoesTogetherWithPlayingAgain) {
    OpenedForm opened("");
    Settings& v = opened.form->values();
    EXPECT_TRUE(opened.form->playTimeEnabled());

    // "4 hour" selected, then "Always play again" unchecked: the list is disabled and shows
    // "Never Stop", and OK writes 6.
    v.playTime = 2;
    opened.form->playTimeSelected();
    v.alwaysPlayAgain = false;
    opened.form->playAgainClicked(true);
    EXPECT_FALSE(opened.form->playTimeEnabled());
    EXPECT_EQ(v.playTime, 6);
    ASSERT_EQ(opened.form->save(opened.config), std::nullopt);
    EXPECT_NE(opened.file().find("PlayTime:=6\n"), std::string::npos);
    EXPECT_NE(opened.file().find("AlwaysPlayAgain:=0\n"), std::string::npos);

    // Checking it again enables the list and keeps "Never Stop".
    v.alwaysPlayAgain = true;
    opened.form->playAgainClicked(false);
    EXPECT_TRUE(opened.form->playTimeEnabled());
    EXPECT_EQ(v.playTime, 6);

    // Choosing a time checks "Always play again".
    v.alwaysPlayAgain = false;
    opened.form->playAgainClicked(true);
    v.playTime = 0;
    opened.form->playTimeSelected();
    EXPECT_TRUE(v.alwaysPlayAgain);
    EXPECT_TRUE(opened.form->playTimeEnabled());
}

TEST(ProgramOptionsForm, SpeedCaptionFollowsTheSlider) {
    OpenedForm opened("");
    EXPECT_EQ(opened.form->speedCaption(), "Play Speed        2  ");
    opened.form->values().playSpeed = 10;
    EXPECT_EQ(opened.form->speedCaption(), "Play Speed        10  ");
    opened.form->values().playSpeed = 1;
    EXPECT_EQ(opened.form->speedCaption(), "Play Speed        1  ");
}

TEST(ProgramOptionsForm, DisabledSoundControlsStillWriteTheFileName) {
    OpenedForm opened("[SOUND]\nPlaySoundOnStart2:=1\nSoundFile:=a.wav\n");
    Settings& v = opened.form->values();
    EXPECT_TRUE(opened.form->soundControlsEnabled());
    v.playSoundOnStart = false;
    EXPECT_FALSE(opened.form->soundControlsEnabled());
    v.soundFile = "/music/b.wav";
    ASSERT_EQ(opened.form->save(opened.config), std::nullopt);
    EXPECT_NE(opened.file().find("SoundFile:=/music/b.wav\n"), std::string::npos);
    EXPECT_NE(opened.file().find("PlaySoundOnStart2:=0\n"), std::string::npos);
}

TEST(ProgramOptionsForm, PlayButtonResolvesTheFileAgainstTheProgramFolder) {
    OpenedForm opened("");
    Settings& v = opened.form->values();
    EXPECT_EQ(opened.form->soundToPlay("/opt/wendrel"), "/opt/wendrel/Kestavo.wav");
    v.soundFile = "sounds/x.wav";
    EXPECT_EQ(opened.form->soundToPlay("/opt/wendrel"), "/opt/wendrel/sounds/x.wav");
    v.soundFile = "/usr/share/sounds/y.wav";
    EXPECT_EQ(opened.form->soundToPlay("/opt/wendrel"), "/usr/share/sounds/y.wav");
    v.soundFile.clear();
    EXPECT_EQ(opened.form->soundToPlay("/opt/wendrel"), std::nullopt);
}

TEST(ProgramOptionsForm, DefaultSetsTheInitialValuesAndWritesNothing) {
    OpenedForm opened(kAllKeysInOrder);
    Settings& v = opened.form->values();
    v.soundFile = "elsewhere.wav";
    opened.form->restoreDefaults();
    EXPECT_EQ(v.playSpeed, 2);
    EXPECT_TRUE(v.alwaysHint);
    EXPECT_FALSE(v.minimizeToTray);
    EXPECT_TRUE(v.alwaysOnTop);
    EXPECT_TRUE(v.alwaysPlayAgain);
    EXPECT_EQ(v.playTime, 6);
    EXPECT_FALSE(v.playSoundOnStart);
    EXPECT_EQ(v.soundFile, "Kestavo.wav");
    EXPECT_EQ(v.endOnSeason, 0);
    EXPECT_FALSE(v.matchSeasons || v.matchFlowers || v.showHighlightedMatches || v.showAllMatches);
    EXPECT_EQ(opened.form->speedCaption(), "Play Speed        2  ");
    EXPECT_FALSE(opened.form->soundControlsEnabled());
    EXPECT_TRUE(opened.form->playTimeEnabled());
    // Then Cancel: the dialog ends without a save, and the file is as it was.
    EXPECT_EQ(opened.file(), kAllKeysInOrder);
    // OK instead writes the defaults.
    ASSERT_EQ(opened.form->save(opened.config), std::nullopt);
    Settings reloaded;
    reloaded.playSpeed = 9;
    loadSettings(reloaded, opened.config);
    EXPECT_EQ(reloaded, Settings{});
}

TEST(ProgramOptionsForm, HiddenCheckBoxesAndPlanAheadKeepTheirValues) {
    OpenedForm opened("[BADGE]\nSeasons:=1\nFlowers:=1\nhighlite:=1\n[GAME]\nPlanAhead:=1\n");
    ASSERT_EQ(opened.form->save(opened.config), std::nullopt);
    Settings reloaded;
    loadSettings(reloaded, opened.config);
    EXPECT_TRUE(reloaded.matchSeasons);
    EXPECT_TRUE(reloaded.matchFlowers);
    EXPECT_TRUE(reloaded.showHighlightedMatches);
    EXPECT_FALSE(reloaded.showAllMatches);
    EXPECT_TRUE(reloaded.planAhead);
}

TEST(ProgramOptionsForm, RefusedSaveSaysWhyAndLosesNothing) {
    struct Case {
        const char* name;
        std::string soundFile;
        std::string says;
    };
    // A folder that cannot be written: tests/settings/SettingsPosixTest.cpp.
    const Case cases[] = {
        {"line break in the sound file name", "new\nline.wav", "line break"},
        {"carriage return", "a\r.wav", "line break"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenedForm opened(kAllKeysInOrder);
        opened.form->values().soundFile = c.soundFile;
        opened.form->values().playSpeed = 9;
        const Settings before = opened.form->values();
        const std::optional<std::string> failure = opened.form->save(opened.config);
        ASSERT_TRUE(failure.has_value());
        EXPECT_NE(failure->find(c.says), std::string::npos) << *failure;
        EXPECT_EQ(opened.form->values(), before);   // the dialog keeps what the user entered
        EXPECT_EQ(opened.file(), kAllKeysInOrder);  // and the file is as it was
    }

    // A folder where the file belongs, and a file too long to be read in full.
    const struct {
        const char* name;
        void (*place)(const std::filesystem::path&);
        const char* says;
    } unusable[] = {
        {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, "is a folder"},
        {"too large", [](const std::filesystem::path& p) { writeFile(p, std::string(kIniReadLimit + 1, ';')); },
         "cannot be read in full"},
    };
    for (const auto& u : unusable) {
        SCOPED_TRACE(u.name);
        TempDir dir;
        CConfig config(dir / "Kestavo.ini");
        u.place(config.iniPath());
        Settings settings;
        const std::optional<std::string> failure = ProgramOptionsForm(settings).save(config);
        ASSERT_TRUE(failure.has_value());
        EXPECT_NE(failure->find(u.says), std::string::npos) << *failure;
    }

    // Without a known program folder there is no file to write.
    Settings settings;
    const ProgramOptionsForm form(settings);
    CConfig nowhere{std::filesystem::path()};
    const std::optional<std::string> failure = form.save(nowhere);
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->find("folder is unknown"), std::string::npos) << *failure;
}

}  // namespace
