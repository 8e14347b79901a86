#pragma once
// Whether the part of the game that automatic play reads and clicks can be seen whole on the
// screen. Clicks into a part that is off the screen or under another window would land on
// nothing or on that window, and its pixels would be read wrong.

enum class GameVisibility {
    kVisible,
    kPartlyOffScreen,  // a part lies outside the screen
    kCovered,          // another window in front of the game overlaps it
};

// Why no game area is found in a known game window, as far as the window itself tells.
enum class AreaSearchObstacle {
    kNone,             // nothing seen: the game area is searched for
    kMinimised,        // the game window is minimised
    kPartlyOffScreen,  // a part of the game window lies outside the screen
    kNotInFront,       // the new window's zoom reset waits for it to be in front
    kPageNotSettling,  // the browser's page did not reach the game's size in a few resizes
};
