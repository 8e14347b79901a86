// The program's commands as a user meets them: the options dialog from the menu bar, Collapse
// and Expand, minimising into a running tray and back, and a bug report written during AutoPlay.

#include "tests/gui/ProgramFixture.h"

#include <algorithm>
#include <cstdio>

#include <wx/statbox.h>

#include "app/SiteAddresses.h"
#include "recognition/ActionPlayer.h"
#include "settings/wx/CProgramOptions.h"
#include "ui/wx/WxPictures.h"
#include "tests/gui/BrowserRecorder.h"
#include "tests/gui/LocalGameReading.h"

#include <X11/Xatom.h>

#ifndef ORCHAL_BINARY
#error "ORCHAL_BINARY must name the orchal executable"
#endif

namespace program_e2e {
namespace {

// The instructions page as the browser gets it: its path in the source tree (the program's copy
// lies in this test's folder, without the page beside it).
std::string instructionsPage() { return (fs::path(WENDREL_SOURCE_DIR) / "resources" / "help" / "instructions.html").string(); }

// Text drawn in pure blue (0, 0, 255): the bounding boxes of its bluish (partly covered)
// pixels, one per run of columns with gaps under 10 pixels, left to right, each holding at least
// one pixel of the pure colour.
std::vector<Region> blueTexts(const PixelBitmap& image) {
    const auto bluish = [](Bgr p) { return p.blue - std::max(p.green, p.red) > 60; };
    std::vector<Region> areas;
    std::vector<bool> pure;
    for (std::int32_t x = 0; x < image.width(); ++x) {
        std::int32_t top = -1, bottom = -1;
        bool exact = false;
        for (std::int32_t y = 0; y < image.height(); ++y) {
            if (!bluish(image.at(x, y))) continue;
            if (top < 0) top = y;
            bottom = y;
            exact = exact || image.at(x, y) == Bgr{255, 0, 0};
        }
        if (top < 0) continue;
        if (areas.empty() || x - areas.back().right >= 10) {
            areas.push_back({x, top, x, bottom});
            pure.push_back(exact);
        } else {
            areas.back().right = x;
            areas.back().top = std::min(areas.back().top, top);
            areas.back().bottom = std::max(areas.back().bottom, bottom);
            pure.back() = pure.back() || exact;
        }
    }
    std::vector<Region> texts;
    for (std::size_t i = 0; i < areas.size(); ++i)
        if (pure[i]) texts.push_back(areas[i]);
    return texts;
}

class CommandsE2e : public ProgramE2e {
protected:
    // Where a control of the options dialog lies in the dialog's client area. The same dialog
    // built in this process, with the same code, fonts and theme, is the map; a control inside a
    // group lies below the group's caption.
    Region optionsControl(int id, wxSize* dialogClient = nullptr) {
        Settings settings;
        CConfig config(dir_ / "layout.ini");
        CProgramOptions layout(nullptr, settings, config, pictureIconBitmap(skin::kPlayIcon),
                               pictureIconBitmap(skin::kBrowseIcon), "");
        if (dialogClient != nullptr) *dialogClient = layout.GetClientSize();
        wxWindow* control = layout.FindWindow(id);
        if (control == nullptr) return {};
        wxRect r = control->GetRect();
        for (wxWindow* parent = control->GetParent(); parent != nullptr && parent != &layout;
             parent = parent->GetParent()) {
            r.Offset(parent->GetPosition());
            if (auto* box = dynamic_cast<wxStaticBox*>(parent)) {
                int top = 0, other = 0;
                box->GetBordersForSizer(&top, &other);
                r.Offset(other, top);
            }
        }
        return {r.x, r.y, r.GetRight(), r.GetBottom()};
    }

    bool hasNetWmState(WindowHandle window, const char* state) const {
        const Atom property = XInternAtom(dpy_, "_NET_WM_STATE", False);
        const Atom wanted = XInternAtom(dpy_, state, False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        bool found = false;
        if (XGetWindowProperty(dpy_, static_cast<::Window>(window), property, 0, 64, False, XA_ATOM, &type, &format,
                               &count, &after, &data) == Success &&
            data != nullptr && format == 32) {
            const long* atoms = reinterpret_cast<const long*>(data);
            found = std::find(atoms, atoms + count, static_cast<long>(wanted)) != atoms + count;
        }
        if (data) XFree(data);
        return found;
    }

    bool trayRunning() const {
        const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(dpy_));
        return XGetSelectionOwner(dpy_, XInternAtom(dpy_, selection.c_str(), False)) != None;
    }

