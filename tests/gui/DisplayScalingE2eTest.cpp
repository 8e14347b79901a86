// The main window at 96, 120 and 144 pixels per inch (Xft.dpi): the whole client area grows with
// the desktop's text size, so every text sits in its slot on the skin's frames and every status
// text fits its slot whole. Screenshots of the three are kept in the build folder.

#include "tests/gui/ProgramFixture.h"

#include <wx/dcmemory.h>

#include <X11/Xatom.h>

#include "app/SessionNotices.h"
#include "imaging/PngCodec.h"
#include "ui/wx/SkinText.h"
#include "ui/wx/WxPictures.h"

#ifndef WENDREL_SCREENSHOT_DIR
#error "WENDREL_SCREENSHOT_DIR must name the folder for the screenshots"
#endif

namespace program_e2e {
namespace {

struct Resolution {
    int dpi;
    double scale;
};
constexpr Resolution kResolutions[] = {{96, 1.0}, {120, 1.25}, {144, 1.5}};

// Every text the program puts into a slot, with the slot it goes to.
std::vector<std::pair<int, std::string>> slotTexts() {
    std::vector<std::pair<int, std::string>> texts;
    for (const std::string& status : statusTexts()) texts.emplace_back(kStatusSlot, status);
    for (const char* games : {"Games: 0", "Games: 9999"}) texts.emplace_back(kGamesSlot, games);
    texts.emplace_back(kPlayClockSlot, "23:59:59");
    texts.emplace_back(kBugReportSlot, "Screen: 8:9999,9999");
    return texts;
}

class DisplayScalingE2e : public ProgramE2e {
protected:
    void TearDown() override {
        // The server is shared with the suite's other tests: back to no resolution set.
        if (dpy_ != nullptr) XDeleteProperty(dpy_, DefaultRootWindow(dpy_), XInternAtom(dpy_, "RESOURCE_MANAGER", False));
        if (dpy_ != nullptr) XSync(dpy_, False);
        ProgramE2e::TearDown();
    }

