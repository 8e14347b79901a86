// orchal: Mahjong Orchal in an X11 window, or served as a web page (`--web`), played with the
// mouse. Writes one JSON object per line for every event (click and what it hit, pair removed,
// tile moved into a slot, game won, dialog shown, button pressed) so that tests and the demo can
// follow a run.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "imaging/PngCodec.h"
#include "sim/OrchalGame.h"
#include "sim/OrchalRender.h"
#include "sim/OrchalWebServer.h"
#include "sim/OrchalWindow.h"

namespace {

// The window's title and the web page's document title, as the game's page on the site shows it.
constexpr const char* kTitle = "Mahjong Orchal";

// Set by the SIGTERM and SIGINT handler. The main loop checks it before each pass, so a signal
// ends the run within about one 50 ms wait.
volatile std::sig_atomic_t gStop = 0;
void onSignal(int) { gStop = 1; }

// An empty path or "-" writes to standard output. ok_ turns false only when a named file cannot be
// opened. Each line gets t_ms, counted from construction, and is flushed at once so a process
// following the log sees it immediately.
class EventLog {
public:
    explicit EventLog(const std::string& path) {
        if (path.empty() || path == "-") return;
        file_.open(path, std::ios::out | std::ios::trunc);
        ok_ = file_.is_open();
    }
    bool ok() const { return ok_; }
    void write(nlohmann::json line) {
        line["t_ms"] = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
        std::ostream& out = file_.is_open() ? static_cast<std::ostream&>(file_) : std::cout;
        out << line.dump() << '\n';
        out.flush();
    }

private:
    std::ofstream file_;
    bool ok_ = true;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Adds the fields that belong to each event kind. The game's counters (remaining, game number,
// games won) are read when this is called, which is after game.press, so they show the state after
// the event.
nlohmann::json eventJson(const orchal::Game& game, const orchal::Event& e) {
    using K = orchal::Event::Kind;
    nlohmann::json j{{"event", orchal::eventKindName(e.kind)}};
    switch (e.kind) {
        case K::PairRemoved:
            j["tiles"] = {e.tileA, e.tileB};
            j["face"] = e.face;
            j["remaining"] = game.remaining();
            break;
        case K::TileHeld:
            j["tile"] = e.tileA;
            j["face"] = e.face;
            j["slot"] = e.slot;
            break;
        case K::DialogShown: j["dialog"] = e.name; break;
        case K::ButtonPressed: j["button"] = e.name; break;
        case K::SitePageShown: j["page"] = e.name; break;
        case K::HintShown: j["tiles"] = {e.tileA, e.tileB}; break;
        case K::NewDeal: j["game"] = game.gameNumber(); break;
        case K::GameWon: j["games_won"] = game.gamesWon(); break;
        default: break;
    }
    return j;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Mahjong Orchal: the stand-in mahjong solitaire game"};
    orchal::GameConfig config;
    std::string layout = "pyramid";
    int windowX = 0;
    int windowY = 0;
    int games = 0;
    std::string logPath = "-";
    std::string framePath;
    bool browser = false;
    int webPort = -1;
    orchal::RenderOptions options;
    app.add_option("--seed", config.seed, "deal seed")->capture_default_str();
    app.add_option("--layout", layout, "pyramid or small")->check(CLI::IsMember({"pyramid", "small"}))->capture_default_str();
    app.add_option("--slots", config.slots, "holding slots")->check(CLI::Range(1, 3))->capture_default_str();
    app.add_option("--x", windowX, "window left on the screen")->capture_default_str();
    app.add_option("--y", windowY, "window top on the screen")->capture_default_str();
    app.add_option("--games", games, "exit after this many finished games (0: never)")->check(CLI::NonNegativeNumber);
    app.add_option("--log", logPath, "JSON-lines event log ('-' for standard output)")->capture_default_str();
    app.add_option("--frame", framePath, "write the current frame to this PNG after every change");
    app.add_option("--play-again-layout", config.playAgainLayout, "0 alternate, 1 or 2")->check(CLI::Range(0, 2));
    app.add_flag("--intro", config.showIntro, "show the intro dialog first");
    app.add_flag("--browser", browser, "site page around the game, site pages between games");
    int width = 0;
    int height = 0;
    app.add_option("--width", width, "window width, the game centred in it (0: the game's own size)")
        ->check(CLI::Range(0, 8192));
    app.add_option("--height", height, "window height, the game centred in it (0: the game's own size)")
        ->check(CLI::Range(0, 8192));
    app.add_option("--web", webPort,
                   "serve the game as a web page on 127.0.0.1 at this port (0: any free port) instead of a window; "
                   "implies --browser")
        ->check(CLI::Range(0, 65535));
    int frameDelayMs = 0;
    app.add_option("--frame-delay", frameDelayMs,
                   "web mode: every frame reaches the page this many milliseconds after it is drawn (a slow browser)")
        ->check(CLI::Range(0, orchal::WebServer::kMaxFrameDelayMs))
        ->capture_default_str();
    app.add_flag("--no-season-info", [&](std::int64_t) { config.seasonInfo = false; }, "no dialog when the season changes");
    CLI11_PARSE(app, argc, argv);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);

