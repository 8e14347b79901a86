// The stand-in's web mode without a browser: its server answered with plain HTTP requests, in
// process (frames, mouse events, what it refuses), and the orchal program serving a game (clicks
// reach the game and its event log; the server ends with the program).

#include <gtest/gtest.h>

#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/OrchalGame.h"
#include "sim/OrchalRender.h"
#include "sim/OrchalWebServer.h"
#include "xsession/ChildProcess.h"

#ifndef ORCHAL_BINARY
#error "ORCHAL_BINARY must name the orchal executable"
#endif

namespace {

using orchal::WebEvent;
using orchal::WebServer;
using orchal::WindowEvent;

// The RGBA bytes the page puts on its canvas, back as a bitmap.
PixelBitmap fromRgba(const std::string& rgba, int width, int height) {
    PixelBitmap out(width, height);
    if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) return PixelBitmap();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
            out.set(x, y, {static_cast<std::uint8_t>(rgba[i + 2]), static_cast<std::uint8_t>(rgba[i + 1]),
                           static_cast<std::uint8_t>(rgba[i])});
        }
    return out;
}

httplib::Result post(httplib::Client& client, const std::string& body) {
    return client.Post("/input", body, "text/plain");
}

TEST(OrchalWebServer, ServesThePageAndTheLatestFrameOnlyWhenItChanged) {
    WebServer server("Mahjong <Orchal>", 848, 600);
    ASSERT_TRUE(server.start(0)) << server.error();
    httplib::Client client("127.0.0.1", server.port());

    auto page = client.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("<title>Mahjong &lt;Orchal&gt;</title>"), std::string::npos);
    EXPECT_NE(page->body.find("width=\"848\" height=\"600\""), std::string::npos);

    auto none = client.Get("/frame");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->status, 204) << "no frame published yet";

    const orchal::Game game(orchal::GameConfig{});
    const PixelBitmap frame = orchal::renderScreen(game, orchal::pageAreaRenderOptions());
    server.publishFrame(frame);
    auto first = client.Get("/frame?have=0");
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 200);
    EXPECT_EQ(first->get_header_value("X-Frame"), "1");
    EXPECT_TRUE(fromRgba(first->body, 848, 600) == frame) << "the frame's pixels changed on the way";

    // Asked for the frame after the one it has, the page waits for it: with no newer frame the
    // answer is "no change", and a request made before the next frame is published is answered
    // with that frame. The frame follows the request's start by a fifth of the server's wait.
    auto same = client.Get("/frame?have=1");
    ASSERT_TRUE(same);
    EXPECT_EQ(same->status, 204);
    std::atomic<bool> asking{false};
    std::thread later([&] {
        while (!asking.load()) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(WebServer::kFrameWaitMs / 5));
        server.publishFrame(frame);
    });
    asking = true;
    auto next = client.Get("/frame?have=1");
    later.join();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->status, 200);
    EXPECT_EQ(next->get_header_value("X-Frame"), "2");
}

// A slow browser: every frame reaches the page the delay after it was published, never sooner;
// until then the page gets the frame before it.
TEST(OrchalWebServer, HandsEachFrameToThePageOnlyTheDelayAfterItWasDrawn) {
    constexpr int kDelayMs = 2000;
    WebServer server("Mahjong Orchal", 8, 4, kDelayMs);
    ASSERT_TRUE(server.start(0)) << server.error();
    httplib::Client client("127.0.0.1", server.port());
    const PixelBitmap red(8, 4, Bgr{0, 0, 255});
    const PixelBitmap blue(8, 4, Bgr{255, 0, 0});
    // The page's poll: asks again while the answer is "no change", a few times.
    const auto poll = [&](const std::string& have) {
        httplib::Result r = client.Get("/frame?have=" + have);
        for (int i = 0; i < 5 && r && r->status == 204; ++i) r = client.Get("/frame?have=" + have);
        return r;
    };

    auto published = std::chrono::steady_clock::now();
    server.publishFrame(red);
    EXPECT_EQ(server.frameNumber(), 1u);
    const auto first = poll("0");
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 200);
    EXPECT_GE(std::chrono::steady_clock::now() - published, std::chrono::milliseconds(kDelayMs));
    EXPECT_EQ(first->get_header_value("X-Frame"), "1");
    EXPECT_TRUE(fromRgba(first->body, 8, 4) == red);

    published = std::chrono::steady_clock::now();
    server.publishFrame(blue);
    const auto stillRed = client.Get("/frame?have=0");
    ASSERT_TRUE(stillRed);
    ASSERT_EQ(stillRed->status, 200);
    EXPECT_EQ(stillRed->get_header_value("X-Frame"), "1") << "the new frame is not due yet";
    const auto second = poll("1");
    ASSERT_TRUE(second);
    ASSERT_EQ(second->status, 200);
    EXPECT_GE(std::chrono::steady_clock::now() - published, std::chrono::milliseconds(kDelayMs));
    EXPECT_EQ(second->get_header_value("X-Frame"), "2");
    EXPECT_TRUE(fromRgba(second->body, 8, 4) == blue);
}

