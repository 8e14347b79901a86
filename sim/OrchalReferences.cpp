/*
 * Builds each reference image by putting a Game into the state that shows one element, rendering
 * the whole screen and cutting a crop out of it. kImages gives each id its size, search tolerance
 * and allowance. makeReferenceScene maps an id to a game, render options, crop and search region.
 * Its builders reach every state only through press and clickTile: dialogs, site pages, seasons,
 * and a board that offers SHUFFLE. makeReferenceImage renders that scene and copies the crop.
 * sampleScenes reuses the same builders to produce named whole screens of every kind for tests
 * that must not find an image.
 */
#include "sim/OrchalReferences.h"

#include <algorithm>

namespace orchal {

namespace {

// Kept in id order, which referenceImages promises its callers. findReferenceImage scans this
// table from the front, so a duplicated id would only ever return its first entry.
const std::vector<ReferenceImageInfo> kImages = {
    {157, 19, 19, 35, 10, "help button, normal"},
    {167, 55, 36, 25, 10, "orange dialog button (information OK)"},
    {173, 17, 17, 45, 10, "grey button, triangle pointing right"},
    {175, 19, 19, 45, 10, "grey button, triangle pointing left"},
    {184, 80, 9, 25, 10, "top strip of the yellow dialog button"},
    {193, 19, 19, 35, 10, "help button, hovered"},
    {201, 55, 36, 25, 10, "orange dialog button, hovered"},
    {204, 80, 9, 25, 10, "top strip of the yellow dialog button, hovered"},
    {209, 43, 9, 75, 10, "HINT caption"},
    {210, 43, 9, 75, 10, "HINT caption, hovered"},
    {215, 19, 19, 25, 5, "help button, dimmed by a dialog"},
    {216, 46, 36, 25, 10, "play-again button, first layout"},
    {217, 46, 36, 25, 10, "play-again button, first layout, hovered"},
    {218, 52, 12, 75, 10, "middle of the NEW GAME caption"},
    {219, 52, 12, 75, 10, "middle of the NEW GAME caption, hovered"},
    {220, 41, 31, 25, 10, "play-again button, second layout"},
    {221, 41, 31, 25, 10, "play-again button, second layout, hovered"},
    {222, 58, 36, 25, 10, "SHUFFLE button"},
    {223, 58, 36, 25, 10, "SHUFFLE button, hovered"},
    {225, 146, 9, 25, 10, "top strip of the wide yellow button"},
    {226, 146, 9, 25, 10, "top strip of the wide yellow button, hovered"},
    {227, 19, 19, 35, 10, "season picture: spring"},
    {228, 19, 19, 35, 10, "season picture: winter"},
    {229, 19, 19, 35, 10, "season picture: autumn"},
    {230, 19, 19, 35, 10, "season picture: summer"},
    {986, 85, 8, 55, 20, "CONTINUE"},
    {987, 85, 8, 55, 20, "CONTINUE, hovered"},
    {988, 23, 23, 45, 15, "home icon of the site's page"},
    {989, 82, 9, 55, 20, "middle of BACK TO GAME"},
    {990, 83, 9, 55, 20, "middle of BACK TO GAME, hovered"},
    {991, 78, 9, 55, 20, "end of CONTINUE GAME"},
    {992, 83, 8, 55, 20, "end of CONTINUE GAME, hovered"},
};

// The crop is w by h, with the centre at column w / 2 and row h / 2, so for an even size the
// centre lies right of the middle. For example, centre (100, 50) with w = 80 and h = 9 gives left
// 60, right 139, top 46 and bottom 54.
Region cropAround(Point centre, int w, int h) {
    const int left = centre.x - w / 2;
    const int top = centre.y - h / 2;
    return {left, top, left + w - 1, top + h - 1};
}

// The bottom-right quarter of the window, with inclusive bounds, searched for the help button
// looks.
Region quarter(const RenderOptions& o) { return {o.width / 2, o.height / 2, o.width - 1, o.height - 1}; }

// Every builder starts from this Small layout and seed 11, so scenes differ only in what the
// caller changes: the slot count here, or the later presses.
GameConfig smallConfig(int slots = 2) {
    GameConfig c;
    c.layout = LayoutKind::Small;
    c.seed = 11;
    c.slots = slots;
    return c;
}

// Plays the deal's own solution until the season is reached, closing the season dialogs.
void advanceToSeason(Game& game, Season season) {
    // The season is checked before each pair, so a game already in the wanted season plays
    // nothing, and a season that never comes lets the whole solution be played. The information
    // dialog that a season change raises is answered with DialogYes before the next pair.
    for (const auto& [a, b] : game.solution()) {
        if (game.season() == season) break;
        game.clickTile(a);
        game.clickTile(b);
        if (game.dialog() == Dialog::Info) game.press({Target::DialogYes});
    }
}

// Tries seeds 1 to 499, each with one slot. For each deal it clicks one tile on a fresh copy of
// the deal and returns the first copy for which shuffleShown is true. Each attempt starts again
// from base, so a click that did not lead there never carries over to the next one.
Game shuffleGame() {
    // A running board with every slot full and no free tile matching a held one.
    for (std::uint32_t seed = 1; seed < 500; ++seed) {
        GameConfig c = smallConfig(1);
        c.seed = seed;
        const Game base(c);
        for (std::size_t t = 0; t < base.tiles().size(); ++t) {
            Game g = base;
            g.clickTile(static_cast<int>(t));
            if (g.shuffleShown()) return g;
        }
    }
    // When no seed and tile qualify, the plain seed-11 board with one slot is returned.
    return Game(smallConfig(1));
}

// Reaches each dialog from a fresh game. The intro needs only showIntro, ConfirmNewGame needs one
// NEW GAME press, Info needs the help button, and GameOver needs a confirmed NEW GAME.
// playAgainLayout picks which of the two play-again buttons the end-of-game dialog draws.
Game dialogGame(Dialog dialog, int playAgainLayout = 1) {
    GameConfig c = smallConfig();
    c.playAgainLayout = playAgainLayout;
    c.showIntro = dialog == Dialog::Intro;
    Game g(c);
    if (dialog == Dialog::ConfirmNewGame) g.press({Target::NewGame});
    if (dialog == Dialog::Info) g.press({Target::Help});
    if (dialog == Dialog::GameOver) {
        g.press({Target::NewGame});
        g.press({Target::DialogYes});
    }
    return g;
}

// With browserMode on, the first game reaches CONTINUE after NEW GAME, YES and PLAY AGAIN, and one
// SiteButton press more gives BACK TO GAME. For CONTINUE GAME, one whole cycle with two
// site-button presses is played first, and the same steps then run in the second game.
Game siteGame(SitePage page) {
    GameConfig c = smallConfig();
    c.browserMode = true;
    Game g(c);
    if (page == SitePage::ContinueGame) {
        // Page order alternates with the game number: play one game through first.
        g.press({Target::NewGame});
        g.press({Target::DialogYes});
        g.press({Target::DialogYes});
        g.press({Target::SiteButton});
        g.press({Target::SiteButton});
    }
    g.press({Target::NewGame});
    g.press({Target::DialogYes});
    g.press({Target::DialogYes});
    if (page != SitePage::Continue) g.press({Target::SiteButton});
    return g;
}

// drawButton centres its caption on RegionCentre of the button, so the button's centre is also the
// caption's centre.
Point textCentre(const Region& button) { return RegionCentre(button); }

}  // namespace

const std::vector<ReferenceImageInfo>& referenceImages() { return kImages; }

// Returns a pointer into the static table, which stays valid for the program's lifetime, or
// nullptr for an unknown id.
const ReferenceImageInfo* findReferenceImage(int id) {
    for (const ReferenceImageInfo& s : kImages)
        if (s.id == id) return &s;
    return nullptr;
}

ReferenceScene makeReferenceScene(int id) {
    const ReferenceImageInfo* info = findReferenceImage(id);
    // Unknown ids get a 1 x 1 size so the crop arithmetic still works; the default branch then
    // cuts the single pixel (0, 0).
    const int w = info ? info->width : 1;
    const int h = info ? info->height : 1;
    RenderOptions opt;
    const Point o = opt.origin;
    // Takes the Game and options by value, so each case can hand over a newly built game. The crop
    // always has this id's table size, centred on the given point.
    auto scene = [&](Game g, RenderOptions ro, Point centre, Region search, bool hover) {
        if (hover) ro.hover = centre;
        return ReferenceScene{std::move(g), ro, cropAround(centre, w, h), search};
    };
    // Ids of hovered looks. Cases that need the hover point somewhere other than the crop centre
    // pass false and set options.hover themselves.
    const bool hovered = id == 193 || id == 201 || id == 204 || id == 210 || id == 217 || id == 219 || id == 221 ||
                         id == 223 || id == 226 || id == 987 || id == 990 || id == 992;
    switch (id) {
        case 157:
        // The help button is a disc, so the crop is centred on the same offset as helpButtonCentre
        // instead of on a rectangle.
        case 193: return scene(Game(smallConfig()), opt, {o.x + 745, o.y - 110}, quarter(opt), hovered);
        // The same place, but under the information dialog, whose dimming gives this look.
        case 215: return scene(dialogGame(Dialog::Info), opt, {o.x + 745, o.y - 110}, quarter(opt), false);
        case 988: {
            const RenderOptions b = browserRenderOptions();
            // Search region: a strip 60 pixels wide at the right edge of the browser window, rows
            // 70 to 375, around the home icon.
            return scene(Game(smallConfig()), b, b.home, {b.width - 60, 70, b.width - 1, 375}, false);
        }
        case 986:
        case 987: {
            const RenderOptions b = browserRenderOptions();
            // The same offset from the home icon as the renderer's CONTINUE caption centre.
            const Point c{b.home.x - 394, b.home.y + 400};
            return scene(siteGame(SitePage::Continue), b, c, hotSpotRegion(13, b.home), hovered);
        }
        case 991:
        case 992: {
            const RenderOptions b = browserRenderOptions();
            const Point text{b.home.x - 400, b.home.y + 60};
            // The caption's last column is text.x + 76; the crop ends there.
            const Point c{text.x + 77 - w + w / 2, text.y};
            ReferenceScene s = scene(siteGame(SitePage::ContinueGame), b, c, hotSpotRegion(18, b.home), false);
            // Because the crop centre moved off the caption, the hover point is put back on the
            // caption centre.
            if (hovered) s.options.hover = text;
            return s;
        }
        case 989:
        case 990: {
            const RenderOptions b = browserRenderOptions();
            const Point c{b.home.x - 400, b.home.y + 60};
            return scene(siteGame(SitePage::BackToGame), b, c, hotSpotRegion(18, b.home), hovered);
        }
        case 225:
        case 226: {
            // Adding h / 2 puts the crop's top row on the intro button's top edge. With h = 9 the
            // centre is o.y - 212, so the crop's top is o.y - 216.
            const Point c{o.x + 511, o.y - 216 + h / 2};
            ReferenceScene s = scene(dialogGame(Dialog::Intro), opt, c, hotSpotRegion(14, o), false);
            // The hover point lies inside the button body, which runs from o.y - 216 to o.y - 164.
            if (hovered) s.options.hover = Point{o.x + 511, o.y - 190};
            return s;
        }
        case 184:
        case 204: {
            // The same top-strip placement, on the YES button, whose centre column is o.x + 226.
            const Point c{o.x + 226, o.y - 216 + h / 2};
            ReferenceScene s = scene(dialogGame(Dialog::ConfirmNewGame), opt, c, hotSpotRegion(20, o), false);
            if (hovered) s.options.hover = Point{o.x + 226, o.y - 190};
            return s;
        }
        case 167:
        case 201: return scene(dialogGame(Dialog::Info), opt, textCentre({o.x + 316, o.y - 210, o.x + 475, o.y - 158}), hotSpotRegion(21, o), hovered);
        case 216:
        case 217: return scene(dialogGame(Dialog::GameOver, 1), opt, textCentre({o.x + 315, o.y - 215, o.x + 477, o.y - 160}), hotSpotRegion(17, o), hovered);
        case 220:
        case 221: return scene(dialogGame(Dialog::GameOver, 2), opt, textCentre({o.x + 414, o.y - 245, o.x + 560, o.y - 197}), hotSpotRegion(16, o), hovered);
        case 222:
        case 223: return scene(shuffleGame(), opt, textCentre({o.x + 304, o.y - 107, o.x + 469, o.y - 52}), hotSpotRegion(15, o), hovered);
        case 209:
        case 210: return scene(Game(smallConfig()), opt, textCentre({o.x + 585, o.y - 76, o.x + 668, o.y - 36}), hotSpotRegion(23, o), hovered);
        case 218:
        case 219: return scene(Game(smallConfig()), opt, textCentre({o.x + 4, o.y - 25, o.x + 119, o.y + 14}), hotSpotRegion(24, o), hovered);
        // The right-pointing triangle is only drawn with one slot and the left-pointing one only
        // with three, hence the slot counts 1 and 3.
        case 173: return scene(Game(smallConfig(1)), opt, textCentre({o.x + 436, o.y - 20, o.x + 471, o.y + 18}), hotSpotRegion(29, o), false);
        case 175: return scene(Game(smallConfig(3)), opt, textCentre({o.x + 274, o.y - 20, o.x + 309, o.y + 16}), hotSpotRegion(36, o), false);
        case 227:
        case 228:
        case 229:
        case 230: {
            // Maps the ids to their seasons in the order of the table's descriptions.
            const Season season = id == 227 ? Season::Spring : id == 228 ? Season::Winter : id == 229 ? Season::Autumn : Season::Summer;
            Game g(smallConfig());
            advanceToSeason(g, season);
            return scene(std::move(g), opt, {o.x + 498, o.y - 90}, hotSpotRegion(30, o), false);
        }
        default: break;
    }
    return scene(Game(smallConfig()), opt, {0, 0}, {0, 0, 0, 0}, false);
}

// Crop pixels that fall outside the rendered screen are not written and keep the new bitmap's
// initial contents.
PixelBitmap makeReferenceImage(int id) {
    const ReferenceScene s = makeReferenceScene(id);
    const PixelBitmap screen = renderScreen(s.game, s.options);
    PixelBitmap out(s.crop.width(), s.crop.height());
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const int sx = s.crop.left + x;
            const int sy = s.crop.top + y;
            if (screen.contains(sx, sy)) out.set(x, y, screen.at(sx, sy));
        }
    return out;
}

