#pragma once
// The program's own recognition run in the test's process on the same X display, so that a test
// knows where the program finds the game and which move it will show.

#include <string>

#include "platform/EventPump.h"
#include "platform/SystemClock.h"
#include "recognition/GameScreen.h"
#include "settings/Settings.h"
#include "solver/Engine.h"
#include "util/Random.h"
#include "xsession/ChildProcess.h"

struct LocalGameReading {
    // `programWindow` is the program's main window, which the discovery never takes for the game.
    LocalGameReading(WindowSystem& windows, InputDevice& input, WindowHandle programWindow)
        : screen({windows, input, clock, pump, random}, engine, settings) {
        screen.windowFinder().setOwnMainWindow(programWindow);
    }

    // Scans until the game area is located, keeping the last screen-state string; false when it
    // was not located within `ms`.
    bool locate(int ms) {
        return waitFor([&] {
            state = screen.scanScreen();
            return screen.hasGameArea();
        }, ms);
    }

    SystemClock clock;
    NullEventPump pump;
    PseudoRandom random{1};
    Settings settings;
    Engine engine;
    GameScreen screen;
    std::string state;
};
