// The main window's start-up sequence against a recording window and the cycle's fakes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/MainWindowStartup.h"
#include "tests/app/CycleFakes.h"
#include "tests/settings/TempDir.h"

namespace {

// Logs each start-up action in order. dpiSum and seconds are the answers to the host's two
// queries, and seconds comes back as the random seed.
class RecordingHost final : public StartupHost {
public:
    std::vector<std::string> calls;
    // 96 + 96 is the sum that yields scale 1.0 in the scaling cases below.
    std::int32_t dpiSum = 192;
    std::int64_t seconds = 1'790'000'123;

    void initSkin() override { calls.push_back("skin"); }
    void setWindowIcon() override { calls.push_back("icon"); }
    void attachDisplay() override { calls.push_back("display"); }
    void loadDialogIcons() override { calls.push_back("dialog icons"); }
    void seedRandom(std::uint32_t seed) override { calls.push_back("seed " + std::to_string(seed)); }
    void makeForeground() override { calls.push_back("foreground"); }
    void setTopmost(bool topmost) override { calls.push_back(topmost ? "topmost" : "not topmost"); }
    void playSoundAsync(const std::string& path) override { calls.push_back("sound " + path); }
    void publishMainWindow() override { calls.push_back("publish"); }
    void placeButton(int id, Point p, skin::Size s) override {
        calls.push_back("button " + std::to_string(id) + " " + std::to_string(p.x) + "," + std::to_string(p.y) + " " +
                        std::to_string(s.width) + "x" + std::to_string(s.height));
    }
    std::int32_t screenDpiSum() override { return dpiSum; }
    void scaleWindow(double scale) override { calls.push_back("scale " + std::to_string(scale)); }
    std::int64_t calendarSeconds() override { return seconds; }
};

// run passes the temporary folder as the program folder, so a relative sound file name resolves to
// a path inside it.
struct StartupRig {
    TempDir dir;
    RecordingHost host;
    CycleRig cycle;
    Settings settings;
    CConfig config{dir / "Kestavo.ini"};

    void run() {
        runMainWindowStartup(host, StartupContext{settings, config, cycle.cycle, dir.path().string()});
    }
};

// Placements at scale 1.0; the scaled cases below derive their values from these.
const std::vector<std::string> kButtonPlacements = {
    "button 1004 30,241 71x30", "button 1005 31,274 71x30", "button 1003 128,241 71x30", "button 1006 128,274 71x30"};

TEST(MainWindowStartup, FirstStartWithoutIniFile) {
    StartupRig r;
    r.run();
    std::vector<std::string> expected = {"skin", "icon", "display", "dialog icons", "seed 1790000123", "foreground",
                                         "topmost", "publish", "scale 1.000000"};
    expected.insert(expected.end(), kButtonPlacements.begin(), kButtonPlacements.end());
    EXPECT_EQ(r.host.calls, expected);
    EXPECT_EQ(r.settings, Settings{});
    // Start-up reads the ini file but never creates it.
    EXPECT_FALSE(std::filesystem::exists(r.dir / "Kestavo.ini"));  // nothing written
    EXPECT_EQ(r.cycle.view.texts[kGamesSlot], "Games: 0");
    EXPECT_FALSE(r.cycle.cycle.autoPlayOn());
    EXPECT_TRUE(r.cycle.cycle.readyForStep());
    // The main tick runs after 500 ms.
    EXPECT_EQ(r.cycle.timers.period(kMainTickTimer), 500u);
    // Start-up also arms the play clock enable timer with a period of 60 s.
    EXPECT_EQ(r.cycle.timers.period(kPlayClockEnableTimer), 60000u);
    EXPECT_EQ(r.cycle.game.scans, 0);
    r.cycle.timers.advance(500);
    EXPECT_EQ(r.cycle.game.scans, 1);
}

// Compares only the calls between the seed and "publish". With AlwaysOnTop:=0 there is neither
// "foreground" nor "topmost". The sound plays only when PlaySoundOnStart2 is 1 and SoundFile is
// not empty. An absolute path is used exactly as given.
TEST(MainWindowStartup, SettingsDecideTopmostAndSound) {
    struct Case {
        const char* ini;
        std::vector<std::string> expected;  // the calls between the seed and "publish"
    };
    const std::vector<Case> cases = {
        {"[GENERAL]\nAlwaysOnTop:=0\n", {"not topmost"}},
        {"[SOUND]\nPlaySoundOnStart2:=1\nSoundFile:=ding.wav\n", {"foreground", "topmost", "sound {dir}/ding.wav"}},
        {"[SOUND]\nPlaySoundOnStart2:=1\nSoundFile:=/usr/share/sounds/x.wav\n",
         {"foreground", "topmost", "sound /usr/share/sounds/x.wav"}},
        {"[SOUND]\nPlaySoundOnStart2:=1\nSoundFile:=\n", {"foreground", "topmost"}},
        {"[SOUND]\nPlaySoundOnStart2:=0\nSoundFile:=ding.wav\n", {"foreground", "topmost"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        StartupRig r;
        writeFile(r.dir / "Kestavo.ini", c.ini);
        r.run();
        const auto seed = std::find(r.host.calls.begin(), r.host.calls.end(), "seed 1790000123");
        const auto publish = std::find(r.host.calls.begin(), r.host.calls.end(), "publish");
        ASSERT_NE(seed, r.host.calls.end());
        ASSERT_NE(publish, r.host.calls.end());
        std::vector<std::string> between(seed + 1, publish);
        // Replaces the random temporary folder path with {dir}, so the expected strings do not
        // depend on it.
        for (std::string& call : between) {
            const auto at = call.find(r.dir.path().string());
            if (at != std::string::npos) call.replace(at, r.dir.path().string().size(), "{dir}");
        }
        EXPECT_EQ(between, c.expected);
    }
}

// Scale is dpiSum / 192, so 240 gives 1.25. Each coordinate and size is scaled and rounded to the
// nearest integer, with halves rounded up. For example, 30 * 1.25 = 37.5 becomes 38, 241 * 1.25 =
// 301.25 becomes 301, and 71 * 1.5 = 106.5 becomes 107.
TEST(MainWindowStartup, DisplayScalingScalesTheWindowAndPlacesTheButtonsAtThatScale) {
    struct Case {
        std::int32_t dpiSum;
        std::vector<std::string> expected;  // the calls from the scaling to the last button placement
    };
    const std::vector<Case> cases = {
        {96 + 96, {"scale 1.000000", "button 1004 30,241 71x30", "button 1005 31,274 71x30",
                   "button 1003 128,241 71x30", "button 1006 128,274 71x30"}},
        {120 + 120, {"scale 1.250000", "button 1004 38,301 89x38", "button 1005 39,343 89x38",
                     "button 1003 160,301 89x38", "button 1006 160,343 89x38"}},
        {144 + 144, {"scale 1.500000", "button 1004 45,362 107x45", "button 1005 47,411 107x45",
                     "button 1003 192,362 107x45", "button 1006 192,411 107x45"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpiSum);
        StartupRig r;
        r.host.dpiSum = c.dpiSum;
        r.run();
        const auto first = std::find(r.host.calls.begin(), r.host.calls.end(), c.expected.front());
        ASSERT_NE(first, r.host.calls.end());
        // Guards the slice below, so first + size cannot run past the end of the calls.
        ASSERT_GE(r.host.calls.end() - first, static_cast<std::ptrdiff_t>(c.expected.size()));
        EXPECT_EQ(std::vector<std::string>(first, first + static_cast<std::ptrdiff_t>(c.expected.size())), c.expected);
    }
}

}  // namespace
