/*
 * Reads which text a slot of the program's client area shows by redrawing each candidate onto a
 * rebuilt skin background and counting pixels that differ from the screenshot. readSlotText calls
 * initTextRendering before any drawing, draws through wxWidgets, converts the result with fromWx
 * and scores it with differences. statusTexts supplies the candidate list for the status slot.
 */
#include "tests/gui/SlotReader.h"

#include <cstdlib>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include "app/ControlCycle.h"
#include "app/SessionNotices.h"
#include "app/WindowPlacement.h"
#include "imaging/BitmapOps.h"
#include "ui/SkinLayout.h"
#include "ui/wx/SkinText.h"
#include "ui/wx/WxPictures.h"

namespace {

// Each pixel is stored as blue, green, red; alpha is dropped.
PixelBitmap fromWx(const wxBitmap& bitmap) {
    const wxImage image = bitmap.ConvertToImage();
    PixelBitmap out(image.GetWidth(), image.GetHeight());
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            out.set(x, y, {image.GetBlue(x, y), image.GetGreen(x, y), image.GetRed(x, y)});
    return out;
}

// A size mismatch gives -1, which readSlotText never accepts; otherwise the count of unequal
// pixels, e.g. 3 for two 10x10 crops differing in 3 pixels.
std::int64_t differences(const PixelBitmap& a, const PixelBitmap& b) {
    if (a.width() != b.width() || a.height() != b.height()) return -1;
    std::int64_t n = 0;
    for (std::int32_t y = 0; y < a.height(); ++y)
        for (std::int32_t x = 0; x < a.width(); ++x) n += a.at(x, y) == b.at(x, y) ? 0 : 1;
    return n;
}

// A rendering this close is the same text: antialiasing may differ in a few pixels.
constexpr std::int64_t kSameTextDifferences = 12;

}  // namespace

bool initTextRendering() {
    // The static lambda runs once per process; the initializer is never deleted, so wxWidgets
    // stays up for every later call.
    static wxInitializer* initializer = [] {
        // Set before wxWidgets starts GTK, so GTK opens the X11 display named by DISPLAY.
        setenv("GDK_BACKEND", "x11", 1);
        // A wxApp instance must exist before wxInitializer sets up the library.
        wxApp::SetInstance(new wxApp);
        return new wxInitializer;
    }();
    return initializer->IsOk();
}

std::string readSlotText(const PixelBitmap& client, int slot, const std::vector<std::string>& candidates,
                         double scale) {
    // An empty screenshot or failed initialisation gives the same answer as no close match.
    if (client.empty() || !initTextRendering()) return "(unreadable)";
    // `slot` must be a valid index into the rectangles textSlotRects returns.
    const Region rect = skin::textSlotRects(client.width(), client.height(), scale)[static_cast<std::size_t>(slot)];
    const PixelBitmap shown = CropBitmap(client, rect);
    // A client shorter than the scaled skin height is the collapsed window, so the background is
    // built with the scaled collapse offset to match it.
    const bool collapsed = client.height() < skin::scaled(skin::kSkinHeight, scale);
    const PixelBitmap background =
        skin::skinBackground(scaledPicture(LoadResourceBitmap(skin::kSkinPicture).value_or(PixelBitmap()), scale),
                             client.width(), client.height(), collapsed ? skin::scaled(skin::kCollapseOffset, scale) : 0);
    const wxFont font = slotFont(scale);
    std::string best = "(unreadable)";
    // Starting one above the threshold accepts only renderings with at most 12 differing pixels;
    // since only a strictly smaller count replaces the best, a tie keeps the earlier candidate (5
    // then 5 keeps the first).
    std::int64_t bestDifferences = kSameTextDifferences + 1;
    for (const std::string& text : candidates) {
        // A fresh canvas for each candidate, so no earlier text remains on it.
        wxBitmap canvas = toWxBitmap(background);
        {
            // The DC is scoped so it is destroyed, releasing the bitmap, before the canvas is
            // converted.
            wxMemoryDC dc(canvas);
            drawSlotText(dc, font, rect, text);
        }
        // Only the slot's rectangle is compared, so the rest of the window does not count.
        const std::int64_t d = differences(CropBitmap(fromWx(canvas), rect), shown);
        if (d >= 0 && d < bestDifferences) {
            bestDifferences = d;
            best = text;
        }
    }
    return best;
}

const std::vector<std::string>& statusTexts() {
    // The empty string comes first, so an empty slot reads as ""; earlier entries win ties.
    static const std::vector<std::string> texts = {"",
                                                   ControlCycle::kGameNotFound,
                                                   ControlCycle::kSearchingForArea,
                                                   ControlCycle::kGameWindowMinimised,
                                                   ControlCycle::kGameNotInFront,
                                                   ControlCycle::kPageFitStopped,
                                                   ControlCycle::kGameTabHidden,
                                                   ControlCycle::kDrawnAt125,
                                                   ControlCycle::kDrawnAt150,
                                                   ControlCycle::kDrawnAt200,
                                                   ControlCycle::kMonitoring,
                                                   ControlCycle::kThinking,
                                                   ControlCycle::kPlaying,
                                                   ControlCycle::kGamePartlyOffScreen,
                                                   ControlCycle::kGameCovered,
                                                   ControlCycle::kNoGameToPlay,
                                                   ControlCycle::kNoAreaToPlay,
                                                   ControlCycle::kOffScreenToPlay,
                                                   ControlCycle::kMinimisedToPlay,
                                                   ControlCycle::kNotInFrontToPlay,
                                                   ControlCycle::kTabHiddenToPlay,
                                                   ControlCycle::kDrawnAt125ToPlay,
                                                   ControlCycle::kDrawnAt150ToPlay,
                                                   ControlCycle::kDrawnAt200ToPlay,
                                                   ControlCycle::kBusyToPlay,
                                                   kMoveOffGameStatus,
                                                   ControlCycle::kUserHasMouse,
                                                   ControlCycle::kMouseInputRefused,
                                                   kWaylandStatus};
    return texts;
}
