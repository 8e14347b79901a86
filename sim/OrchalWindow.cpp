/*
 * Opens a fixed-size Xlib window, turns its X events into WindowEvents in page coordinates, and
 * paints frames of 24-bit blue-green-red pixels into it. open() must succeed first: next(), show()
 * and screenPosition() return early while no display is open, and all of them share Impl's
 * connection, window, GC and one reused XImage. With the browser look, open() sets a page offset
 * (pageLeft, pageTop). next() subtracts it from pointer positions. show() adds it when drawing and
 * fills every pixel outside the page from browserPixel, so the frame around the page is redrawn
 * with each frame.
 */
#include "sim/OrchalWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/select.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace orchal {

namespace {
// X errors (a window gone, a request refused) must not end the game: count and go on.
int onXError(Display*, XErrorEvent*) { return 0; }

// The browser look, as Chromium 156 draws its window on X11 (measured under Xvfb): a 1-pixel
// border and 3 pixels of frame colour at the sides and the bottom; rows 1 to 39 the tab strip,
// rows 40 to 85 the toolbar with the address field, row 86 the separator; the page from row 87.
constexpr int kFrame = 4;
// Rows 0 to 86 are browser chrome: open() adds this many rows above the page, and next() and
// show() shift by it.
constexpr int kPageTop = 87;
constexpr unsigned long kBorder = 0xB3C1D7;
constexpr unsigned long kFrameColour = 0xD3E3FD;
constexpr unsigned long kToolbar = 0xFFFFFF;
constexpr unsigned long kAddressField = 0xEDF2FA;
constexpr unsigned long kSeparator = 0xE1E3E1;

// Picks the chrome colour for a window pixel outside the page, testing in order: outer border,
// side and bottom frame, tab strip (the tab spans columns 50 to 259 from row 8), separator row,
// then toolbar with an address field inset 130 pixels from each side in rows 46 to 79. Example: in
// a 1000-wide window, (500, 60) is inside the address field because 130 <= 500 < 870.
unsigned long browserPixel(int x, int y, int width, int height) {
    if (x == 0 || y == 0 || x == width - 1 || y == height - 1) return kBorder;
    if (x < kFrame || x >= width - kFrame || y >= height - kFrame) return kFrameColour;
    if (y < 40) return (y >= 8 && x >= 50 && x < 260) ? kToolbar : kFrameColour;  // the tab
    if (y == kPageTop - 1) return kSeparator;
    return (y >= 46 && y < 80 && x >= 130 && x < width - 130) ? kAddressField : kToolbar;
}
}  // namespace

struct XWindow::Impl {
    Display* dpy = nullptr;
    Window win = 0;
    GC gc = nullptr;
    Atom wmDelete = 0;
    XImage* image = nullptr;
    Visual* visual = nullptr;
    int depth = 0;
    // Where the page lies in the window, and the window's size.
    int pageLeft = 0;
    int pageTop = 0;
    int width = 0;
    int height = 0;
};

XWindow::XWindow() : impl_(std::make_unique<Impl>()) {}

// Only a window whose display opened has anything to free; the image, GC and window need the
// connection, so they go before XCloseDisplay. When open() failed at the visual check, win is
// still 0 and only the display is closed.
XWindow::~XWindow() {
    if (!impl_->dpy) return;
    if (impl_->image) XDestroyImage(impl_->image);  // frees its pixel buffer too
    if (impl_->gc) XFreeGC(impl_->dpy, impl_->gc);
    if (impl_->win) XDestroyWindow(impl_->dpy, impl_->win);
    XCloseDisplay(impl_->dpy);
}

