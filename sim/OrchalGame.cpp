/*
 * Runs a tile-matching game as a plain state machine. deal() places a layout's tiles and gives
 * them faces so that a recorded removal order clears the board. press() routes each hit to the
 * site page first, then to any open dialog, then to the board targets. A tile is free under the
 * shared covers and blocksSide rules. Clicking a free tile either pairs it with a held tile of the
 * same face or moves it into one of slots_ holding places. Every change is reported as a list of
 * Event records, and the seed plus the game number fix each deal.
 */
#include "sim/OrchalGame.h"

#include <algorithm>
#include <cstdlib>

namespace orchal {

namespace {

// Appends count tiles in one row. Columns step by 2 from firstH, so a tile is two units wide and
// half-step offsets are 1; for example, firstH 6 with count 3 gives h = 6, 8, 10 on row v.
void addRow(std::vector<TilePlace>& places, int layer, int v, int firstH, int count) {
    for (int i = 0; i < count; ++i) places.push_back({layer, firstH + 2 * i, v});
}

// Placement rules shared by dealing and play. An upper tile covers a lower one when it lies
// over it (within a half step on both axes); a same-layer tile one column aside and less than a
// full row off blocks that long side.
bool covers(const TilePlace& upper, const TilePlace& lower) {
    // Only a strictly higher layer covers. For example, a layer-4 tile at h 10, v 5 covers the
    // layer-3 tile at h 10, v 5, but not the one at h 8, whose distance of 2 is not under 2.
    return upper.layer > lower.layer && std::abs(upper.h - lower.h) < 2 && std::abs(upper.v - lower.v) < 2;
}
bool blocksSide(const TilePlace& other, const TilePlace& tile, int side) {
    // side is -1 for the left neighbour and +1 for the right. The neighbour must sit exactly one
    // column (2 units) away and at most 1 unit up or down.
    return other.layer == tile.layer && other.h == tile.h + 2 * side && std::abs(other.v - tile.v) <= 1;
}

// A place is free when no present place covers it and at most one of its long sides is blocked.
// Places marked false in present never block or cover.
bool freeAmong(const std::vector<TilePlace>& places, const std::vector<bool>& present, std::size_t index) {
    const TilePlace& t = places[index];
    bool left = false;
    bool right = false;
    for (std::size_t j = 0; j < places.size(); ++j) {
        if (j == index || !present[j]) continue;
        if (covers(places[j], t)) return false;
        if (blocksSide(places[j], t, -1)) left = true;
        if (blocksSide(places[j], t, +1)) right = true;
    }
    return !(left && right);
}

}  // namespace

// Coordinates are in half-tile units, two per column and per row. Pyramid layer-1 rows start at 12
// minus their width, so the 8-wide rows span h 4 to 18 and the 12-wide rows span 0 to 22; both are
// centred on 11, as are the upper layers.
std::vector<TilePlace> layoutPlaces(LayoutKind kind) {
    std::vector<TilePlace> places;
    if (kind == LayoutKind::Pyramid) {
        // 88 + 36 + 16 + 4 tiles; layer 4 only where the layer table has rows for it.
        const int widths[8] = {8, 12, 12, 12, 12, 12, 12, 8};
        for (int r = 0; r < 8; ++r) addRow(places, 1, 1 + 2 * r, 12 - widths[r], widths[r]);
        for (int r = 0; r < 6; ++r) addRow(places, 2, 3 + 2 * r, 6, 6);
        for (int r = 0; r < 4; ++r) addRow(places, 3, 5 + 2 * r, 8, 4);
        addRow(places, 4, 5, 10, 2);
        addRow(places, 4, 11, 10, 2);
    } else {
        // Small layout: 3 rows of 6 under 3 rows of 2, 24 tiles in all.
        for (int r = 0; r < 3; ++r) addRow(places, 1, 5 + 2 * r, 6, 6);
        for (int r = 0; r < 3; ++r) addRow(places, 2, 5 + 2 * r, 10, 2);
    }
    return places;
}

const char* layoutName(LayoutKind kind) { return kind == LayoutKind::Pyramid ? "pyramid" : "small"; }

// Exact, case-sensitive inverse of layoutName; any other text gives no layout.
std::optional<LayoutKind> layoutFromName(const std::string& name) {
    if (name == "pyramid") return LayoutKind::Pyramid;
    if (name == "small") return LayoutKind::Small;
    return std::nullopt;
}

// These names are the strings that events carry; a value outside the listed enumerators falls
// through to "?", and the same holds for the name functions below.
const char* dialogName(Dialog dialog) {
    switch (dialog) {
        case Dialog::None: return "none";
        case Dialog::Intro: return "intro";
        case Dialog::ConfirmNewGame: return "confirm_new_game";
        case Dialog::Info: return "information";
        case Dialog::GameOver: return "game_over";
    }
    return "?";
}

const char* sitePageName(SitePage page) {
    switch (page) {
        case SitePage::None: return "none";
        case SitePage::Continue: return "continue";
        case SitePage::ContinueGame: return "continue_game";
        case SitePage::BackToGame: return "back_to_game";
    }
    return "?";
}

const char* seasonName(Season season) {
    switch (season) {
        case Season::Spring: return "spring";
        case Season::Summer: return "summer";
        case Season::Autumn: return "autumn";
        case Season::Winter: return "winter";
    }
    return "?";
}

const char* targetName(Target target) {
    switch (target) {
        case Target::Nothing: return "nothing";
        case Target::Tile: return "tile";
        case Target::HeldTile: return "held_tile";
        case Target::Help: return "help";
        case Target::Hint: return "hint";
        case Target::NewGame: return "new_game";
        case Target::Shuffle: return "shuffle";
        case Target::SlotsLess: return "slots_less";
        case Target::SlotsMore: return "slots_more";
        case Target::DialogYes: return "dialog_yes";
        case Target::DialogNo: return "dialog_no";
        case Target::SiteButton: return "site_button";
    }
    return "?";
}

const char* eventKindName(Event::Kind kind) {
    switch (kind) {
        case Event::Kind::PairRemoved: return "pair_removed";
        case Event::Kind::TileHeld: return "tile_held";
        case Event::Kind::GameWon: return "game_won";
        case Event::Kind::DialogShown: return "dialog_shown";
        case Event::Kind::ButtonPressed: return "button_pressed";
        case Event::Kind::SitePageShown: return "site_page_shown";
        case Event::Kind::Shuffled: return "shuffled";
        case Event::Kind::HintShown: return "hint_shown";
        case Event::Kind::NewDeal: return "new_deal";
        case Event::Kind::NoEffect: return "no_effect";
    }
    return "?";
}

// Slots are clamped into 1 to 3, so 0 becomes 1 and 5 becomes 3. The first deal happens before the
// intro dialog is set, so the board already exists behind it.
Game::Game(const GameConfig& config) : config_(config) {
    slots_ = std::clamp(config_.slots, 1, 3);
    deal();
    if (config_.showIntro) dialog_ = Dialog::Intro;
}

std::uint32_t Game::nextRandom() {
    // xorshift32: the same sequence on every platform, so a seed always gives the same deal.
    std::uint32_t x = rngState_;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    rngState_ = x;
    return x;
}

void Game::deal() {
    // The same seed and game number always give the same start state, so each new game number gets
    // its own deal.
    std::uint32_t s = config_.seed * 2654435761u + static_cast<std::uint32_t>(gameNumber_) * 40503u + 0x9E3779B9u;
    // xorshift maps zero to zero forever, so a zero state is replaced by 1.
    rngState_ = s == 0 ? 1 : s;
    const std::vector<TilePlace> places = layoutPlaces(config_.layout);
    const std::size_t n = places.size();

    // Build a removal order backwards from the full board: repeatedly take two free places off.
    // Playing those pairs in that order clears the board, so every deal is solvable.
    std::vector<std::pair<int, int>> order;
    // A random removal order can stall, with fewer than two free places while tiles remain. Such
    // an attempt is thrown away and retried with the generator's next numbers, up to 1000 times.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        order.clear();
        std::vector<bool> present(n, true);
        std::size_t left = n;
        while (left >= 2) {
            std::vector<int> freePlaces;
            for (std::size_t i = 0; i < n; ++i)
                if (present[i] && freeAmong(places, present, i)) freePlaces.push_back(static_cast<int>(i));
            if (freePlaces.size() < 2) break;
            // Draws two different free places uniformly: b comes from one fewer choice and is
            // shifted past a. For example, with 3 free places and a = 1, a draw of b = 0 stays 0
            // and b = 1 becomes 2.
            const std::size_t a = nextRandom() % freePlaces.size();
            std::size_t b = nextRandom() % (freePlaces.size() - 1);
            if (b >= a) ++b;
            order.emplace_back(freePlaces[a], freePlaces[b]);
            present[static_cast<std::size_t>(freePlaces[a])] = false;
            present[static_cast<std::size_t>(freePlaces[b])] = false;
            left -= 2;
        }
        if (left == 0) break;
    }

