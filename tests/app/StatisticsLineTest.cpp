// The games counter and the play clock.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "app/StatisticsLine.h"
#include "tests/app/CycleFakes.h"

namespace {

// One VirtualTimers serves as both the game's timers and the line's clock, so setting now moves
// both.
struct StatisticsRig {
    VirtualTimers clock;
    FakeGame game{clock};
    FakeView view;
    StatisticsLine line{view, game, clock};
};

TEST(StatisticsLine, EachEndOfGameDialogIsCountedOnce) {
    struct Scan {
        bool endOfGame;
        bool foreground;
    };
    struct Case {
        const char* name;
        std::vector<Scan> scans;
        int games;
    };
    const Case cases[] = {
        {"dialog in five consecutive scans", {{true, true}, {true, true}, {true, true}, {true, true}, {true, true}}, 1},
        {"board between them scanned in the background", {{true, true}, {false, false}, {true, true}}, 1},
        {"board between them scanned in front", {{true, true}, {false, true}, {true, true}}, 2},
        {"first dialog seen in the background", {{true, false}}, 1},
        {"no dialog", {{false, true}, {false, false}}, 0},
        {"three games", {{true, true}, {false, true}, {true, false}, {false, true}, {true, true}}, 3},
    };
    // Each case gets a fresh rig, because the count carries over between scans.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StatisticsRig r;
        for (const Scan& s : c.scans) {
            r.game.foreground = s.foreground;
            // stateWith({22}) marks an end-of-game dialog. A dialog stays one game until a
            // foreground scan without it comes between; background scans without it change
            // nothing.
            r.line.updateStatistics(s.endOfGame ? stateWith({22}) : stateWith({21, 23}));
        }
        EXPECT_EQ(r.line.gamesPlayed(), c.games);
        // The slot stays empty until the first game is counted.
        EXPECT_EQ(r.view.texts[kGamesSlot], c.games ? "Games: " + std::to_string(c.games) : "");
    }
}

TEST(StatisticsLine, StateMustReachPosition22) {
    StatisticsRig r;
    // Twenty-two characters end at index 21, one short of position 22. Twenty-three 'X' characters
    // reach it and count as a game.
    EXPECT_THROW(r.line.updateStatistics(std::string(22, 'X')), std::invalid_argument);
    EXPECT_THROW(r.line.updateStatistics(""), std::invalid_argument);
    EXPECT_EQ(r.line.gamesPlayed(), 0);
    r.line.updateStatistics(std::string(23, 'X'));
    EXPECT_EQ(r.line.gamesPlayed(), 1);
}

TEST(StatisticsLine, PlayClockFormat) {
    constexpr std::int64_t kSecond = 1000;
    constexpr std::int64_t kHour = 3600 * kSecond;
    struct Case {
        std::int64_t elapsedMs;
        const char* text;
    };
    // The clock rounds to the nearest second (499 gives 0, 500 gives 1, an hour less 1 ms gives
    // 01:00:00). It wraps every 24 hours and shows a negative span by its magnitude, so both int64
    // extremes give the same text.
    const Case cases[] = {
        {0, "00:00:00"},
        {499, "00:00:00"},
        {500, "00:00:01"},
        {30 * kSecond, "00:00:30"},
        {kHour - 1, "01:00:00"},
        {23 * kHour + 59 * 60 * kSecond + 59 * kSecond + 400, "23:59:59"},
        {24 * kHour, "00:00:00"},
        {25 * kHour + 5 * 60 * kSecond, "01:05:00"},
        {-30 * kSecond, "00:00:30"},
        {std::numeric_limits<std::int64_t>::min(), "07:12:56"},
        {std::numeric_limits<std::int64_t>::max(), "07:12:56"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsedMs);
        EXPECT_EQ(StatisticsLine::formatPlayClock(c.elapsedMs), c.text);
    }
}

TEST(StatisticsLine, PlayClockTicksOnlyOnceEnabled) {
    StatisticsRig r;
    r.clock.now = 1000;
    r.line.markAutoPlayStart();
    r.clock.now = 31000;
    r.line.playClockTick();
    // Before enablePlayClock, a tick leaves the slot empty even though the start was marked.
    EXPECT_EQ(r.view.texts[kPlayClockSlot], "");

    r.line.enablePlayClock();
    r.line.playClockTick();
    // 31000 minus the start at 1000 is 30 s.
    EXPECT_EQ(r.view.texts[kPlayClockSlot], "00:00:30");

    // 25 h 5 min after the start wraps past a day to 01:05:00.
    r.clock.now = 1000 + (25 * 3600 + 5 * 60) * 1000;
    r.line.playClockTick();
    EXPECT_EQ(r.view.texts[kPlayClockSlot], "01:05:00");
}

// A hold keeps the clock's time; the held time never counts, however often it is held.
TEST(StatisticsLine, AHeldPlayClockKeepsItsTime) {
    StatisticsRig r;
    r.line.enablePlayClock();
    r.clock.now = 1000;
    r.line.markAutoPlayStart();
    r.clock.now = 11000;
    r.line.holdPlayClock(true);
    r.clock.now = 41000;
    r.line.holdPlayClock(true);  // already held: the hold still counts from 11000
    r.line.playClockTick();
    // 10 s runs from the start at 1000 to the hold at 11000; the 30 s held by tick time are left
    // out.
    EXPECT_EQ(r.view.texts[kPlayClockSlot], "00:00:10");
    r.line.holdPlayClock(false);
    r.clock.now = 46000;
    r.line.playClockTick();
    // The release at 41000 resumes counting: 10 s plus the 5 s up to 46000.
    EXPECT_EQ(r.view.texts[kPlayClockSlot], "00:00:15");
    r.line.holdPlayClock(false);  // not held: nothing changes
    r.line.holdPlayClock(true);
    r.clock.now = 106000;
    r.line.holdPlayClock(false);
    r.clock.now = 108000;
    r.line.playClockTick();
    // The hold from 46000 to 106000 drops 60 s, leaving 15 s plus the 2 s up to 108000.
    EXPECT_EQ(r.view.texts[kPlayClockSlot], "00:00:17");
}

}  // namespace
