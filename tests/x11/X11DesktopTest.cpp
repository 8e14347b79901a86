/*
 * Drives the X11 back end against a test X server with a window manager. A second client
 * connection creates, maps, moves, recolours and destroys windows, and each test checks what
 * X11Desktop reports: stacking order, classes, titles, frame rectangles, hit tests, screen copies
 * and refreshes, drawing reports, injected pointer and key input, and quiet failure on vanished
 * windows. The X11Test fixture makes a new X11Desktop per test but shares one TestClient for the
 * whole run. make records each window so TearDown can destroy it, and showManaged waits until the
 * window is framed, activated and on top. Results that X delivers asynchronously are polled with
 * waitFor.
 */
#include <gtest/gtest.h>

// Xutil.h names its region type Region, like our geometry type: rename it while it loads.
#define Region XlibRegion
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#undef Region
#undef None

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <thread>

#include "imaging/BitmapOps.h"
#include "input/MouseInput.h"
#include "platform/PlatformHelpers.h"
#include "platform/SystemClock.h"
#include "platform/x11/X11Desktop.h"
#include "recognition/GameVisibility.h"
#include "recognition/GameWindowFinder.h"
#include "tests/support/ScriptedRandom.h"
#include "tests/support/TestXServer.h"
#include "xsession/ChildProcess.h"

namespace {

// The None macro is undefined above, so an empty window id is written with this constant, zero,
// wherever Xlib takes or returns one.
constexpr ::Window kNone = 0L;

// A second X client that owns the windows the tests look at.
class TestClient {
public:
    // XOpenDisplay may fail and leave d null; the destructor and the fixture's SetUp both check
    // for that.
    explicit TestClient(const std::string& display) : d(XOpenDisplay(display.c_str())) {}
    ~TestClient() {
        if (d) XCloseDisplay(d);
    }
    // A copy would close the same display connection a second time in its destructor.
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    // A top-level window at (x, y) with the given WM_CLASS; `netTitle` goes into _NET_WM_NAME
    // (UTF-8) and `legacyTitle` into WM_NAME when not empty.
    ::Window create(const char* instance, const char* cls, const std::string& netTitle, const std::string& legacyTitle,
                    int x, int y, int width, int height, unsigned long background, long events = 0) {
        const ::Window root = DefaultRootWindow(d);
        // Border width and border pixel are both 0, so only the background colour fills the
        // window; the capture tests predict every pixel from it.
        const ::Window w = XCreateSimpleWindow(d, root, x, y, static_cast<unsigned>(width),
                                               static_cast<unsigned>(height), 0, 0, background);
        // XClassHint's fields are non-const char pointers, hence the casts. The instance is the
        // first WM_CLASS string and cls the second, which the tests expect className to return.
        XClassHint hint{const_cast<char*>(instance), const_cast<char*>(cls)};
        XSetClassHint(d, w, &hint);
        if (!netTitle.empty()) {
            // Stored as 8-bit UTF8_STRING with its byte count, so a multi-byte title keeps all its
            // bytes; the tests expect windowTitle to return exactly these bytes.
            XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(netTitle.data()),
                            static_cast<int>(netTitle.size()));
        }
        // Only the window made directly in the first test has a WM_NAME and no _NET_WM_NAME, which
        // checks that windowTitle falls back to the older property.
        if (!legacyTitle.empty()) XStoreName(d, w, legacyTitle.c_str());
        // USPosition and USSize mark the geometry as user-specified, which window managers honour
        // instead of placing the window themselves; several tests expect the window near (x, y).
        XSizeHints size{};
        size.flags = USPosition | USSize;
        size.x = x;
        size.y = y;
        size.width = width;
        size.height = height;
        XSetWMNormalHints(d, w, &size);
        // With events 0 nothing is selected; only the tests that read button or key events pass a
        // mask.
        if (events) XSelectInput(d, w, events);
        return w;
    }
    ::Window child(::Window parent, int x, int y, int width, int height, unsigned long background) {
        return XCreateSimpleWindow(d, parent, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0,
                                   background);
    }
    void show(::Window w) {
        // The children are mapped before the parent, so they appear together with it. XSync makes
        // the server process both requests before show returns.
        XMapSubwindows(d, w);
        XMapWindow(d, w);
        XSync(d, False);
    }
    // The client area's origin on the screen.
    Point origin(::Window w) {
        // Translating w's (0, 0) into root coordinates gives the client area's top-left on the
        // screen, which lies inside any frame the window manager added.
        int x = 0, y = 0;
        ::Window child = kNone;
        XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
        return {x, y};
    }
    // The root child that holds `w` (the window manager's frame): its geometry is the outer rectangle.
    ScreenRect frameRect(::Window w) {
        ::Window current = w;
        // Climbs parents until the parent is the root. The window reached is the top-level
        // ancestor: the window manager's frame if w was reparented, otherwise w itself. If
        // XQueryTree fails, for example on a destroyed window, an empty ScreenRect comes back.
        for (;;) {
            ::Window root = kNone, parent = kNone, *children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(d, current, &root, &parent, &children, &count)) return {};
            // XQueryTree allocates the child list; only the parent is needed, so the list is freed
            // at once.
            if (children) XFree(children);
            if (parent == root) break;
            current = parent;
        }
        ::Window root = kNone;
        int x = 0, y = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;
        XGetGeometry(d, current, &root, &x, &y, &width, &height, &border, &depth);
        // XGetGeometry leaves the border out, so it is added on both sides. The rectangle is
        // end-exclusive: a frame 100 wide with border 1 at x 10 gives left 10 and right 112, so
        // right - left is the full 102 pixels.
        return {x, y, x + static_cast<int>(width + 2 * border), y + static_cast<int>(height + 2 * border)};
    }

    // Public, so the tests call Xlib directly on this same connection.
    Display* d;
};

