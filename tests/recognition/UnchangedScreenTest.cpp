// A watched game read by two recognitions side by side, step after step: one as the program runs
// (it copies only what it reads while it tracks the game area, and keeps the last result while
// those pixels stay the same), and one that reads a fresh copy of the whole window and searches
// and scans it in full on every step. The stand-in's frames change and stay the same in turn, the
// window is resized between them, and every output of every step must be the same. Each step's
// scan is also made by objects built afresh for it, which remember no earlier search or face.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "demo/OrchalWindowContent.h"
#include "platform/EventPump.h"
#include "platform/memory/MemoryDesktop.h"
#include "recognition/GameScreen.h"
#include "settings/Settings.h"
#include "sim/OrchalGame.h"
#include "sim/OrchalRender.h"
#include "solver/Engine.h"
#include "util/Random.h"

namespace {

// Every field of every tile, in board order.
std::string describe(const Board& board) {
    std::ostringstream out;
    for (const Tile& t : board) {
        out << t.x << ',' << t.y << ',' << t.layer << ',' << static_cast<int>(t.face) << ',' << t.matchable
            << t.highlightMatch << t.highlighted << t.covered << t.season << t.flower << t.held << t.blockedRight
            << t.blockedLeft << t.free << t.present << ';';
    }
    return out.str();
}

std::string describe(const std::vector<Point>& points) {
    std::ostringstream out;
    for (const Point& p : points) out << p.x << ',' << p.y << ';';
    return out.str();
}

// The tile on the board furthest in the direction (dh, dv) of the layout's grid.
int outermost(const orchal::Game& game, int dh, int dv) {
    int best = -1;
    for (int i = 0; i < static_cast<int>(game.tiles().size()); ++i) {
        const orchal::BoardTile& t = game.tiles()[static_cast<std::size_t>(i)];
        if (!t.onBoard) continue;
        const orchal::BoardTile* b = best < 0 ? nullptr : &game.tiles()[static_cast<std::size_t>(best)];
        if (!b || dh * t.place.h + dv * t.place.v > dh * b->place.h + dv * b->place.v) best = i;
    }
    return best;
}

// Searches on an imaging object of their own, which has kept nothing from earlier snapshots.
class FreshSearch final : public ImagingScreenSearch {
public:
    using ImagingScreenSearch::ImagingScreenSearch;
    bool refreshSnapshot(WindowHandle window, const ScreenRect&, const std::vector<Region>&) override {
        return takeSnapshot(window);
    }
};

class FreshBoard final : public BoardAccess {
public:
    FreshBoard(BoardReader& reader, Point origin) : reader_(reader), origin_(origin) {}
    void clearReadBoard() override {}
    void readBoard(const std::string& state) override { reader_.readBoard(origin_, state); }

private:
    BoardReader& reader_;
    Point origin_;
};

class Watch {
public:
    explicit Watch(bool reportsDrawing)
        : game_(config()),
          program_({desktop_, desktop_, desktop_, pump_, random_}, programEngine_, settings_),
          reference_({desktop_, desktop_, desktop_, pump_, random_}, referenceEngine_, settings_) {
        desktop_.setReportsDrawing(reportsDrawing);
        window_ = desktop_.createWindow("Navigator", "Mahjong Orchal - Navigator", {10, 20, 10, 20});
        desktop_.setForegroundDirect(window_);
        resize(1920, 1080);
    }

    static orchal::GameConfig config() {
        orchal::GameConfig config;
        config.seed = 23;
        config.slots = 3;
        return config;
    }

    // The page centres the game in the window, as a browser at 100 % does.
    void resize(std::int32_t width, std::int32_t height) {
        desktop_.resizeWindow(window_, width, height);
        orchal::RenderOptions options;
        options.width = width;
        options.height = height;
        options.origin = {(width - 800) / 2 + 25, (height - 640) / 2 + 605};
        content_ = std::make_shared<OrchalWindowContent>(game_, options);
        desktop_.setContent(window_, content_);
    }

    void change(const std::function<void(orchal::Game&)>& play) {
        play(game_);
        content_->invalidate();
    }

    // One step of both; the reference copies the whole window before it, which makes every pixel
    // it reads fresh. Returns whether the program's snapshot kept its serial (nothing read changed).
    bool step(const std::string& label) {
        const std::uint64_t serialBefore = program_.imaging().snapshotSerial();
        const std::string programState = program_.scanScreen();
        reference_.imaging().TakeSnapshot(window_);
        const std::string referenceState = reference_.scanScreen();

        EXPECT_EQ(programState, referenceState) << label;
        EXPECT_EQ(program_.screenState(), reference_.screenState()) << label;
        EXPECT_EQ(program_.gameAreaOrigin(), reference_.gameAreaOrigin()) << label;
        EXPECT_EQ(program_.gameAreaVariant(), reference_.gameAreaVariant()) << label;
        EXPECT_EQ(describe(programEngine_.readBoard()), describe(referenceEngine_.readBoard())) << label;
        EXPECT_EQ(describe(programEngine_.hintPoints()), describe(referenceEngine_.hintPoints())) << label;
        EXPECT_EQ(program_.hotSpots(), reference_.hotSpots()) << label;
        EXPECT_TRUE(program_.hotSpotPictures() == reference_.hotSpotPictures()) << label;
        EXPECT_TRUE(program_.boardReader().displayCopy() == reference_.boardReader().displayCopy()) << label;
        if (program_.hasGameArea()) coldScan(programState, label);
        return program_.imaging().snapshotSerial() == serialBefore;
    }