    // webPort defaults to -1, so only an explicit --web (0 included) selects web mode, and web
    // mode always turns on the browser page layout.
    const bool web = webPort >= 0;
    config.layout = *orchal::layoutFromName(layout);
    config.browserMode = browser || web;
    // In a browser the page area is the size the companion fits it to.
    if (config.browserMode) options = orchal::pageAreaRenderOptions();
    // A larger window shows the game in its middle, as a maximised browser at 100 % does.
    if (width > 0) {
        // Example: a game 800 wide in a 1000-wide window moves its origin 100 right and the home
        // icon 200 right. A width below the game's moves them left.
        options.origin.x += (width - options.width) / 2;
        options.home.x += width - options.width;  // the site's home icon stays at the right edge
        options.width = width;
    }
    if (height > 0) {
        options.origin.y += (height - options.height) / 2;
        options.height = height;
    }

    // The log is opened before the window or server, so a bad log path exits with 2 before
    // anything appears.
    EventLog log(logPath);
    if (!log.ok()) {
        std::fprintf(stderr, "orchal: cannot write the log %s\n", logPath.c_str());
        return 2;
    }
    orchal::XWindow window;
    // Constructed in both modes, but only start() makes it listen. Its canvas size is the rendered
    // frame's size.
    orchal::WebServer server(kTitle, options.width, options.height, frameDelayMs);
    if (web) {
        if (!server.start(webPort)) {
            std::fprintf(stderr, "orchal: %s\n", server.error().c_str());
            return 3;
        }
    } else if (!window.open(windowX, windowY, options.width, options.height, kTitle, browser)) {
        std::fprintf(stderr, "orchal: %s\n", window.error().c_str());
        return 3;
    }

    orchal::Game game(config);
    log.write({{"event", "start"}, {"seed", config.seed}, {"layout", layout}, {"slots", game.slotCount()},
               {"width", options.width}, {"height", options.height}, {"origin", {options.origin.x, options.origin.y}}});
    if (game.dialog() != orchal::Dialog::None) log.write({{"event", "dialog_shown"}, {"dialog", orchal::dialogName(game.dialog())}});
    if (web) log.write({{"event", "web"}, {"port", server.port()}, {"url", "http://127.0.0.1:" + std::to_string(server.port()) + "/"}});

    // Rendering needs both flags. In window mode mapped waits for MapNotify, so no frame is drawn
    // before the window is on screen.
    bool dirty = true;
    bool mapped = web;  // the page is there as soon as the server is
    int finishedGames = 0;
    orchal::Target hoverTarget = orchal::Target::Nothing;
    using WT = orchal::WindowEvent::Type;