TEST(OrchalWebServer, TurnsThePagesMouseIntoWindowEventsInOrder) {
    WebServer server("t", 848, 600);
    ASSERT_TRUE(server.start(0));
    httplib::Client client("127.0.0.1", server.port());
    for (const char* body : {"m 10 20", "m 11 21", "p 775 462", "l", "o 900 30"}) {
        auto r = post(client, body);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 204) << body;
    }
    struct Expected {
        WindowEvent::Type type;
        int x;
        int y;
        bool outside;
    };
    // The second move replaced the first one still waiting.
    const std::vector<Expected> expected = {{WindowEvent::Type::Motion, 11, 21, false},
                                            {WindowEvent::Type::Press, 775, 462, false},
                                            {WindowEvent::Type::Leave, -1, -1, false},
                                            {WindowEvent::Type::Press, 900, 30, true}};
    for (const Expected& e : expected) {
        WebEvent got;
        ASSERT_TRUE(server.next(1000, got));
        EXPECT_EQ(got.event.type, e.type);
        if (e.x >= 0) {
            EXPECT_EQ(got.event.x, e.x);
            EXPECT_EQ(got.event.y, e.y);
        }
        EXPECT_EQ(got.outsideCanvas, e.outside);
        if (e.type == WindowEvent::Type::Press) {
            EXPECT_EQ(got.event.button, 1);
        }
    }
    WebEvent none;
    EXPECT_FALSE(server.next(50, none));
}

TEST(OrchalWebServer, RefusesWhatItDoesNotServe) {
    WebServer server("t", 848, 600);
    ASSERT_TRUE(server.start(0));
    httplib::Client client("127.0.0.1", server.port());
    struct Case {
        const char* body;
        int status;
    };
    const std::vector<Case> cases = {
        {"p 848 10", 400},   // beside the canvas
        {"m -1 10", 400},
        {"p 10", 400},
        {"p 10 20 30", 400},
        {"p 1e3 2", 400},
        {"x 1 2", 400},
        {"", 400},
        {"o -5 3", 400},
        {"p 00000000000000000000000000000000000000000000000000000000000000001 1", 413},  // over the body limit
    };
    for (const Case& c : cases) {
        auto r = post(client, c.body);
        ASSERT_TRUE(r) << c.body;
        EXPECT_EQ(r->status, c.status) << c.body;
    }
    WebEvent none;
    EXPECT_FALSE(server.next(50, none)) << "a refused request reached the game";

    auto unknown = client.Get("/etc/passwd");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
    // A page of another site whose name resolves to the loopback interface.
    auto foreign = client.Get("/", {{"Host", "game.attacker.example:" + std::to_string(server.port())}});
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->status, 403);
}

TEST(OrchalWebServer, BoundsTheEventsWaitingForTheGame) {
    WebServer server("t", 848, 600);
    ASSERT_TRUE(server.start(0));
    httplib::Client client("127.0.0.1", server.port());
    client.set_keep_alive(true);
    int refused = 0;
    for (std::size_t i = 0; i < WebServer::kMaxQueuedEvents + 5; ++i) {
        auto r = post(client, "p 1 " + std::to_string(i));
        ASSERT_TRUE(r);
        refused += r->status == 503 ? 1 : 0;
    }
    EXPECT_EQ(refused, 5);
    EXPECT_EQ(server.droppedEvents(), 5u);
    WebEvent e;
    ASSERT_TRUE(server.next(100, e));
    EXPECT_EQ(e.event.y, 0) << "the oldest events are kept";
}