    // The scan of the program's location by objects made afresh for it: a reading that remembers
    // nothing of earlier searches and faces.
    void coldScan(const std::string& programState, const std::string& label) {
        ScreenImaging imaging(desktop_);
        imaging.TakeSnapshot(window_);
        Board board;
        std::vector<Point> hints;
        BoardReader reader(imaging, board, hints);
        reader.setUncoveredFaces(settings_.planAhead);
        FreshSearch search(imaging);
        FreshBoard access(reader, program_.gameAreaOrigin());
        ScreenStateDetector detector;
        detector.rebuildHotSpots(program_.gameAreaOrigin());
        const std::string state =
            detector.scan(program_.gameAreaVariant(), settings_.endOnSeason, window_, search, access);
        EXPECT_EQ(programState, state) << label << " (cold)";
        if (program_.gameAreaVariant() != area::kVariantBoard) return;
        EXPECT_EQ(describe(programEngine_.readBoard()), describe(board)) << label << " (cold)";
        EXPECT_EQ(describe(programEngine_.hintPoints()), describe(hints)) << label << " (cold)";
        ++coldBoards_;
    }

    MemoryDesktop desktop_{{2600, 1500}};
    NullEventPump pump_;
    PseudoRandom random_{5};
    Settings settings_;
    Engine programEngine_;
    Engine referenceEngine_;
    orchal::Game game_;
    GameScreen program_;
    GameScreen reference_;
    std::shared_ptr<OrchalWindowContent> content_;
    WindowHandle window_ = kNoWindow;
    int coldBoards_ = 0;  // steps on the running board, whose board was also read afresh
};

// Without drawing reports the program compares what it reads with what it kept; with them (the
// desktop tells where the screen changed, as an X server does) it copies only what was drawn on.
class UnchangedScreenTest : public ::testing::TestWithParam<bool> {};

TEST_P(UnchangedScreenTest, EveryStepGivesWhatAFullReadingOfTheWholeWindowGives) {
    Watch watch(GetParam());
    int kept = 0;       // steps on which the program found every pixel it reads unchanged
    int keptWhile = 0;  // of those, steps that were expected to keep
    auto steps = [&](int count, const std::string& label, bool unchanged) {
        for (int i = 0; i < count; ++i) {
            const bool same = watch.step(label + " #" + std::to_string(i));
            kept += same ? 1 : 0;
            keptWhile += same && unchanged ? 1 : 0;
        }
    };
    const auto& solution = watch.game_.solution();

    // Searching (one tick in six), found, then tracked on an unchanged screen.
    steps(6, "1920 x 1080, searching", false);
    ASSERT_TRUE(watch.program_.hasGameArea());
    steps(3, "1920 x 1080, unchanged", true);

    watch.change([&](orchal::Game& g) { g.clickTile(solution[0].first); });  // into a slot
    steps(1, "a tile held", false);
    steps(2, "a tile held, unchanged", true);
    watch.change([&](orchal::Game& g) { g.clickTile(solution[0].second); });
    steps(2, "a pair taken", false);

    // The outermost tiles go one after another: each edge of the board must be read afresh.
    for (const auto& [dh, dv] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
        watch.change([&](orchal::Game& g) { g.removeTileForTest(outermost(g, dh, dv)); });
        steps(1, "outermost tile " + std::to_string(dh) + "," + std::to_string(dv) + " taken off", false);
    }

    // An option the reading depends on changes on an unchanged screen.
    watch.settings_.planAhead = true;
    steps(2, "plan ahead", false);
    watch.settings_.endOnSeason = 2;
    steps(2, "end in winter", false);

    watch.change([](orchal::Game& g) { g.press({orchal::Target::Hint}); });
    steps(2, "the game's hint shown", false);

    // A window over a part of the game window that no check reads: not even copied.
    const WindowHandle cover = watch.desktop_.createWindow("XTerm", "Terminal", {1500, 900, 1900, 1080});
    watch.desktop_.setForegroundDirect(watch.window_);
    steps(2, "a window over the far corner", true);
    EXPECT_FALSE(watch.program_.imaging().snapshot() == watch.reference_.imaging().snapshot());
    watch.desktop_.destroyWindow(cover);

    watch.change([](orchal::Game& g) { g.press({orchal::Target::Help}); });  // a dialog dims the game
    steps(3, "help dialog", false);
    watch.change([](orchal::Game& g) { g.press({orchal::Target::DialogYes}); });
    steps(2, "dialog closed", false);

    // A new deal: other faces at the same places.
    watch.change([](orchal::Game& g) {
        g.press({orchal::Target::NewGame});
        g.press({orchal::Target::DialogYes});
    });
    steps(2, "end-of-game dialog", false);
    watch.change([](orchal::Game& g) { g.press({orchal::Target::DialogYes}); });
    ASSERT_EQ(watch.game_.gameNumber(), 2);
    steps(2, "a new deal", false);

    watch.resize(850, 650);
    steps(7, "850 x 650, searching", false);
    ASSERT_TRUE(watch.program_.hasGameArea());
    steps(2, "850 x 650, unchanged", true);
    for (std::size_t k = 1; k < 4; ++k) {
        watch.change([&](orchal::Game& g) {
            g.clickTile(solution[k].first);
            g.clickTile(solution[k].second);
        });
        steps(2, "pair " + std::to_string(k), false);
    }

    watch.resize(2560, 1440);
    steps(8, "2560 x 1440", false);
    watch.settings_.planAhead = false;
    steps(2, "2560 x 1440, plan ahead off", false);

    EXPECT_GE(watch.coldBoards_, 40);
    // Every step meant to find its pixels unchanged did, and the others changed in between.
    EXPECT_EQ(keptWhile, 3 + 2 + 2 + 2);
    EXPECT_GT(kept, keptWhile);
}

INSTANTIATE_TEST_SUITE_P(DrawingReports, UnchangedScreenTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Reported" : "NotReported";
                         });

}  // namespace