class X11Test : public ::testing::Test {
protected:
    void SetUp() override {
        // An ASSERT in SetUp ends the test before its body runs when the server failed to start.
        ASSERT_TRUE(testXServer()->ready()) << testXServer()->failure();
        desktop = std::make_unique<X11Desktop>(testXServer()->displayName());
        // One client connection for all tests: a new connection could reuse the window ids of the
        // previous test's windows before the window manager has seen them go.
        static TestClient* shared = [] {
            // Made once on the heap for all tests and deleted from the server's atStop callback,
            // not by a static destructor.
            auto* c = new TestClient(testXServer()->displayName());
            testXServer()->atStop([c] { delete c; });
            return c;
        }();
        client = shared;
        ASSERT_TRUE(desktop->connected());
        ASSERT_NE(client->d, nullptr);
    }
    void TearDown() override {
        // Destroys this test's windows and waits until the desktop lists none of them, so they no
        // longer take part in the next test's stacking, foreground and hit tests.
        if (client && client->d) {
            for (::Window w : created) XDestroyWindow(client->d, w);
            XSync(client->d, False);
            waitFor([&] { return ours().empty(); });
        }
    }
    ::Window make(const char* cls, const std::string& title, int x, int y, int width, int height,
                  unsigned long background, long events = 0) {
        // Every fixture window gets the instance "instance-part" and no WM_NAME, so a matching
        // className shows that the class part is the one returned.
        const ::Window w = client->create("instance-part", cls, title, "", x, y, width, height, background, events);
        created.push_back(w);
        return w;
    }
    // Maps the window and waits until openbox manages it (listed, frame extents set).
    bool showManaged(::Window w) {
        client->show(w);
        // All conditions must hold at once: the window is listed, windowRect equals the frame
        // found by walking parents, the window is in the foreground, it is viewable, and the
        // client area's bottom-right pixel does not hit-test to the desktop.
        const bool ok = waitFor([&] {
            const auto list = desktop->topLevelWindows();
            if (std::find(list.begin(), list.end(), w) == list.end() || desktop->windowRect(w) != client->frameRect(w) ||
                desktop->foregroundWindow() != w) {
                return false;
            }
            XWindowAttributes attrs;
            if (!XGetWindowAttributes(client->d, w, &attrs) || attrs.map_state != IsViewable) return false;
            const Point o = client->origin(w);
            return desktop->windowFromPoint({o.x + attrs.width - 1, o.y + attrs.height - 1}) != desktop->desktopWindow();
        });
        // On timeout, the state of each condition is logged to show which one never held.
        if (!ok) {
            const auto list = desktop->topLevelWindows();
            const ScreenRect r = desktop->windowRect(w).value_or(ScreenRect{});
            const ScreenRect f = client->frameRect(w);
            ADD_FAILURE() << "listed " << (std::find(list.begin(), list.end(), w) != list.end()) << " rect " << r.left
                          << "," << r.top << "," << r.right << "," << r.bottom << " frame " << f.left << "," << f.top
                          << "," << f.right << "," << f.bottom << " foreground " << desktop->foregroundWindow()
                          << " window " << w;
        }
        return ok;
    }
    // Keeps the desktop's front-to-back order but only this test's windows, so windows of other
    // clients don't disturb the order checks.
    std::vector<WindowHandle> ours() {
        std::vector<WindowHandle> out;
        for (WindowHandle w : desktop->topLevelWindows()) {
            if (std::find(created.begin(), created.end(), w) != created.end()) out.push_back(w);
        }
        return out;
    }

    std::unique_ptr<X11Desktop> desktop;
    TestClient* client = nullptr;
    std::vector<::Window> created;
};