    // Faces: each face makes two pairs (four tiles). Small layouts use a random subset of faces.
    const std::size_t pairs = order.size();
    std::vector<int> faces(kFaceCount);
    for (int f = 0; f < kFaceCount; ++f) faces[static_cast<std::size_t>(f)] = f;
    // Fisher-Yates shuffle of all the face numbers.
    for (std::size_t i = faces.size(); i > 1; --i) std::swap(faces[i - 1], faces[nextRandom() % i]);
    std::vector<int> pairFaces;
    // Pairs 2f and 2f+1 get the f-th shuffled face, so each face goes on four tiles. The small
    // layout's 12 pairs use only the first six shuffled faces, and the modulo reuses faces if
    // pairs exceed twice kFaceCount.
    for (std::size_t k = 0; k < pairs; ++k) pairFaces.push_back(faces[(k / 2) % faces.size()]);
    // Shuffling the pair faces moves a face's two pairs to random places in the removal order
    // instead of consecutive ones.
    for (std::size_t i = pairFaces.size(); i > 1; --i) std::swap(pairFaces[i - 1], pairFaces[nextRandom() % i]);

    tiles_.assign(n, BoardTile{});
    for (std::size_t i = 0; i < n; ++i) tiles_[i].place = places[i];
    // Both places of the k-th removal pair get the same face, which is what makes the recorded
    // order a winning line of play.
    for (std::size_t k = 0; k < pairs; ++k) {
        tiles_[static_cast<std::size_t>(order[k].first)].face = pairFaces[k];
        tiles_[static_cast<std::size_t>(order[k].second)].face = pairFaces[k];
    }
    // The removal order is kept in solution_; held tiles, the hint, the pair count and the season
    // all start over.
    solution_ = order;
    held_.clear();
    hint_.clear();
    pairsRemoved_ = 0;
    season_ = Season::Spring;
}