TEST(OrchalWebServer, ListensOnTheLoopbackInterfaceOnlyAndStops) {
    WebServer server("t", 848, 600);
    ASSERT_TRUE(server.start(0));
    const int port = server.port();
    // /proc/net/tcp lists the listening socket with its local address in hex, 127.0.0.1 as 0100007F.
    std::ifstream tcp("/proc/net/tcp");
    std::string line;
    bool listening = false;
    char expected[32];
    std::snprintf(expected, sizeof expected, "0100007F:%04X", port);
    while (std::getline(tcp, line)) listening = listening || line.find(expected) != std::string::npos;
    EXPECT_TRUE(listening) << expected;

    server.stop();
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(1, 0);
    EXPECT_FALSE(client.Get("/")) << "still serving after stop";
}

// ---- the program ----

std::vector<nlohmann::json> readLog(const std::filesystem::path& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded()) lines.push_back(std::move(j));
    }
    return lines;
}

TEST(OrchalWebProgram, PlaysClicksFromThePageIntoTheGameAndItsLog) {
    const auto log = std::filesystem::temp_directory_path() / ("orchal_web_" + std::to_string(getpid()) + ".jsonl");
    std::filesystem::remove(log);
    struct Child {
        pid_t pid;
        ~Child() { stopChildProcess(pid); }
    } child{startChildProcess({ORCHAL_BINARY, "--web", "0", "--seed", "5", "--log", log.string()}, "", true)};
    int port = 0;
    ASSERT_TRUE(waitFor([&] {
        for (const auto& e : readLog(log))
            if (e.value("event", "") == "web") port = e.value("port", 0);
        return port > 0;
    }, 10000)) << "no web event in the log";

    httplib::Client client("127.0.0.1", port);
    // The first frame is the game as the renderer draws it for a page area of 848 x 600.
    ASSERT_TRUE(waitFor([&] {
        auto r = client.Get("/frame");
        return r && r->status == 200;
    }, 5000));
    auto frame = client.Get("/frame");
    orchal::GameConfig config;
    config.seed = 5;
    config.browserMode = true;
    const orchal::Game game(config);
    const orchal::RenderOptions options = orchal::pageAreaRenderOptions();
    EXPECT_TRUE(fromRgba(frame->body, options.width, options.height) == orchal::renderScreen(game, options));

    // The help button, then a press on the page beside the game.
    const Point help = orchal::helpButtonCentre(options.origin);
    ASSERT_TRUE(post(client, "p " + std::to_string(help.x) + " " + std::to_string(help.y)));
    ASSERT_TRUE(post(client, "o 900 40"));
    ASSERT_TRUE(waitFor([&] {
        bool shownDialog = false;
        bool outside = false;
        for (const auto& e : readLog(log)) {
            shownDialog = shownDialog || (e.value("event", "") == "dialog_shown" && e.value("dialog", "") == "information");
            outside = outside || (e.value("event", "") == "click_outside" && e.value("x", 0) == 900);
        }
        return shownDialog && outside;
    }, 5000)) << "the clicks did not reach the game";
    bool helpClick = false;
    for (const auto& e : readLog(log))
        helpClick = helpClick || (e.value("event", "") == "click" && e.value("hit", "") == "help" && e.value("x", 0) == help.x);
    EXPECT_TRUE(helpClick);
    // The dialog is on the page too.
    ASSERT_TRUE(waitFor([&] {
        auto r = client.Get("/frame?have=1");
        return r && r->status == 200;
    }, 5000));

    // The server ends with the program.
    kill(child.pid, SIGTERM);
    ASSERT_TRUE(waitFor([&] { return childExited(child.pid); }, 5000));
    child.pid = -1;
    httplib::Client after("127.0.0.1", port);
    after.set_connection_timeout(1, 0);
    EXPECT_FALSE(after.Get("/"));
    std::filesystem::remove(log);
}

}  // namespace
