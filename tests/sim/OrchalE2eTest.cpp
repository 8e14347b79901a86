// orchal under a private Xvfb + openbox: real XTest clicks on a takeable pair show up in its
// event log as a tile moved into a slot and then a removed pair.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/OrchalGame.h"
#include "sim/OrchalRender.h"
#include "xsession/ChildProcess.h"
#include "xsession/XServerEnvironment.h"

// Xlib last: its macros collide with the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#ifndef ORCHAL_BINARY
#error "ORCHAL_BINARY must name the orchal executable"
#endif

namespace {

// Parses the log as JSON Lines, one object per line. parse is called with exceptions off, so a
// line that does not parse, such as one still being written, is skipped instead of aborting the
// read.
std::vector<nlohmann::json> readLog(const std::string& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded()) lines.push_back(j);
    }
    return lines;
}

// Returns the first entry at or after index from whose "event" field equals name, or nullptr. An
// entry without "event" compares as an empty string. The pointer points into log, so it is valid
// only while that vector lives.
const nlohmann::json* findEvent(const std::vector<nlohmann::json>& log, const std::string& name, std::size_t from = 0) {
    for (std::size_t i = from; i < log.size(); ++i)
        if (log[i].value("event", "") == name) return &log[i];
    return nullptr;
}

// Each test gets its own X server, a client connection for injecting input and taking screenshots,
// and a scratch directory named after the process id.
class OrchalE2e : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT here skips the test body, but TearDown still runs, which is why it
        // checks dpy_ and dir_ before using them.
        ASSERT_TRUE(server_.start()) << server_.failure();
        display_ = server_.displayName();
        dpy_ = XOpenDisplay(display_.c_str());
        ASSERT_NE(dpy_, nullptr) << "cannot open " << display_;
        dir_ = std::filesystem::temp_directory_path() / ("orchal_e2e_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
    }

    void TearDown() override {
        stopChildProcess(orchal_);
        if (dpy_) XCloseDisplay(dpy_);
        server_.stop();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    // Moves the pointer, then presses and releases button 1. XSync after each request makes the
    // server handle it before the pause, and the pauses separate the move from the press and the
    // press from the release.
    void click(int x, int y) {
        XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), x, y, CurrentTime);
        XSync(dpy_, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
        XSync(dpy_, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
        XSync(dpy_, False);
    }

    XServerEnvironment server_;
    std::string display_;
    // -1 means no orchal process is held. The second test resets it to -1 after reaping the child
    // itself.
    pid_t orchal_ = -1;
    Display* dpy_ = nullptr;
    std::filesystem::path dir_;
};