// A setting of 1 or 2 is used as it is; anything else alternates by game number, so game 1 gives 1
// and game 2 gives 2.
int Game::playAgainLayout() const {
    if (config_.playAgainLayout == 1 || config_.playAgainLayout == 2) return config_.playAgainLayout;
    return gameNumber_ % 2 == 1 ? 1 : 2;
}

// True when any on-board tile on a higher layer lies over this one; side neighbours and held tiles
// are not considered.
bool Game::isCovered(int tile) const {
    const BoardTile& t = tiles_[static_cast<std::size_t>(tile)];
    for (const BoardTile& u : tiles_)
        if (u.onBoard && covers(u.place, t.place)) return true;
    return false;
}

// Out-of-range and off-board tiles, held ones included, are never free. The current board is
// copied into place and presence lists so that the same freeAmong rule used in dealing decides.
bool Game::isFree(int tile) const {
    if (tile < 0 || static_cast<std::size_t>(tile) >= tiles_.size()) return false;
    if (!tiles_[static_cast<std::size_t>(tile)].onBoard) return false;
    std::vector<TilePlace> places;
    std::vector<bool> present;
    places.reserve(tiles_.size());
    for (const BoardTile& t : tiles_) {
        places.push_back(t.place);
        present.push_back(t.onBoard);
    }
    return freeAmong(places, present, static_cast<std::size_t>(tile));
}

bool Game::won() const { return remaining() == 0; }

// Held tiles still count as remaining, so the game is won only when the board and every slot are
// empty.
int Game::remaining() const {
    int count = static_cast<int>(held_.size());
    for (const BoardTile& t : tiles_) count += t.onBoard ? 1 : 0;
    return count;
}

// A move is any click that changes something: a free tile when a slot is empty, or a free tile
// whose face matches a held tile. Once every slot is full, two matching free tiles are not enough
// on their own.
bool Game::hasMove() const {
    if (won()) return false;
    const bool slotFree = static_cast<int>(held_.size()) < slots_;
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        if (!isFree(static_cast<int>(i))) continue;
        if (slotFree) return true;
        for (int h : held_)
            if (tiles_[static_cast<std::size_t>(h)].face == tiles_[i].face) return true;
    }
    return false;
}

// The shuffle button appears only while boardActive() holds and the game is neither won nor has
// any move left.
bool Game::shuffleShown() const { return boardActive() && !won() && !hasMove(); }

