/*
 * Drives a StartupHost through the start-up steps in one fixed order, ending with the control
 * cycle.
 */
#include "app/MainWindowStartup.h"

#include "app/ControlCycle.h"

void runMainWindowStartup(StartupHost& host, const StartupContext& context) {
    host.initSkin();
    host.setWindowIcon();
    host.attachDisplay();
    host.loadDialogIcons();
    // Click positions depend on the generator; two starts in the same second click alike.
    host.seedRandom(static_cast<std::uint32_t>(host.calendarSeconds()));

    // Settings load before the topmost and sound steps, which read them.
    loadSettings(context.settings, context.config);
    if (context.settings.alwaysOnTop) {
        host.makeForeground();
        host.setTopmost(true);
    } else {
        host.setTopmost(false);
    }
    if (context.settings.playSoundOnStart && !context.settings.soundFile.empty()) {
        // Skipped for an empty file name; a relative name is resolved against the program
        // directory.
        host.playSoundAsync(resolveProgramPath(context.programDirectory, context.settings.soundFile));
    }

    host.publishMainWindow();
    // The scale comes from the DPI sum; buttons are placed only after scaleWindow, with scaled
    // places and sizes.
    const double scale = skin::scaleForDpiSum(host.screenDpiSum());
    host.scaleWindow(scale);
    for (const skin::ButtonPlace& place : skin::kButtonPlaces) {
        host.placeButton(place.id, skin::scaledPoint(place.topLeft, scale),
                         {skin::scaled(skin::kButtonWidth, scale), skin::scaled(skin::kButtonHeight, scale)});
    }
    // The cycle starts last, once the window is fully laid out.
    context.cycle.start();
}