TEST_F(OrchalE2e, ClickingATakeablePairRemovesIt) {
    const std::string log = (dir_ / "events.jsonl").string();
    // The seed, layout and slot count here must match the in-process Game built below, because
    // that Game is what tells where the tiles are drawn.
    orchal_ = startChildProcess({ORCHAL_BINARY, "--seed", "5", "--layout", "small", "--slots", "2", "--x", "60", "--y", "40", "--log", log}, display_,
                    false);
    ASSERT_TRUE(waitFor([&] { return findEvent(readLog(log), "window") != nullptr; }, 10000)) << "orchal showed no window";
    // The logged window position is used as the offset for every click and for the screenshot, not
    // the requested 60,40.
    const nlohmann::json window = *findEvent(readLog(log), "window");
    const int wx = window.at("x").get<int>();
    const int wy = window.at("y").get<int>();

    // The same deal in-process tells where the pair's tiles are drawn.
    orchal::GameConfig config;
    config.layout = orchal::LayoutKind::Small;
    config.seed = 5;
    config.slots = 2;
    const orchal::Game game(config);
    const orchal::GroundTruth gt = orchal::makeGroundTruth(game, orchal::RenderOptions{});
    // The first solution pair has both tiles free on the fresh deal, so it can be taken straight
    // away.
    const auto [a, b] = game.solution().front();
    // Maps a tile index to its reference point relative to the window, or (-1,-1) when no truth
    // entry has that index, which the asserts below catch.
    auto refOf = [&](int tile) {
        for (const orchal::TileTruth& t : gt.tiles)
            if (t.index == tile) return t.reference;
        return ::Point{-1, -1};
    };
    const ::Point pa = refOf(a);
    const ::Point pb = refOf(b);
    ASSERT_GE(pa.x, 0);
    ASSERT_GE(pb.x, 0);
    // Let the first frame arrive before clicking.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    // Clicks 4 pixels right of and below the reference point. The log reports clicks relative to
    // the window, which is why x is expected to be pa.x + 4 below.
    click(wx + pa.x + 4, wy + pa.y + 4);
    // Waiting for tile_held before the second click makes sure the second click arrives only after
    // the first has been handled.
    ASSERT_TRUE(waitFor([&] { return findEvent(readLog(log), "tile_held") != nullptr; }, 5000)) << "first click not seen";
    click(wx + pb.x + 4, wy + pb.y + 4);
    ASSERT_TRUE(waitFor([&] { return findEvent(readLog(log), "pair_removed") != nullptr; }, 5000)) << "pair not removed";

    const auto events = readLog(log);
    const nlohmann::json* firstClick = findEvent(events, "click");
    ASSERT_NE(firstClick, nullptr);
    EXPECT_EQ(firstClick->value("hit", ""), "tile");
    EXPECT_EQ(firstClick->value("tile", -1), a);
    EXPECT_EQ(firstClick->value("x", -1), pa.x + 4);
    EXPECT_EQ(firstClick->value("y", -1), pa.y + 4);
    const nlohmann::json* held = findEvent(events, "tile_held");
    EXPECT_EQ(held->value("tile", -1), a);
    EXPECT_EQ(held->value("slot", -1), 0);
    const nlohmann::json* removed = findEvent(events, "pair_removed");
    // The removed pair is listed with the clicked tile first and the held tile second, hence b, a.
    EXPECT_EQ(removed->at("tiles"), nlohmann::json({b, a}));
    // The small layout has 12 pairs, so 24 tiles, and one removed pair leaves remaining 22.
    EXPECT_EQ(removed->value("remaining", -1), static_cast<int>(game.tiles().size()) - 2);

    // A click on the felt hits nothing and changes nothing.
    click(wx + 30, wy + 60);
    // The felt click may log no_effect before or after its click entry, so the wait is on
    // no_effect.
    ASSERT_TRUE(waitFor([&] { return findEvent(readLog(log), "no_effect") != nullptr; }, 5000));
    const auto after = readLog(log);
    // Walks the whole log to keep the last click entry, because findEvent returns only the first.
    const nlohmann::json* last = nullptr;
    for (const auto& e : after)
        if (e.value("event", "") == "click") last = &e;
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->value("hit", ""), "nothing");

    // The window shows exactly the frame the renderer draws for this state: the companion reads
    // these pixels from the screen.
    orchal::Game played(config);
    played.clickTile(a);
    played.clickTile(b);
    const PixelBitmap expected = orchal::renderScreen(played, orchal::RenderOptions{});
    XImage* shot = nullptr;
    // Retries for up to 3000 ms, grabbing the screen again on each try, since orchal may not have
    // redrawn yet. The previous image is freed before each grab and once more after the loop.
    ASSERT_TRUE(waitFor(
        [&] {
            if (shot) shot->f.destroy_image(shot);  // XDestroyImage without Xutil.h (its Region clashes)
            shot = XGetImage(dpy_, DefaultRootWindow(dpy_), wx, wy, static_cast<unsigned>(expected.width()),
                             static_cast<unsigned>(expected.height()), AllPlanes, ZPixmap);
            if (!shot) return false;
            for (int y = 0; y < expected.height(); ++y)
                for (int x = 0; x < expected.width(); ++x) {
                    const unsigned long px = shot->f.get_pixel(shot, x, y);
                    const Bgr e = expected.at(x, y);
                    // The pixel is read as 0xRRGGBB. For example, 0x336699 gives red 0x33, green
                    // 0x66 and blue 0x99, each compared with the expected Bgr.
                    if (((px >> 16) & 0xFF) != e.red || ((px >> 8) & 0xFF) != e.green || (px & 0xFF) != e.blue) return false;
                }
            return true;
        },
        3000))
        << "the window's pixels differ from the rendered frame";
    if (shot) shot->f.destroy_image(shot);  // XDestroyImage without Xutil.h (its Region clashes)
}

}  // namespace

