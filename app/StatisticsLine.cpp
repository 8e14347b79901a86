/*
 * Keeps the games counter and the play clock and writes them into the view's text slots.
 * updateStatistics is fed each scanned state, and timers drive playClockTick. The clock is a start
 * time that each ended hold moves forward, so held spans drop out.
 */
#include "app/StatisticsLine.h"

#include <cstdio>

StatisticsLine::StatisticsLine(CycleView& view, GamePort& game, CycleClock& clock)
    : view_(view), game_(game), clock_(clock) {}

void StatisticsLine::updateStatistics(const std::string& state) {
    // After a count, countArmed_ stays false until a scan without the dialog, so one dialog that
    // stays up counts once.
    if (screenStateAt(state, kEndOfGamePosition) == 'X') {
        if (countArmed_) {
            countArmed_ = false;
            ++gamesPlayed_;
            showGames();
        }
    } else if (game_.isGameForeground()) {
        countArmed_ = true;
    }
}

void StatisticsLine::showGames() {
    char text[32];
    std::snprintf(text, sizeof text, "Games: %d", static_cast<int>(gamesPlayed_));
    view_.setText(kGamesSlot, text);
}

void StatisticsLine::markAutoPlayStart() {
    autoPlayStart_ = clock_.localTimeMs();
    heldSince_.reset();
}

void StatisticsLine::holdPlayClock(bool held) {
    // A repeated call with the same value changes nothing, so a hold is never restarted or
    // released twice.
    if (held == heldSince_.has_value()) return;
    if (held) {
        heldSince_ = clock_.localTimeMs();
    } else {
        // With a start of 1000, a hold from 5000 and a release at 8000, the start becomes 4000,
        // and at 8000 the clock shows 4 s.
        autoPlayStart_ += clock_.localTimeMs() - *heldSince_;
        heldSince_.reset();
    }
}

void StatisticsLine::playClockTick() {
    if (!playClockEnabled_) return;
    // While held, the clock shows the time frozen at the hold's start.
    const std::int64_t now = heldSince_ ? *heldSince_ : clock_.localTimeMs();
    view_.setText(kPlayClockSlot, formatPlayClock(now - autoPlayStart_));
}

std::string StatisticsLine::formatPlayClock(std::int64_t elapsedMs) {
    // The magnitude is taken in unsigned arithmetic so that even INT64_MIN is safe.
    std::uint64_t magnitude = elapsedMs < 0 ? 0 - static_cast<std::uint64_t>(elapsedMs)
                                            : static_cast<std::uint64_t>(elapsedMs);
    // Rounds half up: 1499 ms gives 1 s, and 1500 ms gives 2 s.
    std::uint64_t seconds = magnitude / 1000 + (magnitude % 1000 >= 500 ? 1 : 0);
    // Wraps a day: 90000 s becomes 3600 s, shown as "01:00:00".
    seconds %= 24 * 3600;
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", static_cast<unsigned>(seconds / 3600),
                  static_cast<unsigned>(seconds / 60 % 60), static_cast<unsigned>(seconds % 60));
    return text;
}