    // Icons embedded in the tray: mapped windows that carry the embedding protocol's property.
    std::vector<Region> trayIcons() const {
        std::vector<Region> icons;
        const Atom xembed = XInternAtom(dpy_, "_XEMBED_INFO", False);
        std::vector<::Window> pending{DefaultRootWindow(dpy_)};
        while (!pending.empty()) {
            const ::Window window = pending.back();
            pending.pop_back();
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(dpy_, window, &root, &parent, &children, &count)) continue;
            pending.insert(pending.end(), children, children + count);
            if (children) XFree(children);
            Atom type = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            const bool embedded = XGetWindowProperty(dpy_, window, xembed, 0, 2, False, AnyPropertyType, &type,
                                                     &format, &items, &after, &data) == Success &&
                                  type != None;
            if (data) XFree(data);
            if (embedded && viewable(window)) icons.push_back(windowArea(window));
        }
        return icons;
    }

    // The game area's origin as the recognition reads it in this process.
    Point gameAreaOrigin() {
        X11Desktop reader(display_);
        LocalGameReading reading(reader, reader, window_);
        EXPECT_TRUE(reading.locate(10000));
        return reading.screen.gameAreaOrigin();
    }

    int clicksLogged(const fs::path& log) const {
        const std::string text = readAll(log);
        int clicks = 0;
        for (std::size_t at = text.find("\"event\":\"click\""); at != std::string::npos;
             at = text.find("\"event\":\"click\"", at + 1)) {
            ++clicks;
        }
        return clicks;
    }
};

TEST_F(CommandsE2e, ProgramOptionsFromTheMenuBarWriteTheIniFileOnOk) {
    startProgram();
    ASSERT_TRUE(waitFor([&] { return hasNetWmState(window_, "_NET_WM_STATE_ABOVE"); }, 5000))
        << "the window is not on top at start-up";

    chooseMenuItem(0, 0);  // Options > Program options
    WindowHandle dialog = kNoWindow;
    ASSERT_TRUE(waitFor([&] { return (dialog = findWindow("Program options")) != kNoWindow && viewable(dialog); }, 5000));
    ASSERT_TRUE(waitUntilStill(dialog));
    const Region area = windowArea(dialog);
    wxSize client;
    const Region slider = optionsControl(CProgramOptions::kSpeed, &client);
    ASSERT_EQ(area.width(), client.GetWidth());
    ASSERT_EQ(area.height(), client.GetHeight());

    // Drag the slider from its middle to beyond its right end, uncheck "Always on top", check
    // "Plan ahead", OK.
    const Point middle{area.left + centre(slider).x, area.top + centre(slider).y};
    movePointer(middle.x, middle.y);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    press(1, true);
    for (int x = middle.x; x <= area.left + slider.right + 30; x += 10) {
        movePointer(x, middle.y);
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    press(1, false);
    const Region onTop = optionsControl(CProgramOptions::kAlwaysOnTop);
    click(area.left + onTop.left + 8, area.top + centre(onTop).y);
    const Region planAhead = optionsControl(CProgramOptions::kPlanAhead);
    click(area.left + planAhead.left + 8, area.top + centre(planAhead).y);
    const Region ok = optionsControl(wxID_OK);
    click(area.left + centre(ok).x, area.top + centre(ok).y);
    ASSERT_TRUE(waitFor([&] { return findWindow("Program options") == kNoWindow; }, 5000)) << "OK did not close it";

    EXPECT_EQ(readAll(iniPath()),
              "[SPEED]\nPlaySpeed:=10\n"
              "[GENERAL]\nAlwaysHint:=1\nMinimizeToTray:=0\nAlwaysOnTop:=0\n"
              "[AUTO-PLAY]\nAlwaysPlayAgain:=1\nPlayTime:=6\n"
              "[SOUND]\nPlaySoundOnStart2:=0\nSoundFile:=Kestavo.wav\n"
              "[GAME]\nend_onseason=0\nPlanAhead:=1\n"
              "[BADGE]\nSeasons:=0\nFlowers:=0\nAvail:=0\nhighlite:=0\n");
    // The settings were reloaded and the topmost state applied again.
    EXPECT_TRUE(waitFor([&] { return !hasNetWmState(window_, "_NET_WM_STATE_ABOVE"); }, 5000));
    expectCleanEnd();
}

TEST_F(CommandsE2e, RefusedSaveKeepsTheOptionsDialogOpen) {
    // A folder where the ini file should be: the settings load as defaults, and no save can
    // replace it.
    fs::create_directory(iniPath());
    startProgram();
    chooseMenuItem(0, 0);
    WindowHandle dialog = kNoWindow;
    ASSERT_TRUE(waitFor([&] { return (dialog = findWindow("Program options")) != kNoWindow && viewable(dialog); }, 5000));
    ASSERT_TRUE(waitUntilStill(dialog));
    const Region before = windowArea(dialog);
    const Region ok = optionsControl(wxID_OK);
    click(before.left + centre(ok).x, before.top + centre(ok).y);

    // The dialog stays, and grows by the lines that tell why.
    EXPECT_TRUE(waitFor([&] { return windowArea(dialog).height() > before.height() + 10; }, 5000))
        << windowArea(dialog).height() << " vs " << before.height();
    EXPECT_EQ(findWindow("Program options"), dialog);
    EXPECT_TRUE(fs::is_directory(iniPath()));
    escapeIn(dialog);  // Cancel
    EXPECT_TRUE(waitFor([&] { return findWindow("Program options") == kNoWindow; }, 5000));
    expectCleanEnd();
}

TEST_F(CommandsE2e, PagesOpenInTheDefaultBrowser) {
    const BrowserRecorder browser(dir_);
    startProgram();
    struct Case {
        int menu, item;
        std::string page;
    };
    const Case cases[] = {
        {1, 0, site::gamePageAddress()},
        {2, 1, site::forumAddress()},
        {2, 2, instructionsPage()},
        {0, 1, site::featureRequestAddress()},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        chooseMenuItem(c.menu, c.item);
        expected.push_back(c.page);
        EXPECT_TRUE(waitFor([&] { return browser.opened() == expected; }, 5000)) << c.page;
    }

    // The About box: its two links drawn in pure blue, each opening its page.
    chooseMenuItem(2, 0);
    WindowHandle about = kNoWindow;
    ASSERT_TRUE(waitFor([&] { return (about = findWindow("About Orvane Wendrel")) != kNoWindow && viewable(about); }, 5000));
    ASSERT_TRUE(waitFor([&] { return blueTexts(grab(windowArea(about))).size() == 2; }, 10000)) << "no two links drawn";
    ASSERT_TRUE(waitUntilStill(about));
    const Region area = windowArea(about);
    const std::vector<Region> links = blueTexts(grab(area));
    ASSERT_EQ(links.size(), 2u);
    for (const auto& [link, page] : {std::pair{links[0], site::makerSiteAddress()}, std::pair{links[1], site::supportPageAddress()}}) {
        click(area.left + centre(link).x, area.top + centre(link).y);
        expected.push_back(page);
        EXPECT_TRUE(waitFor([&] { return browser.opened() == expected; }, 5000)) << page;
    }
    escapeIn(about);
    EXPECT_TRUE(waitFor([&] { return findWindow("About Orvane Wendrel") == kNoWindow; }, 5000));
    expectCleanEnd();
}

TEST_F(CommandsE2e, CollapseAndExpandChangeTheWindowHeightBy232) {
    startProgram();
    ASSERT_TRUE(statusBecomes(ControlCycle::kGameNotFound, 10000));
    const Region expanded = windowArea(window_);

    click(buttonCentre(skin::kCollapseButton));
    movePointer(2, 1000);
    ASSERT_TRUE(waitFor([&] { return windowArea(window_).height() == expanded.height() - 232; }, 5000))
        << "height " << windowArea(window_).height();
    EXPECT_EQ(windowArea(window_).width(), expanded.width());
    EXPECT_EQ(windowArea(window_).top, expanded.top);
    // The skin from its row 232: the buttons, disabled Show Hint, Expand, and the status below.
    ASSERT_TRUE(waitFor([&] { return clientAreaTop(grab(windowArea(window_)), skin::kCollapseOffset) == menuBarHeight_; }, 5000));
    const auto buttonAt = [&](const PixelBitmap& client, Point topLeft) {
        return CropBitmap(client, {topLeft.x, topLeft.y, topLeft.x + skin::kButtonWidth - 1,
                                   topLeft.y + skin::kButtonHeight - 1});
    };
    // Drawn once the Expand button shows.
    EXPECT_TRUE(waitFor([&] {
        return differences(buttonAt(clientPixels(), {128, 42}), *LoadResourceBitmap(skin::kExpandPictures.normal)) == 0;
    }, 5000));
    ASSERT_TRUE(waitUntilStill(window_));
    PixelBitmap shown = clientPixels();
    EXPECT_EQ(shown.height(), skin::kSkinHeight - 232);
    EXPECT_EQ(differences(buttonAt(shown, {30, 9}), *LoadResourceBitmap(skin::kShowHintPictures.disabled)), 0);
    EXPECT_EQ(differences(buttonAt(shown, {128, 42}), *LoadResourceBitmap(skin::kExpandPictures.normal)), 0);
    EXPECT_EQ(readSlotText(shown, kStatusSlot, {"", ControlCycle::kGameNotFound}),
              ControlCycle::kGameNotFound);

    click(buttonCentre(skin::kCollapseButton, -232));
    movePointer(2, 1000);
    ASSERT_TRUE(waitFor([&] { return windowArea(window_).height() == expanded.height(); }, 5000))
        << "height " << windowArea(window_).height();
    ASSERT_TRUE(waitFor([&] { return clientAreaTop(grab(windowArea(window_))) == menuBarHeight_; }, 5000));
    // Drawn once the Collapse button shows.
    EXPECT_TRUE(waitFor([&] {
        return differences(buttonAt(clientPixels(), {128, 274}), *LoadResourceBitmap(skin::kCollapsePictures.normal)) == 0;
    }, 5000));
    ASSERT_TRUE(waitUntilStill(window_));
    shown = clientPixels();
    EXPECT_NE(differences(buttonAt(shown, {30, 241}), *LoadResourceBitmap(skin::kShowHintPictures.disabled)), 0);
    EXPECT_EQ(differences(buttonAt(shown, {128, 274}), *LoadResourceBitmap(skin::kCollapsePictures.normal)), 0);
    expectCleanEnd();
}

TEST_F(CommandsE2e, MinimizeToTrayHidesTheWindowUntilADoubleClickOrTheTrayQuits) {
    helper_ = startChildProcess({"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width",
                                 "120", "--height", "32"},
                                display_, true);
    ASSERT_TRUE(waitFor([&] { return trayRunning(); }, 10000)) << "no tray host (is trayer installed?)";
    writeIni("[GENERAL]\nMinimizeToTray:=1\n");
    startProgram();
    ASSERT_TRUE(trayIcons().empty());

    XIconifyWindow(dpy_, static_cast<::Window>(window_), DefaultScreen(dpy_));
    XSync(dpy_, False);
    // Hidden, not just minimised: the window list no longer has it, the tray shows its icon.
    std::vector<Region> icons;
    ASSERT_TRUE(waitFor([&] {
        icons = trayIcons();
        return findWindow(skin::kWindowTitle) == kNoWindow && icons.size() == 1;
    }, 5000)) << "icons " << icons.size();
    EXPECT_FALSE(viewable(window_));

    // A single click does nothing.
    const Point icon = centre(icons[0]);
    click(icon);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(findWindow(skin::kWindowTitle), kNoWindow);
    EXPECT_EQ(trayIcons().size(), 1u);

    // A double-click brings the window back and removes the icon.
    click(icon);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    click(icon);
    movePointer(2, 1000);
    EXPECT_TRUE(waitFor([&] { return findWindow(skin::kWindowTitle) == window_ && viewable(window_); }, 5000));
    EXPECT_TRUE(waitFor([&] { return trayIcons().empty(); }, 5000));
    EXPECT_EQ(windowArea(window_).height(), menuBarHeight_ + skin::kSkinHeight);

    // Hidden again, the window comes back when the tray host quits.
    XIconifyWindow(dpy_, static_cast<::Window>(window_), DefaultScreen(dpy_));
    XSync(dpy_, False);
    ASSERT_TRUE(waitFor([&] { return findWindow(skin::kWindowTitle) == kNoWindow && trayIcons().size() == 1; }, 5000));
    stopChildProcess(helper_);
    ASSERT_TRUE(waitFor([&] { return !trayRunning(); }, 5000));
    EXPECT_TRUE(waitFor([&] { return findWindow(skin::kWindowTitle) == window_ && viewable(window_); }, 5000));

    // Without a tray host the window stays an ordinary minimised window in the window list.
    XIconifyWindow(dpy_, static_cast<::Window>(window_), DefaultScreen(dpy_));
    XSync(dpy_, False);
    ASSERT_TRUE(waitFor([&] { return desktop_->isMinimised(window_); }, 5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(findWindow(skin::kWindowTitle), window_);
    EXPECT_TRUE(desktop_->isMinimised(window_));
    desktop_->setForegroundWindow(window_);
    ASSERT_TRUE(waitFor([&] { return viewable(window_); }, 5000));
    expectCleanEnd();
}

TEST_F(CommandsE2e, BugReportDuringAutoPlayPausesPlayUntilItIsClosed) {
    const fs::path log = dir_ / "orchal.jsonl";
    orchal_ = startChildProcess({ORCHAL_BINARY, "--seed", "4", "--slots", "3", "--x", "10", "--y", "30", "--log",
                                 log.string()},
                                display_, true);
    ASSERT_TRUE(waitFor([&] { return findWindow("Mahjong Orchal") != kNoWindow; }, 10000));
    startProgram();
    ASSERT_TRUE(statusBecomes(ControlCycle::kMonitoring, 15000)) << "the program did not find the game";
    const Point origin = gameAreaOrigin();

    click(buttonCentre(skin::kAutoPlayButton));
    movePointer(2, 1000);
    ASSERT_TRUE(waitFor([&] { return clicksLogged(log) >= 4; }, 15000)) << "AutoPlay does not play";

    // Help > Submit a bug report. Play clicks may take the pointer for a moment: try again.
    WindowHandle report = kNoWindow;
    for (int attempt = 0; attempt < 3 && report == kNoWindow; ++attempt) {
        chooseMenuItem(2, 3);
        waitFor([&] { return (report = findWindow("Send Bug Report")) != kNoWindow; }, 3000);
    }
    ASSERT_NE(report, kNoWindow) << "no bug-report window";
    EXPECT_EQ(desktop_->className(report), "libBRDlg");
    // Slot 3 names the game area (as this process reads it) while the report is open.
    std::vector<std::string> notes{" "};
    for (int variant : {1, 3}) {
        char note[64];
        std::snprintf(note, sizeof note, "Screen: %d:%d,%d", variant, origin.x, origin.y);
        notes.push_back(note);
    }
    EXPECT_TRUE(waitFor([&] { return readSlotText(clientPixels(), kBugReportSlot, notes).rfind("Screen: ", 0) == 0; }, 3000))
        << readSlotText(clientPixels(), kBugReportSlot, notes);

    // Nothing is clicked while it is open, however long. An action list under way when it opened
    // may still click after its longest wait: the pause counts from the first stretch longer than
    // that wait without a click.
    int paused = clicksLogged(log);
    ASSERT_TRUE(waitFor(
        [&] {
            const int before = clicksLogged(log);
            std::this_thread::sleep_for(std::chrono::milliseconds(action::kAfterYellowDelay + 500));
            paused = clicksLogged(log);
            return paused == before;
        },
        30000))
        << "AutoPlay kept clicking while the bug report was open";
    std::this_thread::sleep_for(std::chrono::milliseconds(5000));
    EXPECT_EQ(clicksLogged(log), paused) << "AutoPlay clicked while the bug report was open";
    EXPECT_EQ(findWindow("Send Bug Report"), report);

    escapeIn(report);
    ASSERT_TRUE(waitFor([&] { return findWindow("Send Bug Report") == kNoWindow; }, 5000));
    EXPECT_TRUE(waitFor([&] { return clicksLogged(log) > paused; }, 15000)) << "AutoPlay did not go on";
    EXPECT_TRUE(waitFor([&] { return readSlotText(clientPixels(), kBugReportSlot, notes) == " "; }, 3000));
    expectCleanEnd();
}

}  // namespace
}  // namespace program_e2e