namespace {

// A whole small game played with real clicks: tiles, the season dialogs' OK button, then PLAY
// AGAIN, after which orchal exits because it was told to stop after one game.
TEST_F(OrchalE2e, AWholeGameThroughItsDialogsThenExit) {
    const std::string log = (dir_ / "game.jsonl").string();
    // With one slot, each solution pair is a hold followed by a removal. --games 1 makes orchal
    // exit after this game.
    orchal_ = startChildProcess({ORCHAL_BINARY, "--seed", "8", "--layout", "small", "--slots", "1", "--x", "20", "--y", "20", "--games", "1", "--log", log},
                    display_, false);
    ASSERT_TRUE(waitFor([&] { return findEvent(readLog(log), "window") != nullptr; }, 10000)) << "orchal showed no window";
    const nlohmann::json window = *findEvent(readLog(log), "window");
    const int wx = window.at("x").get<int>();
    const int wy = window.at("y").get<int>();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    orchal::GameConfig config;
    config.layout = orchal::LayoutKind::Small;
    config.seed = 8;
    config.slots = 1;
    const orchal::Game game(config);
    const orchal::RenderOptions options;
    const orchal::GroundTruth gt = orchal::makeGroundTruth(game, options);
    auto refOf = [&](int tile) {
        for (const orchal::TileTruth& t : gt.tiles)
            if (t.index == tile) return t.reference;
        return ::Point{-1, -1};
    };
    // Rereads the whole log on each call and counts entries with that event name. Counting lets a
    // wait detect a new entry beyond those already logged.
    auto countOf = [&](const std::string& name) {
        int n = 0;
        for (const auto& e : readLog(log)) n += e.value("event", "") == name ? 1 : 0;
        return n;
    };
    int pairs = 0;
    for (const auto& [a, b] : game.solution()) {
        for (int tile : {a, b}) {
            const ::Point p = refOf(tile);
            // Records the click count before clicking, so the wait below ends only when this click
            // has been logged.
            const int clicks = countOf("click");
            click(wx + p.x + 4, wy + p.y + 4);
            ASSERT_TRUE(waitFor([&] { return countOf("click") > clicks; }, 5000));
        }
        ++pairs;
        // pairs is the number of pairs clicked so far, so the wait ends once orchal has removed
        // exactly that many.
        ASSERT_TRUE(waitFor([&] { return countOf("pair_removed") == pairs; }, 5000)) << "pair " << pairs;
        const auto events = readLog(log);
        // A last entry naming the information dialog means a season dialog now blocks the board.
        // Clicking the centre of hot spot 21 closes it, and the wait confirms this through a last
        // entry with button "ok".
        if (events.back().value("dialog", "") == "information") {
            const ::Point ok = RegionCentre(orchal::hotSpotRegion(21, options.origin));
            click(wx + ok.x, wy + ok.y);
            ASSERT_TRUE(waitFor([&] { return readLog(log).back().value("button", "") == "ok"; }, 5000));
        }
    }
    ASSERT_TRUE(waitFor([&] { return findEvent(readLog(log), "game_won") != nullptr; }, 5000));
    // Every pair of the solution was removed, and no click of the whole run was logged as having
    // no effect.
    EXPECT_EQ(countOf("pair_removed"), static_cast<int>(game.solution().size()));
    EXPECT_EQ(countOf("no_effect"), 0);
    const nlohmann::json* over = findEvent(readLog(log), "dialog_shown", 0);
    ASSERT_NE(over, nullptr);
    // Clicks the centre of hot spot 17 on the end-of-game dialog. orchal then logs exit and quits.
    const ::Point again = RegionCentre(orchal::hotSpotRegion(17, options.origin));
    click(wx + again.x, wy + again.y);
    ASSERT_TRUE(waitFor([&] { return findEvent(readLog(log), "exit") != nullptr; }, 5000));
    int status = -1;
    // Polls with WNOHANG until the child is reaped. orchal_ is then set to -1 so TearDown does not
    // try to stop a process that is gone.
    ASSERT_TRUE(waitFor([&] { return waitpid(orchal_, &status, WNOHANG) == orchal_; }, 5000)) << "orchal did not exit";
    orchal_ = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