    bool quit = false;
    while (!quit && !gStop) {
        if (dirty && mapped) {
            const PixelBitmap bmp = orchal::renderScreen(game, options);
            if (web) {
                server.publishFrame(bmp);
            } else {
                window.show(bmp.bytes().data(), bmp.width(), bmp.height());
            }
            if (!framePath.empty()) writePngFile(framePath, bmp);
            dirty = false;
        }
        orchal::WindowEvent ev;
        if (web) {
            orchal::WebEvent we;
            if (server.next(50, we)) ev = we.event;
            // we keeps its default (not outside) when nothing arrived. A press beside the canvas
            // skips the switch, so it never reaches the game.
            if (we.outsideCanvas) {
                // A press on the page beside the game: logged, never played.
                log.write({{"event", "click_outside"}, {"x", ev.x}, {"y", ev.y}});
                continue;
            }
        } else {
            ev = window.next(50);
        }
        switch (ev.type) {
            // Only the X window sends Mapped. The logged position is where the page's corner
            // landed on screen.
            case WT::Mapped: {
                mapped = true;
                dirty = true;
                int rx = 0;
                int ry = 0;
                if (window.screenPosition(rx, ry))
                    log.write({{"event", "window"}, {"x", rx}, {"y", ry}, {"width", options.width}, {"height", options.height}});
                break;
            }
            case WT::Exposed: dirty = true; break;
            case WT::Motion: {
                options.hover = ::Point{ev.x, ev.y};
                const orchal::Target t = orchal::hitTest(game, options, *options.hover).target;
                // Only buttons change their look under the mouse.
                const auto isButton = [](orchal::Target x) {
                    return x != orchal::Target::Tile && x != orchal::Target::HeldTile && x != orchal::Target::Nothing;
                };
                // Redraws only when the hovered target changes and the old or new one is a button.
                // Example: moving from a tile to empty space causes no redraw, while moving from a
                // tile onto a button does.
                if (t != hoverTarget && (isButton(t) || isButton(hoverTarget))) dirty = true;
                hoverTarget = t;
                break;
            }
            case WT::Leave:
                options.hover.reset();
                if (hoverTarget != orchal::Target::Nothing) dirty = true;
                hoverTarget = orchal::Target::Nothing;
                break;
            case WT::Press: {
                // Only button 1 plays; other buttons are neither logged nor passed on.
                if (ev.button != 1) break;
                const ::Point p{ev.x, ev.y};
                const orchal::Hit hit = orchal::hitTest(game, options, p);
                nlohmann::json click{{"event", "click"}, {"x", p.x}, {"y", p.y}, {"hit", orchal::targetName(hit.target)}};
                if (hit.target == orchal::Target::Tile) {
                    const auto& t = game.tiles()[static_cast<std::size_t>(hit.tile)];
                    click["tile"] = hit.tile;
                    click["layer"] = t.place.layer;
                    click["face"] = t.face;
                    click["free"] = game.isFree(hit.tile);
                } else if (hit.target == orchal::Target::HeldTile) {
                    click["tile"] = hit.tile;
                    click["slot"] = hit.slot;
                }
                log.write(click);
                // Recorded before the press: when a hint was on screen, the frame is redrawn after
                // the press even if it produced no events.
                const bool hadHint = !game.hintTiles().empty();
                const orchal::Dialog before = game.dialog();
                const auto events = game.press(hit);
                for (const auto& e : events) log.write(eventJson(game, e));
                if (events.empty()) log.write({{"event", "no_effect"}});
                // A game counts as finished when this press dismisses the GameOver dialog. With
                // --games 2, the second such press logs exit and ends the loop.
                if (before == orchal::Dialog::GameOver && game.dialog() != orchal::Dialog::GameOver) {
                    ++finishedGames;
                    if (games > 0 && finishedGames >= games) {
                        log.write({{"event", "exit"}, {"games", finishedGames}});
                        quit = true;
                    }
                }
                if (!events.empty() || hadHint) dirty = true;
                break;
            }
            case WT::Close: quit = true; break;
            case WT::Nothing: break;
        }
    }
    // Only a signal ends the run with this line. Close and the --games limit leave without it, and
    // every path returns 0.
    if (gStop) log.write({{"event", "exit"}, {"signal", true}});
    return 0;
}
