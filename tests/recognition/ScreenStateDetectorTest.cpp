/*
 * Checks ScreenStateDetector against a fake screen search and a fake board, with no real screen
 * involved. The fixture builds the hot-spot table from a fixed origin before each test, and every
 * scan passes the fixture's search and board. The search records each call with its region,
 * tolerance and allowance, and the pictures it captures. The board records its clear and read
 * calls as strings. The tests check the hot-spot table, which image ids each variant searches and
 * in what order, which of the 40 flags each finding sets, and when regions are moved, pictures
 * taken and the board read.
 */
#include "recognition/ScreenStateDetector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/recognition/FakeScreenSearch.h"

namespace {

// Keeps the calls in the order they came, so a test can check that the board is cleared before it
// is read and which state string the read was given.
class FakeBoard : public BoardAccess {
public:
    void clearReadBoard() override { events.push_back("clear"); }
    void readBoard(const std::string& state) override { events.push_back("read " + state); }
    std::vector<std::string> events;
};

// Builds the 40-character state string with 'X' at each given position and '.' elsewhere; for
// example, {24, 36} sets indexes 24 and 36. Each position must lie in 0..39.
std::string stateWith(std::initializer_list<int> positions) {
    std::string s(40, '.');
    for (int p : positions) s[static_cast<std::size_t>(p)] = 'X';
    return s;
}

constexpr WindowHandle kWindow = 0x200;
constexpr Point kOrigin{155, 750};

class ScreenStateDetectorTest : public ::testing::Test {
protected:
    // Built before any test body runs, so expected regions and centreOf read the same table that
    // the scan searches.
    ScreenStateDetectorTest() { detector.rebuildHotSpots(kOrigin); }

    // The fake search is shown an image at this point, so a search over that hot spot's region
    // finds it.
    Point centreOf(int position) const { return RegionCentre(detector.hotSpots()[position]); }
    std::string scan(int variant, int season = 0) { return detector.scan(variant, season, kWindow, search, board); }

