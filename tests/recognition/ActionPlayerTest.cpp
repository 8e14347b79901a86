#include "recognition/ActionPlayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct ClickRecord {
    Region rect;
    std::int32_t preDelay;
    std::uint32_t time;
};

class FakeActionContext : public ActionContext {
public:
    bool hasGameArea() override { return gameArea; }
    bool isGameForeground() override { return foreground; }
    bool primaryButtonDown() override { return buttonDown; }
    bool autoPlayOn() override { return autoPlay; }
    bool singleMove() override { return single; }
    std::int32_t playSpeed() override { return speed; }
    bool alwaysPlayAgain() override { return playAgain; }
    Point moveFirst() override { return first; }
    Point moveSecond() override { return second; }
    void setRepeatedMove() override { ++repeatedMoveSets; }
    void setRepeatedNoMove() override { ++repeatedNoMoveSets; }
    bool clickInRect(const Region& rect, std::int32_t preDelay) override {
        clicks.push_back({rect, preDelay, now});
        return true;
    }
    void waitPumping(std::uint32_t ms) override {
        now += ms;
        if (duringWait) duringWait();
    }
    bool gameWindowSize(std::int32_t& width, std::int32_t& height) override {
        width = 1000;
        height = 800;
        return windowExists;
    }

    bool gameArea = true, foreground = true, buttonDown = false, autoPlay = true, single = false;
    bool playAgain = true, windowExists = true;
    std::int32_t speed = 4;
    Point first{200, 150};
    Point second{240, 150};
    int repeatedMoveSets = 0;
    int repeatedNoMoveSets = 0;
    std::uint32_t now = 0;
    std::vector<ClickRecord> clicks;
    std::function<void()> duringWait;
};

constexpr Point kOrigin{20, 700};

class ActionPlayerTest : public ::testing::Test {
protected:
    ActionPlayerTest() {
        hotSpots.fill(Region{0, 10, 0, 10});
        for (int i = 12; i <= 24; ++i) hotSpots[i] = {10 * i, 20, 10 * i + 30, 40};
    }
    void play(std::vector<std::int32_t> actions) { EXPECT_TRUE(player.performActions(actions, hotSpots, kOrigin, ctx)); }

    ActionPlayer player;
    FakeActionContext ctx;
    HotSpotTable hotSpots;
};

TEST_F(ActionPlayerTest, MoveClicksBothTilesHundredMillisecondsApart) {
    play({28});
    ASSERT_EQ(ctx.clicks.size(), 2u);
    EXPECT_EQ(ctx.clicks[0].rect, (Region{203, 153, 206, 156}));
    EXPECT_EQ(ctx.clicks[0].preDelay, 50);
    EXPECT_EQ(ctx.clicks[1].rect, (Region{243, 153, 246, 156}));
    EXPECT_EQ(ctx.clicks[1].preDelay, 0);
    EXPECT_EQ(ctx.clicks[1].time - ctx.clicks[0].time, 100u);
}

TEST_F(ActionPlayerTest, SingleClickMoveLeavesTheHintCountAlone) {
    ctx.second = {-1, -1};
    play({23});
    play({28});
    EXPECT_EQ(ctx.clicks.size(), 2u);
    EXPECT_EQ(player.hintPressCount(), 1);
    ctx.second = {240, 150};
    play({28});
    EXPECT_EQ(player.hintPressCount(), 0);
}

TEST_F(ActionPlayerTest, CornerBoxShiftsTheClick) {
    // Corner box of origin (20, 700): (681, 173, 729, 234).
    struct Case {
        Point tile;
        Region expected;
    };
    const Case cases[] = {
        {{680, 180}, {679, 196, 682, 199}},  // centre (685, 185) inside
        {{720, 225}, {719, 241, 722, 244}},  // centre (725, 230) inside
        {{674, 180}, {677, 183, 680, 186}},  // centre (679, 185) left of the box
        {{680, 230}, {683, 233, 686, 236}},  // centre (685, 235) below the box
    };
    for (const Case& c : cases) EXPECT_EQ(ActionPlayer::tileClickRect(c.tile, kOrigin), c.expected);
}

