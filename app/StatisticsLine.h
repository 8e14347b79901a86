#pragma once
// The statistics line of the main window: the games counter (text slot 2) and the play
// clock (text slot 1) that shows how long the current AutoPlay run has lasted, the time it was
// held left out.

#include <cstdint>
#include <optional>
#include <string>

#include "app/CycleInterfaces.h"

class StatisticsLine {
public:
    StatisticsLine(CycleView& view, GamePort& game, CycleClock& clock);

    // Counts each appearance of the end-of-game dialog (position 22) once; the counter is
    // armed again by a scan without it taken while the game window is in front.
    // Throws std::invalid_argument for a string shorter than 23 characters.
    void updateStatistics(const std::string& state);

    // Writes "Games: <gamesPlayed>" into slot 2 (start-up shows "Games: 0").
    void showGames();

    // Timer 108's work: from now on the play clock is shown.
    void enablePlayClock() { playClockEnabled_ = true; }
    // AutoPlay was switched on: the play clock counts from now, not held.
    void markAutoPlayStart();
    // While held the play clock keeps its time; once let go it counts on from there.
    void holdPlayClock(bool held);
    // Timer 107's work: slot 1 shows the time since autoPlayStart, once the clock is enabled.
    void playClockTick();

    std::int32_t gamesPlayed() const { return gamesPlayed_; }
    bool countArmed() const { return countArmed_; }
    bool playClockEnabled() const { return playClockEnabled_; }
    std::int64_t autoPlayStart() const { return autoPlayStart_; }

    // "%H:%M:%S" of a duration taken as a time of day: rounded to the nearest second, hours
    // wrapping after 24. A negative duration shows its magnitude, as a day count would.
    static std::string formatPlayClock(std::int64_t elapsedMs);

private:
    CycleView& view_;
    GamePort& game_;
    CycleClock& clock_;
    std::int32_t gamesPlayed_ = 0;
    bool countArmed_ = true;
    bool playClockEnabled_ = false;
    // Moved on by the time each hold lasted.
    std::int64_t autoPlayStart_ = 0;
    std::optional<std::int64_t> heldSince_;
};