// The window is the page plus chrome. Example: a 640 x 480 page with browserLook gives 648 x 571
// (4 + 4 wide, 87 + 4 high). Equal min and max size hints ask the window manager not to resize it.
bool XWindow::open(int x, int y, int pageWidth, int pageHeight, const std::string& title, bool browserLook) {
    Impl& m = *impl_;
    m.pageLeft = browserLook ? kFrame : 0;
    m.pageTop = browserLook ? kPageTop : 0;
    const int width = pageWidth + (browserLook ? 2 * kFrame : 0);
    const int height = pageHeight + (browserLook ? kPageTop + kFrame : 0);
    m.width = width;
    m.height = height;
    m.dpy = XOpenDisplay(nullptr);
    if (!m.dpy) {
        error_ = "cannot open the X display";
        return false;
    }
    XSetErrorHandler(onXError);
    const int screen = DefaultScreen(m.dpy);
    m.visual = DefaultVisual(m.dpy, screen);
    m.depth = DefaultDepth(m.dpy, screen);
    // show() packs pixels as red << 16 | green << 8 | blue through XPutPixel, which needs a
    // TrueColor visual of at least 24 bits.
    if (m.visual->c_class != TrueColor || m.depth < 24) {
        error_ = "needs a 24-bit TrueColor display";
        return false;
    }
    m.win = XCreateSimpleWindow(m.dpy, RootWindow(m.dpy, screen), x, y, static_cast<unsigned>(width),
                                static_cast<unsigned>(height), 0, 0, 0);
    XSizeHints* hints = XAllocSizeHints();
    if (hints) {
        hints->flags = PPosition | USPosition | PMinSize | PMaxSize;
        hints->x = x;
        hints->y = y;
        hints->min_width = hints->max_width = width;
        hints->min_height = hints->max_height = height;
        XSetWMNormalHints(m.dpy, m.win, hints);
        XFree(hints);
    }
    XStoreName(m.dpy, m.win, title.c_str());
    XChangeProperty(m.dpy, m.win, XInternAtom(m.dpy, "_NET_WM_NAME", False), XInternAtom(m.dpy, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title.c_str()), static_cast<int>(title.size()));
    XClassHint cls{const_cast<char*>("orchal"), const_cast<char*>(browserLook ? "Chromium" : "Orchal")};
    XSetClassHint(m.dpy, m.win, &cls);
    if (browserLook) {
        // Like Chromium, the window draws its own frame: no decorations from the window manager.
        const long motifHints[5] = {2, 0, 0, 0, 0};  // flags: decorations; decorations: none
        const Atom motif = XInternAtom(m.dpy, "_MOTIF_WM_HINTS", False);
        XChangeProperty(m.dpy, m.win, motif, motif, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(motifHints), 5);
    }
    // With WM_DELETE_WINDOW registered, the window manager's close button arrives as a
    // ClientMessage that next() reports as Close.
    m.wmDelete = XInternAtom(m.dpy, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(m.dpy, m.win, &m.wmDelete, 1);
    // StructureNotifyMask is what delivers MapNotify, and the main loop draws nothing until it
    // sees Mapped.
    XSelectInput(m.dpy, m.win, ExposureMask | ButtonPressMask | PointerMotionMask | LeaveWindowMask | StructureNotifyMask);
    m.gc = XCreateGC(m.dpy, m.win, 0, nullptr);
    XMapWindow(m.dpy, m.win);
    XFlush(m.dpy);
    return true;
}

// XPending comes first because Xlib may already hold buffered events that select() on the socket
// would not report. Otherwise it waits on the socket up to timeoutMs (50 gives tv {0, 50000}). It
// takes at most one event per call and returns Nothing on timeout or for unmapped event types.
WindowEvent XWindow::next(int timeoutMs) {
    Impl& m = *impl_;
    WindowEvent out;
    if (!m.dpy) return out;
    if (XPending(m.dpy) == 0) {
        timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(ConnectionNumber(m.dpy), &fds);
        select(ConnectionNumber(m.dpy) + 1, &fds, nullptr, nullptr, &tv);
        if (XPending(m.dpy) == 0) return out;
    }
    XEvent ev;
    XNextEvent(m.dpy, &ev);
    switch (ev.type) {
        case MapNotify: out.type = WindowEvent::Type::Mapped; break;
        case Expose:
            // Only the last Expose of a series yields Exposed, so a burst of exposures causes one
            // redraw.
            if (ev.xexpose.count == 0) out.type = WindowEvent::Type::Exposed;
            break;
        case MotionNotify:
            out.type = WindowEvent::Type::Motion;
            // Example: with the browser look, window point (4, 87) becomes page (0, 0); points on
            // the toolbar give negative y.
            out.x = ev.xmotion.x - m.pageLeft;
            out.y = ev.xmotion.y - m.pageTop;
            break;
        case LeaveNotify: out.type = WindowEvent::Type::Leave; break;
        case ButtonPress:
            out.type = WindowEvent::Type::Press;
            out.x = ev.xbutton.x - m.pageLeft;
            out.y = ev.xbutton.y - m.pageTop;
            out.button = static_cast<int>(ev.xbutton.button);
            break;
        case ClientMessage:
            if (static_cast<Atom>(ev.xclient.data.l[0]) == m.wmDelete) out.type = WindowEvent::Type::Close;
            break;
        default: break;
    }
    return out;
}

// The image is at least the window's size and grows if a page plus offset is larger. It is
// reallocated only when that size changes, with 4 bytes per pixel to match the 32-bit pad passed
// to XCreateImage.
void XWindow::show(const std::uint8_t* bgr, int pageWidth, int pageHeight) {
    Impl& m = *impl_;
    if (!m.dpy || pageWidth <= 0 || pageHeight <= 0) return;
    const int width = std::max(m.width, pageWidth + m.pageLeft);
    const int height = std::max(m.height, pageHeight + m.pageTop);
    if (m.image && (m.image->width != width || m.image->height != height)) {
        XDestroyImage(m.image);
        m.image = nullptr;
    }
    if (!m.image) {
        char* data = static_cast<char*>(std::malloc(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4));
        if (!data) return;
        m.image = XCreateImage(m.dpy, m.visual, static_cast<unsigned>(m.depth), ZPixmap, 0, data, static_cast<unsigned>(width),
                               static_cast<unsigned>(height), 32, 0);
        if (!m.image) {
            std::free(data);
            return;
        }
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int px = x - m.pageLeft;
            const int py = y - m.pageTop;
            if (px < 0 || py < 0 || px >= pageWidth || py >= pageHeight) {
                XPutPixel(m.image, x, y, browserPixel(x, y, width, height));
                continue;
            }
            // Row py holds pageWidth pixels of 3 bytes each: p[0] blue, p[1] green, p[2] red.
            const std::uint8_t* p = bgr + (static_cast<std::size_t>(py) * static_cast<std::size_t>(pageWidth) + static_cast<std::size_t>(px)) * 3;
            XPutPixel(m.image, x, y, (static_cast<unsigned long>(p[2]) << 16) | (static_cast<unsigned long>(p[1]) << 8) | p[0]);
        }
    }
    // XFlush sends the image now instead of at the next event read.
    XPutImage(m.dpy, m.win, m.gc, m.image, 0, 0, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(m.dpy);
}

// XSync lets the server handle the window's pending requests before the page's corner is
// translated to root-window coordinates. The result is false without a display or when the
// translation fails.
bool XWindow::screenPosition(int& x, int& y) {
    Impl& m = *impl_;
    if (!m.dpy) return false;
    Window child = 0;
    XSync(m.dpy, False);
    return XTranslateCoordinates(m.dpy, m.win, DefaultRootWindow(m.dpy), m.pageLeft, m.pageTop, &x, &y, &child) != 0;
}

}  // namespace orchal
