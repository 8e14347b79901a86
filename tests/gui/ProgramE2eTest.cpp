// The program orvane-wendrel as its own process under the suite's Xvfb and openbox: its window,
// its skin and buttons, its status text, Escape, a hint shown for the stand-in game, and what it
// says without a display, with arguments, in a Wayland session and on a server without XTEST and
// MIT-SHM.

#include "tests/gui/ProgramFixture.h"

#include <algorithm>

#include "app/SessionNotices.h"
#include "imaging/PngCodec.h"
#include "tests/gui/LocalGameReading.h"
#include "ui/WendrelDisplay.h"

#ifndef ORCHAL_BINARY
#error "ORCHAL_BINARY must name the orchal executable"
#endif

namespace program_e2e {
namespace {

// True when every non-white pixel of the picture appears at (x, y) of the image, except where
// `drawnLater` (image pixels, inclusive) was painted over it afterwards.
bool shows(const PixelBitmap& image, const PixelBitmap& picture, std::int32_t x, std::int32_t y,
           const Region& drawnLater = {-1, -1, -2, -2}) {
    std::int32_t opaque = 0;
    for (std::int32_t py = 0; py < picture.height(); ++py)
        for (std::int32_t px = 0; px < picture.width(); ++px) {
            const Bgr p = picture.at(px, py);
            if (p == Bgr{0xFF, 0xFF, 0xFF} || !image.contains(x + px, y + py)) continue;
            if (PointInRegion(drawnLater, {x + px, y + py})) continue;
            if (image.at(x + px, y + py) != p) return false;
            ++opaque;
        }
    return opaque > 0;
}

TEST_F(ProgramE2e, ShowsItsSkinnedWindowReportsNoGameAndEndsOnEscape) {
    startProgram();
    // The menu bar sits above the client area, which has the skin's size.
    const Region client = clientArea();
    EXPECT_GT(menuBarHeight_, 10);
    EXPECT_EQ(client.width(), skin::kSkinWidth);
    EXPECT_EQ(client.height(), skin::kSkinHeight);
    EXPECT_EQ(desktop_->windowTitle(window_), skin::kWindowTitle);

    ASSERT_TRUE(statusBecomes(ControlCycle::kGameNotFound, 10000)) << "status: no game";
    const PixelBitmap shown = clientPixels();
    EXPECT_EQ(readSlotText(shown, kGamesSlot, {"", "Games: 0", "Games: 1"}), "Games: 0");

    // The four buttons show their pictures: Show Hint, the default button, starts with its
    // hover look; the others are normal.
    const PixelBitmap skinPicture = *LoadResourceBitmap(skin::kSkinPicture);
    struct Expected {
        int id;
        int picture;
    };
    for (const Expected& e : {Expected{skin::kShowHintButton, skin::kShowHintPictures.hover},
                              Expected{skin::kPlayHintButton, skin::kPlayHintPictures.normal},
                              Expected{skin::kAutoPlayButton, skin::kAutoPlayIdlePictures.normal},
                              Expected{skin::kCollapseButton, skin::kCollapsePictures.normal}}) {
        Point at{};
        for (const skin::ButtonPlace& place : skin::kButtonPlaces)
            if (place.id == e.id) at = place.topLeft;
        const PixelBitmap button = CropBitmap(shown, {at.x, at.y, at.x + skin::kButtonWidth - 1, at.y + skin::kButtonHeight - 1});
        EXPECT_EQ(differences(button, *LoadResourceBitmap(e.picture)), 0) << "button " << e.id << " picture " << e.picture;
    }
    // Without a game the board display shows the skin behind it, and so does the top band.
    const Region display = skin::kDisplayRect;
    EXPECT_EQ(differences(CropBitmap(shown, display), CropBitmap(skinPicture, display)), 0);
    EXPECT_EQ(differences(CropBitmap(shown, {0, 0, 226, 10}), CropBitmap(skinPicture, {0, 0, 226, 10})), 0);

    // Show Hint without a game does nothing but say why, for a few seconds.
    click(buttonCentre(skin::kShowHintButton));
    EXPECT_TRUE(statusBecomes(ControlCycle::kNoGameToPlay, 1000));
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_TRUE(statusBecomes(ControlCycle::kNoGameToPlay, 100));
    EXPECT_TRUE(statusBecomes(ControlCycle::kGameNotFound, 4000));

    expectCleanEnd();
}

TEST_F(ProgramE2e, FindsTheStandInAndShowsTheHintOnTheBoardDisplay) {
    orchal_ = startChildProcess({ORCHAL_BINARY, "--seed", "3", "--slots", "2", "--x", "10", "--y", "30"}, display_,
                                true);
    WindowHandle game = kNoWindow;
    ASSERT_TRUE(waitFor([&] { return (game = findWindow("Mahjong Orchal")) != kNoWindow; }, 10000));
    startProgram();
    ASSERT_TRUE(statusBecomes(ControlCycle::kMonitoring, 15000)) << "the program did not find the game";

    // The same reading in this process tells which move the program will show and where.
    X11Desktop reader(display_);
    LocalGameReading reading(reader, reader, window_);
    ASSERT_TRUE(reading.locate(10000));
    GameScreen& screen = reading.screen;
    Engine& engine = reading.engine;
    const std::string& state = reading.state;
    ASSERT_EQ(screen.gameWindow(), game);
    engine.decide(state);
    engine.waitForSearch();
    ASSERT_EQ(engine.decide(state), std::vector<std::int32_t>{kActionPlayMove});
    const Region region = screen.boardReader().displayRegion();
    const PairClicks move = engine.move();
    const Point first = mapToDisplay(region, move.first);
    ASSERT_NE(move.second, (Point{-1, -1}));
    const Point second = mapToDisplay(region, move.second);

    click(buttonCentre(skin::kShowHintButton));
    movePointer(2, 1000);
    // "Always hint" is on by default: the frames blink, so look at several paints.
    const PixelBitmap frame = *LoadResourceBitmap(165);
    const Point displayAt{skin::kDisplayRect.left, skin::kDisplayRect.top};
    bool firstShown = false;
    bool secondShown = false;
    // The second frame is drawn after the first and may overlap it.
    const Point secondAt{displayAt.x + second.x - 10, displayAt.y + second.y - 3};
    const Region secondFrame{secondAt.x, secondAt.y, secondAt.x + frame.width() - 1, secondAt.y + frame.height() - 1};
    waitFor([&] {
        const PixelBitmap shown = clientPixels();
        firstShown = firstShown || shows(shown, frame, displayAt.x + first.x - 10, displayAt.y + first.y - 3, secondFrame);
        secondShown = secondShown || shows(shown, frame, secondAt.x, secondAt.y);
        return firstShown && secondShown;
    }, 8000);
    if (!firstShown || !secondShown) writePngFile((dir_.parent_path() / "wendrel_gui_e2e_hint.png").string(), clientPixels());
    EXPECT_TRUE(firstShown) << "no frame at " << first.x << "," << first.y << " move " << move.first.x << ","
                            << move.first.y << " region " << region.left << "," << region.top << ","
                            << region.right << "," << region.bottom;
    EXPECT_TRUE(secondShown) << "no frame at " << second.x << "," << second.y;

    engine.waitForSearch();
    const int status = endWithEscape();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// In a Wayland session the program says once, on standard error and for a while in its status
// line, that it sees only X11 windows; then the status line tells what the cycle does.
TEST_F(ProgramE2e, SaysOnceThatAWaylandSessionShowsOnlyX11Windows) {
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    startProgram();
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_TRUE(statusBecomes(kWaylandStatus, 3000));
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    EXPECT_TRUE(statusBecomes(kWaylandStatus, 100)) << "the notice gave way to the cycle's status at once";
    EXPECT_TRUE(statusBecomes(ControlCycle::kGameNotFound, 15000));
    const std::string output = readAll(dir_ / "program.out");
    std::size_t lines = 0;
    for (std::size_t at = output.find("Wayland session"); at != std::string::npos; at = output.find("Wayland session", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << output;
    EXPECT_EQ(output.find("XTEST"), std::string::npos) << output;
    expectCleanEnd();
}

// On an X server without XTEST and MIT-SHM the program runs and says once for each what it means.
TEST_F(ProgramE2e, SaysWhichExtensionsTheServerLacks) {
    XServerEnvironment bare;
    ASSERT_TRUE(bare.start(false, {"-extension", "XTEST", "-extension", "MIT-SHM"})) << bare.failure();
    pid_ = startChildProcess({program_.string()}, bare.displayName(), (dir_ / "program.out").string());
    const auto said = [&](const char* text) { return readAll(dir_ / "program.out").find(text) != std::string::npos; };
    EXPECT_TRUE(waitFor([&] { return said("lacks the XTEST extension") && said("no shared-memory images"); }, 20000))
        << readAll(dir_ / "program.out");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_FALSE(childExited(pid_)) << "the program ended: " << readAll(dir_ / "program.out");
    stopChildProcess(pid_);
    const std::string output = readAll(dir_ / "program.out");
    for (const char* text : {"lacks the XTEST extension", "no shared-memory images"})
        EXPECT_EQ(output.find(text), output.rfind(text)) << text << " said more than once:\n" << output;
}

}  // namespace

namespace {

// Without a usable X display the program says so in one line and ends at once.
TEST(ProgramWithoutDisplay, SaysWhatItNeedsAndExits) {
    for (const char* display : {"", ":97531"}) {
        SCOPED_TRACE(display);
        const fs::path output = fs::temp_directory_path() / ("wendrel_no_display_" + std::to_string(getpid()));
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (*display == '\0') unsetenv("DISPLAY");
            else setenv("DISPLAY", display, 1);
            if (!freopen(output.c_str(), "w", stderr)) _exit(126);
            execl(WENDREL_PROGRAM, WENDREL_PROGRAM, static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = -1;
        ASSERT_TRUE(waitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10000)) << "the program hangs";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
        const std::string message = readAll(output);
        fs::remove(output);
        EXPECT_NE(message.find("needs an X11 display"), std::string::npos) << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    }
}


// --help and --version print and end without a display; any other argument is refused.
TEST(ProgramWithoutDisplay, AnswersHelpAndVersionAndRefusesOtherArguments) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* out;  // start of standard output
        const char* err;  // start of standard error
    };
    const Case cases[] = {
        {{"--version"}, 0, "orvane-wendrel ", ""},
        {{"--help"}, 0, "Usage: orvane-wendrel [--help | --version]", ""},
        {{"--play"}, 2, "", "orvane-wendrel: unknown argument '--play'"},
        {{"--help", "x"}, 2, "", "orvane-wendrel: takes at most one argument"},
    };
    const fs::path base = fs::temp_directory_path() / ("wendrel_arguments_" + std::to_string(getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            unsetenv("DISPLAY");
            if (!freopen((base.string() + ".out").c_str(), "w", stdout)) _exit(126);
            if (!freopen((base.string() + ".err").c_str(), "w", stderr)) _exit(126);
            std::vector<char*> argv{const_cast<char*>(WENDREL_PROGRAM)};
            for (const std::string& a : c.arguments) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(WENDREL_PROGRAM, argv.data());
            _exit(127);
        }
        int status = -1;
        ASSERT_TRUE(waitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10000)) << "the program hangs";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status) << status;
        const std::string out = readAll(base.string() + ".out");
        const std::string err = readAll(base.string() + ".err");
        EXPECT_EQ(out.rfind(c.out, 0), 0u) << out;
        EXPECT_EQ(err.rfind(c.err, 0), 0u) << err;
        EXPECT_EQ(out.empty(), *c.out == '\0') << out;
        EXPECT_EQ(err.empty(), *c.err == '\0') << err;
    }
    fs::remove(base.string() + ".out");
    fs::remove(base.string() + ".err");
}

}  // namespace
}  // namespace program_e2e