TEST_F(ActionPlayerTest, RepeatedFirstClickSetsTheFlagAndLaterPressesNewGame) {
    std::vector<int> flagsAfter;
    std::vector<std::size_t> clicksPerPlay;
    for (int i = 1; i <= 9; ++i) {
        const std::size_t before = ctx.clicks.size();
        play({28});
        flagsAfter.push_back(ctx.repeatedMoveSets);
        clicksPerPlay.push_back(ctx.clicks.size() - before);
    }
    EXPECT_EQ(flagsAfter, (std::vector<int>{0, 0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(clicksPerPlay, (std::vector<std::size_t>{2, 2, 2, 2, 2, 2, 2, 2, 3}));
    EXPECT_EQ(ctx.clicks.back().rect, hotSpots[24]);
    EXPECT_EQ(player.moveRepeatCount(), 8);
    ctx.first = {300, 150};
    play({28});
    EXPECT_EQ(player.moveRepeatCount(), 0);
    EXPECT_EQ(player.lastFirstClick(), (Point{300, 150}));
}

TEST_F(ActionPlayerTest, FifthHintPressSetsTheNoMoveFlagAndOtherButtonsRestartTheCount) {
    for (int i = 0; i < 4; ++i) play({23});
    EXPECT_EQ(ctx.repeatedNoMoveSets, 0);
    play({23});
    EXPECT_EQ(ctx.repeatedNoMoveSets, 1);
    play({14});
    EXPECT_EQ(player.hintPressCount(), 0);
    for (int i = 0; i < 4; ++i) play({23});
    EXPECT_EQ(ctx.repeatedNoMoveSets, 1);
    for (const ClickRecord& c : ctx.clicks) EXPECT_EQ(c.preDelay, 0);
}

TEST_F(ActionPlayerTest, PausesBetweenActionsByPlaySpeedAndAfterTheYellowButton) {
    play({14, 15});
    ASSERT_EQ(ctx.clicks.size(), 2u);
    EXPECT_EQ(ctx.clicks[1].time - ctx.clicks[0].time, 1204u);
    EXPECT_EQ(ctx.now, 1204u);
    ctx.clicks.clear();
    play({20, 15});
    EXPECT_EQ(ctx.clicks[1].time - ctx.clicks[0].time, 3204u);
    ctx.now = 0;
    play({20});
    EXPECT_EQ(ctx.now, 2000u);
}

TEST_F(ActionPlayerTest, ClicksTheHotSpotRegion) {
    play({21});
    ASSERT_EQ(ctx.clicks.size(), 1u);
    EXPECT_EQ(ctx.clicks[0].rect, hotSpots[21]);
}

TEST_F(ActionPlayerTest, NothingIsClickedWhenRefused) {
    struct Case {
        const char* name;
        std::function<void(FakeActionContext&)> setup;
        std::vector<std::int32_t> actions;
        std::size_t clicks;
    };
    const Case cases[] = {
        {"no game area", [](FakeActionContext& c) { c.gameArea = false; }, {28}, 0},
        {"button held", [](FakeActionContext& c) { c.buttonDown = true; }, {14}, 0},
        {"autoplay off", [](FakeActionContext& c) { c.autoPlay = false; }, {14}, 0},
        {"not in front", [](FakeActionContext& c) { c.foreground = false; }, {28}, 0},
        {"not in front, single move", [](FakeActionContext& c) { c.foreground = false; c.single = true; }, {28}, 2},
        {"play again off", [](FakeActionContext& c) { c.playAgain = false; }, {22}, 0},
        {"play again off, single move",
         [](FakeActionContext& c) { c.playAgain = false; c.single = true; c.foreground = false; }, {22}, 1},
        {"play again on", [](FakeActionContext&) {}, {22}, 1},
        {"unused hot spot", [](FakeActionContext&) {}, {25}, 0},
        {"window gone", [](FakeActionContext& c) { c.windowExists = false; }, {14}, 0},
        {"outside the window", [](FakeActionContext& c) { c.first = {998, 150}; c.second = {-1, -1}; }, {28}, 0},
    };
    for (const Case& c : cases) {
        ActionPlayer player;
        FakeActionContext context;
        c.setup(context);
        EXPECT_TRUE(player.performActions(c.actions, hotSpots, kOrigin, context)) << c.name;
        EXPECT_EQ(context.clicks.size(), c.clicks) << c.name;
    }
}

TEST_F(ActionPlayerTest, StoppingDuringAWaitDropsTheRest) {
    ctx.duringWait = [this] { ctx.autoPlay = false; };
    play({14, 15, 16});
    EXPECT_EQ(ctx.clicks.size(), 1u);
    ctx.autoPlay = true;
    ctx.duringWait = [this] { ctx.foreground = false; };
    ctx.clicks.clear();
    play({14, 15});
    EXPECT_EQ(ctx.clicks.size(), 1u);
}

}  // namespace
