#pragma once
// Whether the part of the game that automatic play reads and clicks can be seen whole on the
// screen. Clicks into a part that is off the screen or under another window would land on
// nothing or on that window, and its pixels would be read wrong.

enum class GameVisibility {
    kVisible,
    kPartlyOffScreen,  // a part lies outside the screen
    kCovered,          // another window in front of the game overlaps it
};
