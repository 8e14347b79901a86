#pragma once
// How the action player left an action list, as the control cycle learns it.

enum class ActionOutcome {
    kDone,           // played, or dropped for a reason the next step checks again (no game area, a
                     // held button, the game not in front, AutoPlay off)
    kUserTookMouse,  // the pointer was not where the program last put it: the rest was dropped
    kGameHidden,     // right before a press the game could no longer be seen whole: the rest was dropped
    kInputFailed,    // the window system refused an injected event: the rest was dropped
};
