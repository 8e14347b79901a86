#pragma once
// Mahjong Orchal, the stand-in game: layouts, seeded solvable deals, the rules with one, two or
// three holding slots, the game's hint, SHUFFLE, dialogs, seasons and the site pages between
// games. Pure model: no pixels here (OrchalRender.h draws it and hit-tests clicks).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orchal {

inline constexpr int kFaceCount = 36;

enum class LayoutKind { Pyramid, Small };

// A tile place: layer 1 (bottom) upward, h in half columns (20 pixels), v the index of the
// layer-1 row it stands over (rows of the layer table; 2 indices make one tile height).
// An upper tile lies straight above the tile it covers: same h, same v.
struct TilePlace {
    int layer = 1;
    int h = 0;
    int v = 0;
    friend bool operator==(const TilePlace&, const TilePlace&) = default;
};

// The places of a layout in drawing order (layers from the bottom up).
std::vector<TilePlace> layoutPlaces(LayoutKind kind);
const char* layoutName(LayoutKind kind);
std::optional<LayoutKind> layoutFromName(const std::string& name);

enum class Dialog { None, Intro, ConfirmNewGame, Info, GameOver };
enum class SitePage { None, Continue, ContinueGame, BackToGame };
enum class Season { Spring = 0, Summer = 1, Autumn = 2, Winter = 3 };

const char* dialogName(Dialog dialog);
const char* sitePageName(SitePage page);
const char* seasonName(Season season);

// Everything a click can hit.
enum class Target {
    Nothing,
    Tile,         // a board tile (index in `tile`)
    HeldTile,     // a tile in a holding slot (slot index in `slot`)
    Help,
    Hint,
    NewGame,
    Shuffle,
    SlotsLess,    // left triangle, shown with three slots
    SlotsMore,    // right triangle, shown with one slot
    DialogYes,    // intro PLAY, confirmation YES, information OK, end-of-game PLAY AGAIN
    DialogNo,     // confirmation NO
    SiteButton,   // CONTINUE / CONTINUE GAME / BACK TO GAME
};
const char* targetName(Target target);

struct Hit {
    Target target = Target::Nothing;
    int tile = -1;  // board tile index for Target::Tile, held tile index for Target::HeldTile
    int slot = -1;
};

// One thing that happened, for the program's log and for tests.
struct Event {
    enum class Kind { PairRemoved, TileHeld, GameWon, DialogShown, ButtonPressed, SitePageShown, Shuffled, HintShown, NewDeal, NoEffect };
    Kind kind = Kind::NoEffect;
    std::string name;   // dialog / button / page name where that applies
    int tileA = -1;     // tile indices (PairRemoved: the clicked tile and its partner)
    int tileB = -1;
    int face = -1;
    int slot = -1;
};
const char* eventKindName(Event::Kind kind);

struct GameConfig {
    LayoutKind layout = LayoutKind::Pyramid;
    std::uint32_t seed = 1;
    int slots = 2;              // 1, 2 or 3
    bool showIntro = false;     // intro dialog before the first game
    bool browserMode = false;   // site pages between games
    int playAgainLayout = 0;    // 0 alternate per game, 1 or 2 fixed
    bool seasonInfo = true;     // information dialog when the season changes
};

struct BoardTile {
    TilePlace place;
    int face = 0;               // 0 .. kFaceCount - 1
    bool onBoard = true;
};

class Game {
public:
    explicit Game(const GameConfig& config);

    const GameConfig& config() const { return config_; }
    const std::vector<BoardTile>& tiles() const { return tiles_; }
    // Indices of held tiles, slot order; size() <= slotCount().
    const std::vector<int>& held() const { return held_; }
    int slotCount() const { return slots_; }
    Dialog dialog() const { return dialog_; }
    SitePage sitePage() const { return page_; }
    Season season() const { return season_; }
    int pairsRemoved() const { return pairsRemoved_; }
    int gamesWon() const { return gamesWon_; }
    int gameNumber() const { return gameNumber_; }   // 1 for the first deal
    bool infoFromHelp() const { return infoFromHelp_; }  // the information dialog shows help
    int playAgainLayout() const;                     // 1 or 2, for the end-of-game dialog
    bool shuffleShown() const;                       // no move left on a running board
    // Tiles marked by the game's hint (board or held indices), empty when none shown.
    const std::vector<int>& hintTiles() const { return hint_; }

    // Rules.
    bool isFree(int tile) const;                     // on board, nothing on it, a long side open
    bool isCovered(int tile) const;
    bool boardActive() const { return dialog_ == Dialog::None && page_ == SitePage::None; }
    bool hasMove() const;                            // some click on a tile would change something
    bool won() const;
    int remaining() const;                           // tiles on board plus held

    // A takeable pair for the hint: a free tile with a held partner, else two free tiles of one
    // face when a slot is free. Empty when none.
    std::vector<int> findHintPair() const;

    // Applies a click on whatever the screen showed there; returns what happened (empty when
    // the click changed nothing). Clears hint marks first, as the game does.
    std::vector<Event> press(const Hit& hit);

    // The pairs in the order the deal was built from (removing them in this order clears the
    // board without using a slot): the proof that the deal is solvable.
    const std::vector<std::pair<int, int>>& solution() const { return solution_; }

    // Direct play helpers for tests.
    std::vector<Event> clickTile(int tile);
    void removeTileForTest(int tile);                // takes a tile off the board, no rules

private:
    void deal();
    void startNextGame(std::vector<Event>& events);
    void updateSeason(std::vector<Event>& events);
    void shuffleFaces();
    bool placeHasCover(int tile) const;

    GameConfig config_;
    std::vector<BoardTile> tiles_;
    std::vector<int> held_;
    std::vector<int> hint_;
    std::vector<std::pair<int, int>> solution_;
    int slots_ = 2;
    Dialog dialog_ = Dialog::None;
    SitePage page_ = SitePage::None;
    Season season_ = Season::Spring;
    int pairsRemoved_ = 0;
    bool infoFromHelp_ = false;
    int gamesWon_ = 0;
    int gameNumber_ = 1;
    std::uint32_t rngState_ = 1;
    std::uint32_t nextRandom();
};

}  // namespace orchal