    // The resolution a desktop sets for its text, as xrdb does.
    void setTextResolution(int dpi) {
        const std::string resources = "Xft.dpi:\t" + std::to_string(dpi) + "\n";
        XChangeProperty(dpy_, DefaultRootWindow(dpy_), XInternAtom(dpy_, "RESOURCE_MANAGER", False), XA_STRING, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(resources.data()),
                        static_cast<int>(resources.size()));
        XSync(dpy_, False);
    }
};

TEST_F(DisplayScalingE2e, EveryTextFitsItsSlotAtEachResolution) {
    for (const Resolution& r : kResolutions) {
        const auto slots = skin::textSlotRects(skin::scaled(skin::kSkinWidth, r.scale),
                                               skin::scaled(skin::kSkinHeight, r.scale), r.scale);
        wxBitmap canvas(8, 8);
        wxMemoryDC dc(canvas);
        dc.SetFont(slotFont(r.scale));
        for (const auto& [slot, text] : slotTexts()) {
            const wxSize extent = dc.GetTextExtent(wxString::FromUTF8(text));
            const Region& rect = slots[static_cast<std::size_t>(slot)];
            EXPECT_LE(extent.GetWidth(), rect.width()) << r.dpi << " dpi, slot " << slot << ": \"" << text << "\"";
            EXPECT_LE(extent.GetHeight(), rect.height() + 2) << r.dpi << " dpi, slot " << slot << ": \"" << text << "\"";
        }
    }
}

TEST_F(DisplayScalingE2e, TextsSitInTheirSlotsOnTheSkinAt96And120And144Dpi) {
    for (const Resolution& r : kResolutions) {
        SCOPED_TRACE(r.dpi);
        setTextResolution(r.dpi);
        pid_ = startChildProcess({program_.string()}, display_, (dir_ / "program.out").string());
        ASSERT_TRUE(waitFor([&] { return (window_ = findWindow(skin::kWindowTitle)) != kNoWindow; }, 20000));
        const skin::Size client{skin::scaled(skin::kSkinWidth, r.scale), skin::scaled(skin::kSkinHeight, r.scale)};
        ASSERT_TRUE(waitFor([&] { return windowArea(window_).width() == client.width; }, 10000))
            << "window width " << windowArea(window_).width() << ", expected " << client.width;
        menuBarHeight_ = windowArea(window_).height() - client.height;
        ASSERT_GT(menuBarHeight_, 10);
        const auto statusShown = [&] {
            return readSlotText(clientPixels(), kStatusSlot, statusTexts(), r.scale) == ControlCycle::kGameNotFound;
        };
        ASSERT_TRUE(waitFor(statusShown, 10000)) << "status not read in its slot";
        movePointer(2, 1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // The window has its place by now: it moves once, before its first status.
        const PixelBitmap whole = grab(windowArea(window_));
        const PixelBitmap shown = CropBitmap(whole, {0, menuBarHeight_, client.width - 1, menuBarHeight_ + client.height - 1});
        const fs::path screenshot = fs::path(WENDREL_SCREENSHOT_DIR) / ("main-window-" + std::to_string(r.dpi) + "dpi.png");
        fs::create_directories(screenshot.parent_path());
        EXPECT_TRUE(writePngFile(screenshot.string(), whole)) << screenshot;
        std::printf("screenshot at %d dpi: %s\n", r.dpi, screenshot.c_str());

        EXPECT_EQ(readSlotText(shown, kGamesSlot, {"", "Games: 0", "Games: 1"}, r.scale), "Games: 0");

        // Apart from the buttons and the board display, the client area is the skin at this
        // scale, except for text ink, and all ink lies inside the text slots.
        const PixelBitmap background = skin::skinBackground(
            scaledPicture(*LoadResourceBitmap(skin::kSkinPicture), r.scale), client.width, client.height, 0);
        const auto slots = skin::textSlotRects(client.width, client.height, r.scale);
        std::vector<Region> controls{skin::scaledRegion(skin::kDisplayRect, r.scale)};
        for (const skin::ButtonPlace& place : skin::kButtonPlaces) {
            const Point at = skin::scaledPoint(place.topLeft, r.scale);
            controls.push_back({at.x, at.y, at.x + skin::scaled(skin::kButtonWidth, r.scale) - 1,
                                at.y + skin::scaled(skin::kButtonHeight, r.scale) - 1});
        }
        int outside = 0;
        int inside = 0;
        for (std::int32_t y = 0; y < client.height; ++y)
            for (std::int32_t x = 0; x < client.width; ++x) {
                if (std::any_of(controls.begin(), controls.end(), [&](const Region& c) { return PointInRegion(c, {x, y}); }))
                    continue;
                if (shown.at(x, y) == background.at(x, y)) continue;
                const bool inSlot =
                    std::any_of(slots.begin(), slots.end(), [&](const Region& s) { return PointInRegion(s, {x, y}); });
                (inSlot ? inside : outside) += 1;
            }
        EXPECT_GT(inside, 50) << "no text drawn";
        EXPECT_EQ(outside, 0) << "pixels off the skin outside the text slots";

        // The menu bar's last items keep a margin from the window's right edge.
        constexpr std::int32_t kMargin = 6;
        const Bgr menuBackground = whole.at(whole.width() - 1, menuBarHeight_ / 2);
        int ink = 0;
        for (std::int32_t y = 2; y < menuBarHeight_ - 2; ++y)
            for (std::int32_t x = whole.width() - kMargin; x < whole.width(); ++x) ink += whole.at(x, y) == menuBackground ? 0 : 1;
        EXPECT_EQ(ink, 0) << "the menu bar's text reaches the right edge";

        expectCleanEnd();
    }
}

}  // namespace
}  // namespace program_e2e