TEST_F(X11Test, ListsWindowsFrontToBackWithClassesTitlesAndOuterRectangles) {
    // The titles hold multi-byte UTF-8 sequences, to check that they come back byte for byte.
    const ::Window a = make("Chromium", "Mahjong \xE2\x80\x93 Orchal - Chromium", 50, 60, 500, 420, 0x202020);
    const ::Window b = make("firefox", "Second \xC3\xBC", 200, 150, 600, 450, 0x303030);
    // Made with the client directly, because make always sets _NET_WM_NAME and this window must
    // have only WM_NAME.
    const ::Window c = client->create("legacy", "Legacy", "", "Old title", 300, 250, 300, 200, 0x404040);
    created.push_back(c);
    for (::Window w : {a, b, c}) ASSERT_TRUE(showManaged(w));

    // Each newly shown window becomes the foreground window and goes to the front, so the last one
    // shown comes first.
    EXPECT_EQ(ours(), (std::vector<WindowHandle>{c, b, a}));
    EXPECT_EQ(desktop->className(a), "Chromium");
    EXPECT_EQ(desktop->className(b), "firefox");
    EXPECT_EQ(desktop->windowTitle(a), "Mahjong \xE2\x80\x93 Orchal - Chromium");
    EXPECT_EQ(desktop->windowTitle(b), "Second \xC3\xBC");
    EXPECT_EQ(desktop->windowTitle(c), "Old title");
    EXPECT_EQ(desktop->parentWindow(a), desktop->desktopWindow());
    EXPECT_TRUE(desktop->isVisible(a));
    EXPECT_FALSE(desktop->isMinimised(a));
    EXPECT_TRUE(desktop->isShown(a));

    for (::Window w : {a, b, c}) {
        const std::optional<ScreenRect> outer = desktop->windowRect(w);
        ASSERT_TRUE(outer);
        EXPECT_EQ(*outer, client->frameRect(w));
        const Point origin = client->origin(w);
        // The frame adds a title bar above and borders around the client area.
        EXPECT_LT(outer->left, origin.x);
        // The + 10 demands a title bar more than ten pixels tall above the client area, more than
        // a plain border.
        EXPECT_LT(outer->top + 10, origin.y);
    }
    const std::optional<ScreenRect> outer = desktop->windowRect(a);
    ASSERT_TRUE(outer);
    // The outer size must exceed the client's 500 x 420 by the frame.
    EXPECT_GT(outer->right - outer->left, 500);
    EXPECT_GT(outer->bottom - outer->top, 420);

    // Activation raises: the list follows.
    ASSERT_TRUE(desktop->setForegroundWindow(a));
    // Foreground and stacking order are polled together, since each of them changes
    // asynchronously.
    ASSERT_TRUE(waitFor([&] { return desktop->foregroundWindow() == a && ours().front() == a; }));
    // a moves to the front, and c and b keep their relative order: {c, b, a} becomes {a, c, b}.
    EXPECT_EQ(ours(), (std::vector<WindowHandle>{a, c, b}));
    ASSERT_TRUE(desktop->setForegroundWindow(b));
    ASSERT_TRUE(waitFor([&] { return desktop->foregroundWindow() == b; }));
    EXPECT_EQ(ours().front(), b);

    // Minimised windows stay listed, count as minimised, and are no longer under any point.
    XIconifyWindow(client->d, b, DefaultScreen(client->d));
    XSync(client->d, False);
    ASSERT_TRUE(waitFor([&] { return desktop->isMinimised(b); }));
    EXPECT_TRUE(desktop->isVisible(b));
    EXPECT_FALSE(desktop->isShown(b));
    EXPECT_NE(std::find(ours().begin(), ours().end(), b), ours().end());
    // Activation brings a minimised window back.
    ASSERT_TRUE(desktop->setForegroundWindow(b));
    // Two waits: leaving the minimised state and activation come first, and being shown is checked
    // after them.
    ASSERT_TRUE(waitFor([&] { return !desktop->isMinimised(b) && desktop->foregroundWindow() == b; }));
    ASSERT_TRUE(waitFor([&] { return desktop->isShown(b); }));
}

TEST_F(X11Test, WindowFromPointFindsTheClientAndItsChildren) {
    const ::Window w = make("Chromium", "points", 100, 100, 400, 300, 0x101010);
    // inner covers client pixels 50 to 149 in both directions, so (60, 60) lands on it and (300,
    // 200) only on w.
    const ::Window inner = client->child(w, 50, 50, 100, 100, 0x00FF00);
    ASSERT_TRUE(showManaged(w));
    const Point o = client->origin(w);
    EXPECT_EQ(desktop->windowFromPoint({o.x + 300, o.y + 200}), w);
    EXPECT_EQ(desktop->windowFromPoint({o.x + 60, o.y + 60}), inner);
    EXPECT_EQ(desktop->parentWindow(inner), w);
    // Climbing from the child stops at w itself, not at the window manager's frame.
    EXPECT_EQ(TopLevelWindow(*desktop, inner), w);
    const std::optional<ScreenRect> outer = desktop->windowRect(w);
    ASSERT_TRUE(outer);
    // The title bar belongs to the window, as on Windows.
    EXPECT_EQ(desktop->windowFromPoint({outer->left + 100, outer->top + 3}), w);
    // Only the child is expected: neither w nor its frame appears.
    EXPECT_EQ(desktop->descendantWindows(w), (std::vector<WindowHandle>{inner}));
}