// Returns {free tile, held tile} when a held tile matches a free one. Otherwise, when a slot is
// free, it returns two free tiles with the same face, preferring a pair that is apart. When
// nothing fits, it returns an empty list.
std::vector<int> Game::findHintPair() const {
    std::vector<int> freeTiles;
    for (std::size_t i = 0; i < tiles_.size(); ++i)
        if (isFree(static_cast<int>(i))) freeTiles.push_back(static_cast<int>(i));
    for (int h : held_)
        for (int f : freeTiles)
            if (tiles_[static_cast<std::size_t>(h)].face == tiles_[static_cast<std::size_t>(f)].face) return {f, h};
    if (static_cast<int>(held_.size()) >= slots_) return {};
    // Prefer two tiles far apart, so that their marks stay two separate patches.
    std::vector<int> best;
    for (std::size_t a = 0; a < freeTiles.size(); ++a)
        for (std::size_t b = a + 1; b < freeTiles.size(); ++b) {
            const BoardTile& ta = tiles_[static_cast<std::size_t>(freeTiles[a])];
            const BoardTile& tb = tiles_[static_cast<std::size_t>(freeTiles[b])];
            if (ta.face != tb.face) continue;
            // Apart means more than 70 after scaling the column gap by 20 or the row gap by 22, or
            // tiles on different layers. For example, columns 4 units apart give 80 and count as
            // apart; 2 units give 40 and do not.
            const bool apart = std::abs(ta.place.h - tb.place.h) * 20 > 70 || std::abs(ta.place.v - tb.place.v) * 22 > 70 ||
                               ta.place.layer != tb.place.layer;
            if (apart) return {freeTiles[a], freeTiles[b]};
            // The first matching pair found is kept in case no pair is apart.
            if (best.empty()) best = {freeTiles[a], freeTiles[b]};
        }
    return best;
}

// Splits the board's pairs into four equal parts. With 144 tiles, or 72 pairs, the index becomes 1
// at 18 pairs removed, 2 at 36 and 3 at 54, capped at 3.
void Game::updateSeason(std::vector<Event>& events) {
    const int pairs = static_cast<int>(tiles_.size() / 2);
    const int index = pairs > 0 ? std::min(3, pairsRemoved_ * 4 / pairs) : 0;
    const Season next = static_cast<Season>(index);
    if (next != season_) {
        season_ = next;
        // A season change opens the information dialog only when season info is on and the game is
        // not won. Setting infoFromHelp_ to false marks that this dialog did not come from the
        // help button.
        if (config_.seasonInfo && !won()) {
            dialog_ = Dialog::Info;
            infoFromHelp_ = false;
            events.push_back({Event::Kind::DialogShown, dialogName(dialog_)});
        }
    }
}

// A click is ignored unless the board is active and the tile is free.
std::vector<Event> Game::clickTile(int tile) {
    std::vector<Event> events;
    if (!boardActive() || !isFree(tile)) return events;
    BoardTile& t = tiles_[static_cast<std::size_t>(tile)];
    // Only the first held tile with the same face is used. The clicked tile and that held tile
    // both leave play, and the event carries both of them plus the face.
    for (std::size_t k = 0; k < held_.size(); ++k) {
        const int h = held_[k];
        if (tiles_[static_cast<std::size_t>(h)].face != t.face) continue;
        t.onBoard = false;
        held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(k));
        ++pairsRemoved_;
        Event e{Event::Kind::PairRemoved, "", tile, h, t.face};
        events.push_back(e);
        // A win opens the game-over dialog and skips the season check, so no info dialog appears
        // over it.
        if (won()) {
            ++gamesWon_;
            events.push_back({Event::Kind::GameWon, ""});
            dialog_ = Dialog::GameOver;
            events.push_back({Event::Kind::DialogShown, dialogName(dialog_)});
        } else {
            updateSeason(events);
        }
        return events;
    }
    // With every slot full and no match, the click does nothing.
    if (static_cast<int>(held_.size()) >= slots_) return events;
    t.onBoard = false;
    held_.push_back(tile);
    // The event's last value is the slot index the tile now occupies, counted from 0.
    Event e{Event::Kind::TileHeld, "", tile, -1, t.face, static_cast<int>(held_.size()) - 1};
    events.push_back(e);
    return events;
}

// Takes a tile off the board without counting a pair, changing the season or checking for a win;
// out-of-range indices are ignored.
void Game::removeTileForTest(int tile) {
    if (tile >= 0 && static_cast<std::size_t>(tile) < tiles_.size()) tiles_[static_cast<std::size_t>(tile)].onBoard = false;
}