    ScreenStateDetector detector;
    FakeScreenSearch search;
    FakeBoard board;
};

TEST_F(ScreenStateDetectorTest, HotSpotTableFromTheOrigin) {
    const HotSpotTable& t = detector.hotSpots();
    const Region unused{0, 10, 0, 10};
    struct Row {
        int position;
        Region region;
    };
    // Positions 30 to 33 share one region. Every position not listed must still hold the unused
    // region.
    const Row rows[] = {
        {13, {-398, 1040, -80, 1261}}, {14, {588, 534, 744, 584}}, {15, {461, 645, 622, 696}},
        {16, {571, 507, 713, 551}},    {17, {472, 537, 630, 588}}, {18, {-454, 690, -28, 933}},
        {20, {303, 534, 460, 582}},    {21, {473, 542, 628, 590}}, {23, {742, 676, 821, 712}},
        {24, {161, 727, 272, 762}},    {29, {591, 730, 626, 768}}, {30, {639, 646, 667, 674}},
        {31, {639, 646, 667, 674}},    {32, {639, 646, 667, 674}}, {33, {639, 646, 667, 674}},
        {35, {258, 765, 413, 771}},    {36, {429, 730, 464, 766}},
    };
    std::vector<bool> named(40, false);
    for (const Row& row : rows) {
        EXPECT_EQ(t[row.position], row.region) << "hot spot " << row.position;
        named[row.position] = true;
    }
    for (int p = 0; p < 40; ++p) {
        if (!named[p]) {
            EXPECT_EQ(t[p], unused) << "hot spot " << p;
        }
    }
}

TEST_F(ScreenStateDetectorTest, RunningGameChecksInOrderWithTheirTolerances) {
    // Season 2 makes the season check look for 228 on hot spot 32, and that check comes first.
    // Pairs of ids then share spots 15, 23 and 24, and every call uses allowance 10.
    scan(3, 2);
    const std::vector<SearchCall> expected = {
        {228, detector.hotSpots()[32], 35, 10}, {222, detector.hotSpots()[15], 25, 10},
        {223, detector.hotSpots()[15], 25, 10}, {209, detector.hotSpots()[23], 75, 10},
        {210, detector.hotSpots()[23], 75, 10}, {218, detector.hotSpots()[24], 75, 10},
        {219, detector.hotSpots()[24], 75, 10}, {175, detector.hotSpots()[36], 45, 10},
        {173, detector.hotSpots()[29], 45, 10},
    };
    ASSERT_EQ(search.calls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(search.calls[i].resourceId, expected[i].resourceId) << i;
        EXPECT_EQ(search.calls[i].region, expected[i].region) << i;
        EXPECT_EQ(search.calls[i].tolerance, expected[i].tolerance) << i;
        EXPECT_EQ(search.calls[i].allowance, expected[i].allowance) << i;
    }
    // The fake search's tolerance must be back at 0 once the scan ends.
    EXPECT_EQ(search.tolerance(), 0);
}

TEST_F(ScreenStateDetectorTest, RunningGameFlagsWhatIsShownAndReadsTheBoard) {
    struct Case {
        const char* name;
        std::vector<int> shown;
        std::string expected;
    };
    // In these cases, 35 is flagged exactly when neither 36 nor 29 is found.
    const Case cases[] = {
        {"new game and left triangle", {219, 175}, stateWith({24, 36})},
        {"no triangle: two slots", {218, 209}, stateWith({23, 24, 35})},
        {"right triangle", {173, 210}, stateWith({23, 29})},
        {"both triangles", {173, 175}, stateWith({29, 36})},
        {"orange button", {223}, stateWith({15, 35})},
    };
    for (const Case& c : cases) {
        search.hideAll();
        board.events.clear();
        for (int id : c.shown) {
            // Places each id at the centre of the hot spot it is searched in, following the call
            // order checked above: 218 and 219 on 24, 175 on 36, 173 on 29, 209 and 210 on 23, and
            // anything else on 15.
            const int position = id == 219 || id == 218 ? 24 : id == 175 ? 36 : id == 173 ? 29
                                 : id == 209 || id == 210 ? 23 : 15;
            search.show(id, centreOf(position));
        }
        EXPECT_EQ(scan(3), c.expected) << c.name;
        EXPECT_EQ(detector.keptState(), c.expected) << c.name;
        // Each scan of the running game clears the board and then reads it with the same string
        // that the scan returns.
        EXPECT_EQ(board.events, (std::vector<std::string>{"clear", "read " + c.expected})) << c.name;
    }
}

TEST_F(ScreenStateDetectorTest, OnlyTheChosenSeasonIsChecked) {
    // All four images sit in the region shared by 30 to 33, so the chosen season alone decides the
    // flag: 2 finds 228 and sets 32, 1 sets 31, 3 sets 33, 4 sets 30, and 0 sets none.
    for (int id : {227, 228, 229, 230}) search.show(id, centreOf(30));
    EXPECT_EQ(scan(3, 2), stateWith({32, 35}));
    EXPECT_EQ(scan(3, 1), stateWith({31, 35}));
    EXPECT_EQ(scan(3, 3), stateWith({33, 35}));
    EXPECT_EQ(scan(3, 4), stateWith({30, 35}));
    EXPECT_EQ(scan(3, 0), stateWith({35}));
}

TEST_F(ScreenStateDetectorTest, DialogChecksAndThePlayAgainLayouts) {
    const Region first = detector.hotSpots()[17];
    const Region second = detector.hotSpots()[16];
    search.show(216, RegionCentre(first));
    search.show(220, RegionCentre(second));
    // A finding of 216 in hot spot 17 copies that region into 22. The search stops at 216, so 217
    // and 220 are never looked for. In the dialog variant the board is cleared but not read.
    EXPECT_EQ(scan(1), stateWith({22}));
    EXPECT_EQ(detector.hotSpots()[22], first);
    EXPECT_EQ(search.searchedIds(), (std::vector<int>{225, 226, 167, 201, 184, 204, 216}));
    EXPECT_EQ(board.events, std::vector<std::string>{"clear"});

    search.hide(216);
    search.calls.clear();
    EXPECT_EQ(scan(1), stateWith({22}));
    // With 216 gone, the search goes on to 217 and 220, and 220 found in spot 16 puts that region
    // into 22.
    EXPECT_EQ(detector.hotSpots()[22], second);
    EXPECT_EQ(search.searchedIds(), (std::vector<int>{225, 226, 167, 201, 184, 204, 216, 217, 220}));

    search.hideAll();
    search.show(226, centreOf(14));
    search.show(201, centreOf(21));
    search.show(184, centreOf(20));
    EXPECT_EQ(scan(1), stateWith({14, 20, 21}));
    // Every search in the dialog variant uses tolerance 25.
    for (const SearchCall& call : search.calls) EXPECT_EQ(call.tolerance, 25);
}

TEST_F(ScreenStateDetectorTest, SitePageMovesRegionsAndRetakesTheirPictures) {
    detector.rebuildHotSpots({1000, 400});
    search.show(989, {500, 400});
    EXPECT_EQ(scan(8), stateWith({18}));
    // The region around the found point (500, 400) is 140 by 30: 500 - 70 = 430 and 400 - 15 =
    // 385. The picture is then retaken from that region; its width of 141 is right minus left plus
    // one.
    EXPECT_EQ(detector.hotSpots()[18], (Region{430, 385, 570, 415}));
    ASSERT_FALSE(search.captures.empty());
    EXPECT_EQ(search.captures.back(), (Region{430, 385, 570, 415}));
    EXPECT_EQ(detector.pictures()[18].width(), 141);

    // The CONTINUE GAME end sits right of the region's centre.
    search.hideAll();
    search.calls.clear();
    detector.rebuildHotSpots({1000, 400});
    search.show(992, {600, 450});
    search.show(986, {600, 800});
    EXPECT_EQ(scan(8), stateWith({13, 18}));
    // 992 found at (600, 450) gives a region whose centre is x 580, 20 left of the found point.
    // 986 found at (600, 800) gives a region centred on it.
    EXPECT_EQ(detector.hotSpots()[18], (Region{510, 435, 650, 465}));
    EXPECT_EQ(detector.hotSpots()[13], (Region{530, 785, 670, 815}));
    EXPECT_EQ(search.searchedIds(), (std::vector<int>{987, 986, 991, 992}));
    // Every search on a site page uses tolerance 55 and allowance 20.
    for (const SearchCall& call : search.calls) EXPECT_EQ(call.tolerance, 55);
    for (const SearchCall& call : search.calls) EXPECT_EQ(call.allowance, 20);
    EXPECT_EQ(search.captures.back(), (Region{510, 435, 650, 465}));
}

TEST_F(ScreenStateDetectorTest, PicturesAreTakenOnceAndKept) {
    search.show(218, centreOf(24));
    scan(3);
    // Only 24, where 218 was found, and 35 are captured. Spot 23 is searched but nothing is found
    // there, so it gets no picture.
    ASSERT_EQ(search.captures.size(), 2u);  // 24 and 35
    EXPECT_EQ(search.captures[0], detector.hotSpots()[24]);
    EXPECT_EQ(search.captures[1], detector.hotSpots()[35]);
    EXPECT_FALSE(detector.pictures()[24].empty());
    EXPECT_TRUE(detector.pictures()[23].empty());
    scan(3);
    // A second scan takes no new captures, because the pictures are kept.
    EXPECT_EQ(search.captures.size(), 2u);
}

TEST_F(ScreenStateDetectorTest, PageWithHomeIconYieldsTheTemplate) {
    search.show(218, centreOf(24));
    search.show(987, centreOf(13));
    // Variant 7 searches nothing and returns the all-'.' template, even though images are shown.
    // It only clears the board.
    EXPECT_EQ(scan(7), std::string(40, '.'));
    EXPECT_TRUE(search.calls.empty());
    EXPECT_EQ(board.events, std::vector<std::string>{"clear"});
}

}  // namespace