TEST_F(X11Test, CapturesExactColoursAndFillsWhatLiesOffTheScreen) {
    const ::Window w = make("Capture", "capture", 40, 50, 240, 160, 0x123456);
    client->child(w, 0, 0, 120, 80, 0xFF8000);
    client->child(w, 120, 80, 120, 80, 0x01FE7F);
    ASSERT_TRUE(showManaged(w));
    const Point o = client->origin(w);
    // Region is inclusive, so o.x to o.x + 239 spans 240 pixels, matching the 240 x 160 checked
    // below.
    const Region area{o.x, o.y, o.x + 239, o.y + 159};

    // Disabling shared memory lasts for the rest of this desktop's life, so the shared pass must
    // run first for usingSharedMemory to match each pass.
    for (bool shared : {true, false}) {
        if (!shared) desktop->disableSharedMemory();
        PixelBitmap shot;
        ASSERT_TRUE(desktop->copyScreen(area, shot));
        ASSERT_EQ(shot.width(), 240);
        ASSERT_EQ(shot.height(), 160);
        int wrong = 0;
        for (int y = 0; y < 160; ++y) {
            for (int x = 0; x < 240; ++x) {
                // The expected colour goes by quadrant: the first child's colour top-left, the
                // second child's bottom-right, and the parent's background in the other two.
                const Colour expected = (x < 120 && y < 80)    ? makeColour(0xFF, 0x80, 0x00)
                                        : (x >= 120 && y >= 80) ? makeColour(0x01, 0xFE, 0x7F)
                                                                : makeColour(0x12, 0x34, 0x56);
                // bool adds as 0 or 1, so every mismatch is counted instead of stopping at the
                // first.
                wrong += toColour(shot.at(x, y)) != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << (shared ? "XShm" : "XGetImage");
        EXPECT_EQ(desktop->usingSharedMemory(), shared);
    }
}

// A refresh brings a part of a larger bitmap up to date in place and tells whether it changed;
// an odd width leaves pixels after the last whole group of four.
TEST_F(X11Test, RefreshUpdatesInPlaceAndTellsWhetherAnythingChanged) {
    const ::Window w = make("Refresh", "refresh", 40, 50, 240, 160, 0x123456);
    const ::Window corner = client->child(w, 0, 0, 120, 80, 0xFF8000);
    ASSERT_TRUE(showManaged(w));
    const Point o = client->origin(w);
    // 239 = 4 * 59 + 3, so each row ends with three pixels after the last whole group of four.
    const Region area{o.x + 1, o.y, o.x + 239, o.y + 159};  // 239 x 160
    for (bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "XShm" : "XGetImage");
        if (!shared) desktop->disableSharedMemory();
        // The corner is reset at the start of each pass, because the previous pass recoloured it;
        // both passes start from the same screen.
        XSetWindowBackground(client->d, corner, 0xFF8000);
        XClearWindow(client->d, corner);
        XSync(client->d, False);
        // The target is larger than the area and filled with 9s, so any pixel written outside the
        // placed rectangle shows up.
        PixelBitmap target(250, 170, Bgr{9, 9, 9});
        const Point at{7, 5};
        // A fresh target of 9s differs from the screen, so the first refresh reports a change.
        EXPECT_EQ(desktop->refreshScreen(area, target, at), true);
        PixelBitmap shot;
        ASSERT_TRUE(desktop->copyScreen(area, shot));
        // The crop spans at.x to at.x + 238 (239 wide) and at.y to at.y + 159 (160 tall), the
        // area's own size.
        EXPECT_EQ(CropBitmap(target, {at.x, at.y, at.x + 238, at.y + 159}), shot);
        // The pixels just left of the placed rectangle and just past its last column must keep
        // their 9s.
        EXPECT_EQ(target.at(at.x - 1, at.y), (Bgr{9, 9, 9}));
        EXPECT_EQ(target.at(at.x + 239, at.y + 159), (Bgr{9, 9, 9}));

        // Nothing has changed on the screen since the last refresh, so false is expected.
        EXPECT_EQ(desktop->refreshScreen(area, target, at), false);

        XSetWindowBackground(client->d, corner, 0x00FF01);
        XClearWindow(client->d, corner);
        XSync(client->d, False);
        EXPECT_EQ(desktop->refreshScreen(area, target, at), true);
        // The area starts at client x 1, so target x at.x + 118 is client x 119, the corner
        // child's last column, and at.x + 119 is the parent. Bgr is blue, green, red, so 0x00FF01
        // reads back as {0x01, 0xFF, 0x00}.
        EXPECT_EQ(target.at(at.x + 118, at.y + 79), (Bgr{0x01, 0xFF, 0x00}));
        EXPECT_EQ(target.at(at.x + 119, at.y + 79), (Bgr{0x56, 0x34, 0x12}));

        // Partly off the screen: that part turns black, the rest follows the screen.
        const ScreenSize size = desktop->screenSize();
        // The first region sticks out 3 columns and 2 rows past the top-left corner (13 x 12). In
        // the second, size.width is one past the last column, so it sticks out 3 columns and 2
        // rows past the bottom-right corner (13 x 11).
        for (const Region& edge : {Region{-3, -2, 9, 9}, Region{size.width - 10, size.height - 9, size.width + 2,
                                                                 size.height + 1}}) {
            PixelBitmap copy;
            ASSERT_TRUE(desktop->copyScreen(edge, copy));
            PixelBitmap partial(20, 20, Bgr{9, 9, 9});
            EXPECT_EQ(desktop->refreshScreen(edge, partial, {1, 1}), true);
            // The rectangle starts at (1, 1), so its last column and row are edge.width() and
            // edge.height(), which is what the inclusive crop takes.
            EXPECT_EQ(CropBitmap(partial, {1, 1, edge.width(), edge.height()}), copy);
            // The off-screen part stays black and the rest is unchanged, so the second refresh
            // reports nothing.
            EXPECT_EQ(desktop->refreshScreen(edge, partial, {1, 1}), false);
        }
    }
}

TEST_F(X11Test, DrawingIsReportedWhereItHappened) {
    const ::Window w = make("Drawing", "drawing", 60, 70, 240, 160, 0x204060);
    const ::Window corner = client->child(w, 0, 0, 120, 80, 0xFF8000);
    ASSERT_TRUE(showManaged(w));
    const Point o = client->origin(w);
    // cornerArea is exactly the child; farArea is clear of it; besideIt is where the child moves
    // later; across overlaps the child only from (100, 60) to (119, 79) in client coordinates.
    const Region cornerArea{o.x, o.y, o.x + 119, o.y + 79};
    const Region farArea{o.x + 130, o.y + 90, o.x + 239, o.y + 159};
    const Region besideIt{o.x + 120, o.y, o.x + 239, o.y + 79};
    const Region across{o.x + 100, o.y + 60, o.x + 300, o.y + 300};

    // drawnWithin(mark, r) gives the part of r drawn since the mark, or nothing; a mark taken
    // before the recolouring covers it.
    const std::uint64_t before = desktop->drawingMark();
    XSetWindowBackground(client->d, corner, 0x00FF01);
    XClearWindow(client->d, corner);
    XSync(client->d, False);
    // The report arrives on its own; a mark reads what has arrived.
    ASSERT_TRUE(waitFor([&] {
        desktop->drawingMark();
        return desktop->drawnWithin(before, cornerArea).has_value();
    }));
    EXPECT_EQ(desktop->drawnWithin(before, cornerArea), cornerArea);
    // The answer is clipped to the asked region: only the overlap of across with the redrawn child
    // is reported.
    EXPECT_EQ(desktop->drawnWithin(before, across), (Region{o.x + 100, o.y + 60, o.x + 119, o.y + 79}));
    EXPECT_FALSE(desktop->drawnWithin(before, farArea));
    EXPECT_FALSE(desktop->drawnWithin(before, besideIt));
    const std::uint64_t after = desktop->drawingMark();
    // A mark taken after the drawing no longer includes it.
    EXPECT_FALSE(desktop->drawnWithin(after, cornerArea));

    // Moving a window draws where it was and where it goes.
    XMoveWindow(client->d, corner, 120, 0);
    XSync(client->d, False);
    ASSERT_TRUE(waitFor([&] {
        desktop->drawingMark();
        return desktop->drawnWithin(after, besideIt).has_value();
    }));
    EXPECT_TRUE(desktop->drawnWithin(after, cornerArea));
    EXPECT_FALSE(desktop->drawnWithin(after, farArea));
}

TEST_F(X11Test, CapturePartlyOffTheScreenKeepsItsSize) {
    for (bool shared : {true, false}) {
        if (!shared) desktop->disableSharedMemory();
        PixelBitmap corner;
        ASSERT_TRUE(desktop->copyScreen({0, 0, 9, 9}, corner));
        PixelBitmap shot;
        // {-10, -5, 9, 9} is 20 x 15; only x >= 10 and y >= 5 of the copy lie on the screen and
        // must equal the 10 x 10 corner copy, and the rest is Bgr{}.
        ASSERT_TRUE(desktop->copyScreen({-10, -5, 9, 9}, shot));
        ASSERT_EQ(shot.width(), 20);
        ASSERT_EQ(shot.height(), 15);
        for (int y = 0; y < 15; ++y) {
            for (int x = 0; x < 20; ++x) {
                const Bgr expected = (x < 10 || y < 5) ? Bgr{} : corner.at(x - 10, y - 5);
                ASSERT_EQ(shot.at(x, y), expected) << x << "," << y;
            }
        }
        const ScreenSize size = desktop->screenSize();
        // size.width - 2 to size.width + 2 is 5 wide, with only its first two columns on the
        // screen; (4, 4) is off it.
        ASSERT_TRUE(desktop->copyScreen({size.width - 2, size.height - 2, size.width + 2, size.height + 2}, shot));
        EXPECT_EQ(shot.width(), 5);
        EXPECT_EQ(shot.at(4, 4), Bgr{});
        // -50 to -1 is 50 wide.
        ASSERT_TRUE(desktop->copyScreen({-50, -50, -1, -1}, shot));  // nothing on the screen: all filled
        EXPECT_EQ(shot.width(), 50);
        EXPECT_EQ(shot.at(0, 0), Bgr{});
    }
}


TEST_F(X11Test, ClickReachesTheTargetWindowAtTheExpectedPixelAndTheCursorReturns) {
    const long events = ButtonPressMask | ButtonReleaseMask;
    const ::Window target = make("Chromium", "target", 100, 100, 400, 300, 0x336699, events);
    const ::Window other = make("Other", "other", 600, 100, 300, 300, 0x993366, events);
    ASSERT_TRUE(showManaged(target));
    ASSERT_TRUE(showManaged(other));
    XSync(client->d, True);  // drop anything queued so far

    const std::optional<ScreenRect> outer = desktop->windowRect(target);
    ASSERT_TRUE(outer);
    const Point o = client->origin(target);
    // inset is the client origin measured from the outer rectangle's top-left. The rect passed to
    // clickInRect is relative to that outer rectangle, so adding inset aims at client point (30,
    // 40), which the press is checked against.
    const Point inset{o.x - outer->left, o.y - outer->top};
    // The cursor is parked away from both windows so that its return after the click can be
    // checked.
    desktop->injectMouseMove({5, 7});
    ASSERT_TRUE(waitFor([&] { return desktop->cursorPosition() == Point{5, 7}; }));

    SystemClock clock;
    // MouseInput takes its random values from this scripted sequence rather than a real source.
    ScriptedRandom random({0, 0, 0});
    MouseInput mouse(*desktop, *desktop, clock, random);
    const Region rect{inset.x + 30, inset.y + 40, inset.x + 31, inset.y + 41};  // exactly one point
    ASSERT_EQ(mouse.clickInRect(target, rect, MouseButton::Left, true, false, 20, 50, 8), ClickResult::kClicked);

    XEvent press{};
    ASSERT_TRUE(waitFor([&] {
        // Drains every queued event and keeps the latest ButtonPress; waitFor repeats this until
        // one has arrived.
        while (XPending(client->d)) {
            XEvent e;
            XNextEvent(client->d, &e);
            if (e.type == ButtonPress) press = e;
        }
        return press.type == ButtonPress;
    }));
    // xbutton.x and y are relative to the receiving window, so they must equal the client point.
    EXPECT_EQ(press.xbutton.window, target);
    EXPECT_EQ(press.xbutton.x, 30);
    EXPECT_EQ(press.xbutton.y, 40);
    EXPECT_EQ(press.xbutton.button, 1u);
    // After the click the cursor must be back at (5, 7), and no button may stay down.
    EXPECT_TRUE(waitFor([&] { return desktop->cursorPosition() == Point{5, 7}; }));
    EXPECT_TRUE(waitFor([&] { return !IsMouseButtonDown(*desktop, false); }));

    // A vanished window is refused without input.
    XDestroyWindow(client->d, other);
    XSync(client->d, False);
    // Removed from created so that TearDown doesn't destroy it again.
    created.erase(std::find(created.begin(), created.end(), other));
    EXPECT_EQ(mouse.clickInRect(other, rect, MouseButton::Left, true, false, 20, 50, 8), ClickResult::kRefused);
}

// Input guarded by the pointer's place is sent only while the pointer is there.
TEST_F(X11Test, GuardedInputGoesOnlyWhileThePointerIsWhereExpected) {
    ASSERT_TRUE(desktop->injectMouseMove({20, 30}));
    ASSERT_TRUE(waitFor([&] { return desktop->cursorPosition() == Point{20, 30}; }));
    using G = InputDevice::Guarded;
    // A guarded call sends only if the pointer is at the first point; (21, 30) is one pixel off,
    // so neither the move nor the press happens.
    EXPECT_EQ(desktop->injectMouseMoveFrom({21, 30}, {200, 300}), G::kPointerElsewhere);
    EXPECT_EQ(desktop->cursorPosition(), (Point{20, 30}));
    EXPECT_EQ(desktop->injectMouseButtonAt({21, 30}, MouseButton::Left, true), G::kPointerElsewhere);
    EXPECT_FALSE(desktop->isPhysicalButtonDown(MouseButton::Left));
    // The matching first point lets the move through, and the cursor reads back at the destination
    // at once.
    EXPECT_EQ(desktop->injectMouseMoveFrom({20, 30}, {200, 300}), G::kSent);
    EXPECT_EQ(desktop->cursorPosition(), (Point{200, 300}));
    EXPECT_EQ(desktop->injectMouseButtonAt({200, 300}, MouseButton::Left, true), G::kSent);
    EXPECT_TRUE(desktop->isPhysicalButtonDown(MouseButton::Left));
    // The release is unguarded and reports only whether it was sent.
    EXPECT_TRUE(desktop->injectMouseButton(MouseButton::Left, false));
    EXPECT_TRUE(waitFor([&] { return !desktop->isPhysicalButtonDown(MouseButton::Left); }));
}

TEST_F(X11Test, ButtonStateAndSwapFollowThePointerMapping) {
    desktop->injectMouseMove({10, 10});
    desktop->injectMouseButton(MouseButton::Left, true);
    EXPECT_TRUE(waitFor([&] { return desktop->isPhysicalButtonDown(MouseButton::Left); }));
    EXPECT_TRUE(IsMouseButtonDown(*desktop, false));
    EXPECT_FALSE(IsMouseButtonDown(*desktop, true));
    desktop->injectMouseButton(MouseButton::Left, false);
    EXPECT_TRUE(waitFor([&] { return !desktop->isPhysicalButtonDown(MouseButton::Left); }));

    // 32 entries cover up to 32 buttons; XGetPointerMapping returns how many the device uses, and
    // that count is passed back when setting.
    unsigned char normal[32] = {};
    const int buttons = XGetPointerMapping(client->d, normal, sizeof normal);
    ASSERT_GE(buttons, 3);
    unsigned char map[32];
    std::copy(normal, normal + 32, map);
    // Swaps the logical buttons of physical buttons 1 and 3.
    std::swap(map[0], map[2]);
    ASSERT_EQ(XSetPointerMapping(client->d, map, buttons), MappingSuccess);
    XSync(client->d, False);
    EXPECT_TRUE(waitFor([&] { return desktop->buttonsSwapped(); }));
    desktop->injectMouseButton(MouseButton::Right, true);
    EXPECT_TRUE(waitFor([&] { return desktop->isPhysicalButtonDown(MouseButton::Right); }));
    EXPECT_TRUE(IsMouseButtonDown(*desktop, false));  // the primary button is now the right one
    desktop->injectMouseButton(MouseButton::Right, false);
    // The server refuses a new mapping (MappingBusy) while a button is still down.
    EXPECT_TRUE(waitFor([&] { return XSetPointerMapping(client->d, normal, buttons) == MappingSuccess; }));
    XSync(client->d, False);
    EXPECT_TRUE(waitFor([&] { return !desktop->buttonsSwapped(); }));
}

TEST_F(X11Test, VanishedWindowsMakeCallsFailQuietly) {
    const ::Window w = make("Gone", "gone", 10, 10, 500, 500, 0);
    ASSERT_TRUE(showManaged(w));
    XDestroyWindow(client->d, w);
    XSync(client->d, False);
    // Cleared because w is already destroyed and TearDown must not destroy it again.
    created.clear();
    // Every query on the destroyed id must give an empty result instead of failing loudly.
    EXPECT_FALSE(desktop->windowRect(w));
    EXPECT_FALSE(desktop->isWindow(w));
    EXPECT_EQ(desktop->className(w), "");
    EXPECT_EQ(desktop->windowTitle(w), "");
    EXPECT_FALSE(desktop->setForegroundWindow(w));
    EXPECT_FALSE(desktop->resizeWindow(w, 600, 600));
    EXPECT_EQ(desktop->parentWindow(w), kNoWindow);
    EXPECT_TRUE(desktop->descendantWindows(w).empty());

    // Another client creates and destroys windows while this one lists them.
    std::atomic<bool> stop{false};
    std::atomic<int> churned{0};
    // The thread opens its own connection, since it runs at the same time as the desktop's
    // queries.
    std::thread churn([&] {
        Display* d = XOpenDisplay(testXServer()->displayName().c_str());
        if (!d) return;
        while (!stop) {
            std::vector<::Window> batch;
            for (int i = 0; i < 5; ++i) {
                // Five 500 x 450 windows at x 0, 20, 40, 60 and 80 are mapped and destroyed in
                // batches, so the listings below keep meeting ids that vanish between calls.
                const ::Window x = XCreateSimpleWindow(d, DefaultRootWindow(d), 20 * i, 20, 500, 450, 0, 0, 0);
                XStoreName(d, x, "churn");
                XMapWindow(d, x);
                batch.push_back(x);
            }
            XSync(d, False);
            for (::Window x : batch) XDestroyWindow(d, x);
            XSync(d, False);
            ++churned;
            // Paced, so that the window manager keeps up and later tests find it responsive.
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        XCloseDisplay(d);
    });
    // Lists until both sides have done more than ten rounds; the deadline only ends a run that
    // would never get there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int listings = 0;
    while ((listings <= 10 || churned.load() <= 10) && std::chrono::steady_clock::now() < deadline) {
        for (WindowHandle x : desktop->topLevelWindows()) {
            (void)desktop->windowRect(x);
            (void)desktop->className(x);
            (void)desktop->windowTitle(x);
            (void)desktop->isMinimised(x);
            (void)desktop->isVisible(x);
            (void)desktop->descendantWindows(x);
        }
        ++listings;
    }
    stop = true;
    churn.join();
    // After the churn stops, waits, with the longer limit given as the second argument, until no
    // window titled "churn" is listed, so later tests start without them.
    EXPECT_TRUE(waitFor(
        [&] {
            const auto list = desktop->topLevelWindows();
            return std::none_of(list.begin(), list.end(), [&](WindowHandle x) { return desktop->windowTitle(x) == "churn"; });
        },
        10000));
    EXPECT_GT(listings, 10);
    EXPECT_GT(churned.load(), 10);
    EXPECT_TRUE(desktop->isWindow(desktop->desktopWindow()));  // the connection still works
}

TEST_F(X11Test, ResizeSetsTheOuterSize) {
    const ::Window w = make("Chromium", "resize", 100, 80, 600, 500, 0x444444);
    ASSERT_TRUE(showManaged(w));
    // 700 x 550 is the outer size: the check below compares the rect's right - left and bottom -
    // top.
    ASSERT_TRUE(desktop->resizeWindow(w, 700, 550));
    std::optional<ScreenRect> r;
    ASSERT_TRUE(waitFor([&] {
        r = desktop->windowRect(w);
        return r && r->right - r->left == 700 && r->bottom - r->top == 550;
    })) << (r ? r->right - r->left : 0) << "x" << (r ? r->bottom - r->top : 0);
}

TEST_F(X11Test, ZoomResetKeysReachTheForegroundWindow) {
    const ::Window w = make("Chromium", "keys", 100, 100, 600, 450, 0x222222, KeyPressMask | KeyReleaseMask);
    ASSERT_TRUE(showManaged(w));
    // Discards every event queued so far, so only the injected key events are read below.
    XSync(client->d, True);
    const std::pair<VirtualKey, bool> strokes[] = {
        {VirtualKey::Control, true}, {VirtualKey::Digit0, true}, {VirtualKey::Digit0, false}, {VirtualKey::Control, false}};
    for (const auto& [key, down] : strokes) desktop->injectKey(key, down);
    std::vector<std::pair<KeySym, bool>> seen;
    waitFor([&] {
        while (XPending(client->d)) {
            XEvent e;
            XNextEvent(client->d, &e);
            if (e.type == KeyPress || e.type == KeyRelease) {
                // The keysym is taken from group 0, level 0, so the keys read as Control_L and 0
                // without any modifier applied.
                seen.emplace_back(XkbKeycodeToKeysym(client->d, static_cast<KeyCode>(e.xkey.keycode), 0, 0),
                                  e.type == KeyPress);
            }
        }
        return seen.size() >= 4;
    });
    const std::vector<std::pair<KeySym, bool>> expected = {
        {XK_Control_L, true}, {XK_0, true}, {XK_0, false}, {XK_Control_L, false}};
    EXPECT_EQ(seen, expected);
}

TEST_F(X11Test, DiscoveryConfirmsAFramedWindowUnderTheOrigin) {
    const ::Window game = make("Chromium", "Mahjong Orchal - Chromium", 100, 100, 700, 500, 0x555555);
    const ::Window small = make("Chromium", "small", 900, 100, 300, 300, 0x666666);  // too small
    ASSERT_TRUE(showManaged(game));
    ASSERT_TRUE(showManaged(small));
    SystemClock clock;
    GameWindowFinder finder(*desktop, *desktop, clock);
    const auto candidates = finder.listCandidateWindows();
    EXPECT_NE(std::find(candidates.begin(), candidates.end(), game), candidates.end());
    EXPECT_EQ(std::find(candidates.begin(), candidates.end(), small), candidates.end());

    // The origin lies inside the client area; the frame's title bar is above it.
    ASSERT_TRUE(finder.findGameWindow({200, 150}));
    EXPECT_EQ(finder.gameWindow(), game);
    EXPECT_EQ(finder.rememberedGameWindow(), game);

    // An origin beyond the window is not confirmed.
    GameWindowFinder fresh(*desktop, *desktop, clock);
    // y 680 lies below a 500-tall window placed at y 100, even with a title bar added.
    EXPECT_FALSE(fresh.findGameWindow({650, 480 + 200}));
}

// Any window the screen shows over the game's area covers it: a managed one in the window
// manager's always-on-top layer, and an override-redirect one (a menu, a tooltip, a browser's
// popup) that the window manager's list leaves out; a popup elsewhere, or not mapped, does not.
TEST_F(X11Test, EveryWindowShownOverTheGameCoversIt) {
    const ::Window game = make("Chromium", "Mahjong - Chromium", 100, 100, 700, 500, 0x555555);
    ASSERT_TRUE(showManaged(game));
    // area is relative to the game's outer rectangle; corner below is its top-right pixel,
    // (area.right, area.top), in screen coordinates.
    const Region area{100, 100, 400, 300};  // snapshot coordinates of the game window
    const std::optional<ScreenRect> frame = desktop->windowRect(game);
    ASSERT_TRUE(frame);
    ASSERT_EQ(checkGameVisibility(*desktop, game, area), GameVisibility::kVisible);
    const Point corner{frame->left + area.right, frame->top + area.top};

    struct Case {
        const char* what;
        bool overrideRedirect;
        bool alwaysOnTop;
        bool mapped;
        Point at;  // the top-left corner of a 60 x 60 window
        GameVisibility expected;
    };
    // A window at corner - 30 straddles the area's top-right corner; one at corner.x + 5 starts
    // just right of the area.
    const Case cases[] = {
        {"a popup over a corner", true, false, true, {corner.x - 30, corner.y - 30}, GameVisibility::kCovered},
        {"an always-on-top window over a corner", false, true, true, {corner.x - 30, corner.y - 30},
         GameVisibility::kCovered},
        {"a popup beside the area", true, false, true, {corner.x + 5, corner.y - 30}, GameVisibility::kVisible},
        {"a popup not mapped", true, false, false, {corner.x - 30, corner.y - 30}, GameVisibility::kVisible},
    };
    for (const Case& c : cases) {
        XSetWindowAttributes attributes{};
        // override_redirect tells the window manager to leave the window alone, so it has no frame
        // and is not in the managed list.
        attributes.override_redirect = c.overrideRedirect ? True : False;
        attributes.background_pixel = 0x804020;
        const ::Window w = XCreateWindow(client->d, DefaultRootWindow(client->d), c.at.x, c.at.y, 60, 60, 0,
                                         CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel,
                                         &attributes);
        XSizeHints hints{};
        hints.flags = USPosition | USSize;
        hints.x = c.at.x;
        hints.y = c.at.y;
        hints.width = hints.height = 60;
        XSetWMNormalHints(client->d, w, &hints);
        // _NET_WM_STATE_ABOVE, set before mapping, asks the window manager to put the window in
        // its always-on-top layer.
        if (c.alwaysOnTop) {
            Atom above = XInternAtom(client->d, "_NET_WM_STATE_ABOVE", False);
            XChangeProperty(client->d, w, XInternAtom(client->d, "_NET_WM_STATE", False), XA_ATOM, 32,
                            PropModeReplace, reinterpret_cast<unsigned char*>(&above), 1);
        }
        if (c.mapped) XMapRaised(client->d, w);
        XSync(client->d, False);
        if (c.expected == GameVisibility::kCovered) {
            EXPECT_TRUE(waitFor([&] { return checkGameVisibility(*desktop, game, area) == c.expected; })) << c.what;
        } else {
            // A visible result already holds before any change, so it can't be awaited; the fixed
            // wait gives a wrong change time to show up.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_EQ(checkGameVisibility(*desktop, game, area), c.expected) << c.what;
        }
        XDestroyWindow(client->d, w);
        XSync(client->d, False);
        // The game must read as visible again before the next case begins.
        EXPECT_TRUE(waitFor([&] { return checkGameVisibility(*desktop, game, area) == GameVisibility::kVisible; }))
            << c.what << " (gone)";
    }
}

// The class parts of WM_CLASS that the browsers set, as the window discovery asks for them.
TEST(X11Connection, TheBackEndNamesTheBrowsersOfX11Desktops) {
    // Nothing listens on this display; browserClassNames must work without a connection.
    X11Desktop desktop(":4999");
    const BrowserClassNames& names = desktop.browserClassNames();
    EXPECT_TRUE(isChromiumWindowClass("Chromium", names));
    EXPECT_TRUE(isChromiumWindowClass("Google-chrome", names));
    EXPECT_TRUE(isBrowserWindowClass("firefox", names));
    EXPECT_FALSE(isChromiumWindowClass("firefox", names));
    EXPECT_FALSE(isBrowserWindowClass("XTerm", names));
}

TEST(X11Connection, AMissingDisplayFailsEverythingQuietly) {
    X11Desktop desktop(":4999");
    EXPECT_FALSE(desktop.connected());
    EXPECT_TRUE(desktop.topLevelWindows().empty());
    PixelBitmap shot;
    EXPECT_FALSE(desktop.copyScreen({0, 0, 9, 9}, shot));
    // A failed copy still sizes the bitmap to the region, 10 wide.
    EXPECT_EQ(shot.width(), 10);
    EXPECT_EQ(desktop.foregroundWindow(), kNoWindow);
    desktop.injectMouseMove({1, 1});
    EXPECT_FALSE(desktop.isPhysicalButtonDown(MouseButton::Left));
    // 1 is just some window id; without a connection nothing counts as shown.
    EXPECT_FALSE(desktop.isShown(1));
    // Without reports, anything may have been drawn anywhere.
    EXPECT_EQ(desktop.drawnWithin(desktop.drawingMark(), {0, 0, 9, 9}), (Region{0, 0, 9, 9}));
}

}  // namespace