// Only the faces of tiles still on the board are permuted among those tiles, so held tiles and the
// face counts stay unchanged. If 200 tries give no move, the last permutation stays.
void Game::shuffleFaces() {
    std::vector<int> onBoard;
    for (std::size_t i = 0; i < tiles_.size(); ++i)
        if (tiles_[i].onBoard) onBoard.push_back(static_cast<int>(i));
    std::vector<int> faces;
    for (int i : onBoard) faces.push_back(tiles_[static_cast<std::size_t>(i)].face);
    // Deal the remaining faces anew until some click can change something again.
    for (int attempt = 0; attempt < 200; ++attempt) {
        for (std::size_t i = faces.size(); i > 1; --i) std::swap(faces[i - 1], faces[nextRandom() % i]);
        for (std::size_t k = 0; k < onBoard.size(); ++k) tiles_[static_cast<std::size_t>(onBoard[k])].face = faces[k];
        if (hasMove()) return;
    }
}

// The game number rises before deal(), so the next deal starts the generator from a new state;
// slots and games won carry over.
void Game::startNextGame(std::vector<Event>& events) {
    ++gameNumber_;
    dialog_ = Dialog::None;
    deal();
    events.push_back({Event::Kind::NewDeal, ""});
}

// Every press clears the hint. Input goes to the first open layer only: a site page accepts only
// its button, an open dialog only its answers, and board targets act only when neither is shown.
std::vector<Event> Game::press(const Hit& hit) {
    std::vector<Event> events;
    hint_.clear();
    auto pressed = [&](const char* name) { events.push_back({Event::Kind::ButtonPressed, name}); };
    auto show = [&](Dialog d) {
        dialog_ = d;
        events.push_back({Event::Kind::DialogShown, dialogName(d)});
    };

    if (page_ != SitePage::None) {
        if (hit.target != Target::SiteButton) return events;
        pressed(sitePageName(page_));
        if (page_ == SitePage::Continue) {
            // Continue leads to ContinueGame on even game numbers and to BackToGame on odd ones;
            // either of those then starts the next game.
            page_ = gameNumber_ % 2 == 0 ? SitePage::ContinueGame : SitePage::BackToGame;
            events.push_back({Event::Kind::SitePageShown, sitePageName(page_)});
        } else {
            page_ = SitePage::None;
            startNextGame(events);
        }
        return events;
    }

    if (dialog_ != Dialog::None) {
        // Only the new-game confirmation can be answered with No; every other dialog needs Yes.
        if (hit.target == Target::DialogNo && dialog_ == Dialog::ConfirmNewGame) {
            pressed("no");
            dialog_ = Dialog::None;
            return events;
        }
        if (hit.target != Target::DialogYes) return events;
        switch (dialog_) {
            case Dialog::Intro:
                pressed("play");
                dialog_ = Dialog::None;
                break;
            case Dialog::ConfirmNewGame:
                pressed("yes");
                // Confirming a new game does not deal. It opens the game-over dialog, whose
                // play-again starts the next game.
                show(Dialog::GameOver);
                break;
            case Dialog::Info:
                pressed("ok");
                dialog_ = Dialog::None;
                break;
            case Dialog::GameOver:
                pressed("play_again");
                dialog_ = Dialog::None;
                // In browser mode, play-again first goes through the site pages, starting at
                // Continue.
                if (config_.browserMode) {
                    page_ = SitePage::Continue;
                    events.push_back({Event::Kind::SitePageShown, sitePageName(page_)});
                } else {
                    startNextGame(events);
                }
                break;
            case Dialog::None: break;
        }
        return events;
    }

    switch (hit.target) {
        case Target::Tile: return clickTile(hit.tile);
        case Target::Help:
            pressed("help");
            infoFromHelp_ = true;
            show(Dialog::Info);
            break;
        case Target::Hint:
            pressed("hint");
            hint_ = findHintPair();
            // The event holds the first hint tile and the second, or -1 when there is no second.
            if (!hint_.empty()) events.push_back({Event::Kind::HintShown, "", hint_[0], hint_.size() > 1 ? hint_[1] : -1});
            break;
        case Target::NewGame:
            pressed("new_game");
            show(Dialog::ConfirmNewGame);
            break;
        case Target::Shuffle:
            // Ignored unless the shuffle button is shown.
            if (!shuffleShown()) break;
            pressed("shuffle");
            shuffleFaces();
            events.push_back({Event::Kind::Shuffled, ""});
            break;
        case Target::SlotsLess:
        case Target::SlotsMore: {
            const bool less = hit.target == Target::SlotsLess;
            // Slots change only between an outer value and 2: less works only from 3 and more only
            // from 1, so less at 2 slots does nothing.
            if (slots_ != (less ? 3 : 1)) break;
            if (static_cast<int>(held_.size()) > 2) break;  // no slot may lose its tile
            pressed(less ? "slots_less" : "slots_more");
            slots_ = 2;
            break;
        }
        default: break;
    }
    return events;
}

}  // namespace orchal
