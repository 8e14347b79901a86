#pragma once
// Keeps a click from being followed by another one on a picture of the game taken before the
// first took effect: a browser may show the game's new picture late. After clicks, a reading of
// the game counts only once it shows what the clicks should change, and, when it had to be waited
// for, once it has stayed the same on two readings in a row; a picture that shows no change at
// all for kLimitMs after the clicks counts as it is (the clicks changed nothing).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "solver/Tile.h"
#include "util/Geometry.h"

// What a reading of the game shows that a click can change: the screen-state string, where the
// tiles lie (not their face codes, which every reading hands out afresh) and the hint marks.
struct GamePicture {
    struct Place {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t layer = 0;
        bool held = false;
        friend bool operator==(const Place&, const Place&) = default;
    };
    std::string state;
    std::vector<Place> tiles;
    std::vector<Point> hints;

    static GamePicture of(const std::string& state, const Board& board, const std::vector<Point>& hints);
    // A tile on the board (not held) has its reference point here.
    bool hasBoardTileAt(Point point) const;
    friend bool operator==(const GamePicture&, const GamePicture&) = default;
};

class ClickEffectWatch {
public:
    static constexpr std::uint32_t kLimitMs = 3000;

    // Clicks were made on the game as `before` showed it, at `now`. `tiles`: the reference points
    // of the tiles clicked (a move), which its effect takes off the board; empty for a button,
    // whose effect is any change of the picture.
    void clicked(GamePicture before, std::vector<Point> tiles, std::uint32_t now);
    // Whether `reading`, taken at `now`, may be acted on; false while it still has to be waited for.
    bool ready(const GamePicture& reading, std::uint32_t now);
    bool waiting() const { return pending_.has_value(); }

private:
    bool showsEffect(const GamePicture& reading) const;

    struct Pending {
        GamePicture before;
        std::vector<Point> tiles;
        std::uint32_t since = 0;
        std::optional<GamePicture> lastReading;  // set once a reading had to be waited for
    };
    std::optional<Pending> pending_;
};