std::vector<NamedScene> sampleScenes() {
    std::vector<NamedScene> scenes;
    const RenderOptions opt;
    const RenderOptions browser = browserRenderOptions();
    // One plain board for each slot count, 1 to 3.
    for (int slots = 1; slots <= 3; ++slots) scenes.push_back({"board_slots_" + std::to_string(slots), Game(smallConfig(slots)), opt});
    {
        GameConfig c;
        // Pyramid layout, seed 5, three slots. The first tile of each of the first two solution
        // pairs is clicked. The scene is copied into the list before HINT is pressed, so the two
        // entries show the board before and after the hint.
        c.seed = 5;
        c.slots = 3;
        Game g(c);
        g.clickTile(g.solution()[0].first);
        g.clickTile(g.solution()[1].first);
        scenes.push_back({"pyramid_two_held", g, opt});
        g.press({Target::Hint});
        scenes.push_back({"pyramid_hint", g, opt});
    }
    scenes.push_back({"shuffle", shuffleGame(), opt});
    // Spring is left out because the plain boards above already show it.
    for (Season s : {Season::Summer, Season::Autumn, Season::Winter}) {
        Game g(smallConfig());
        advanceToSeason(g, s);
        scenes.push_back({std::string("season_") + seasonName(s), g, opt});
    }
    scenes.push_back({"intro", dialogGame(Dialog::Intro), opt});
    scenes.push_back({"confirm", dialogGame(Dialog::ConfirmNewGame), opt});
    scenes.push_back({"info", dialogGame(Dialog::Info), opt});
    scenes.push_back({"game_over_1", dialogGame(Dialog::GameOver, 1), opt});
    scenes.push_back({"game_over_2", dialogGame(Dialog::GameOver, 2), opt});
    scenes.push_back({"browser_board", Game(smallConfig(3)), browser});
    scenes.push_back({"browser_info", dialogGame(Dialog::Info), browser});
    scenes.push_back({"site_continue", siteGame(SitePage::Continue), browser});
    scenes.push_back({"site_continue_game", siteGame(SitePage::ContinueGame), browser});
    scenes.push_back({"site_back_to_game", siteGame(SitePage::BackToGame), browser});
    return scenes;
}

}  // namespace orchal
