#include "platform/x11/X11Windows.h"

// Xutil.h names its region type Region, like our geometry type: rename it while it loads.
#define Region XlibRegion
#include <X11/Xatom.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#undef Region

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A reply to an xcb request, freed with it. Errors come back with the reply, not through the
// error handler: a window that vanished gives an empty reply, which the caller treats as a failure.
template <typename T>
class XcbReply {
public:
    template <typename Get, typename Cookie>
    XcbReply(Get get, xcb_connection_t* connection, Cookie cookie) {
        xcb_generic_error_t* error = nullptr;
        reply_ = get(connection, cookie, &error);
        std::free(error);
    }
    ~XcbReply() { std::free(reply_); }
    XcbReply(const XcbReply&) = delete;
    XcbReply& operator=(const XcbReply&) = delete;
    explicit operator bool() const { return reply_ != nullptr; }
    const T* operator->() const { return reply_; }
    T* get() const { return reply_; }

private:
    T* reply_ = nullptr;
};

// Xlib returns format-32 properties as arrays of long.
struct Property {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned char* data = nullptr;
    ~Property() {
        if (data) XFree(data);
    }
    const long* longs() const { return reinterpret_cast<const long*>(data); }
};

bool readProperty(Display* display, Window window, Atom property, Atom type, Property& out, long maxLongs = 1 << 16) {
    if (!display || window == None || property == None) return false;
    unsigned long after = 0;
    const int status = XGetWindowProperty(display, window, property, 0, maxLongs, False, type, &out.type, &out.format,
                                          &out.count, &after, &out.data);
    return status == Success && out.type != None && out.data != nullptr;
}

std::string latin1ToUtf8(const unsigned char* text, std::size_t length) {
    std::string out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = text[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// The logical resolution of an unscaled desktop.
constexpr std::int32_t kUnscaledDpi = 96;

}  // namespace

struct X11Windows::MinimisedQuery {
    xcb_get_property_cookie_t wmState;
    xcb_get_property_cookie_t netWmState;
};

X11Windows::X11Windows(const X11Connection& connection) : x_(connection) {
    Display* display = x_.display();
    if (!display) return;
    netClientListStacking_ = XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False);
    netActiveWindow_ = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    netFrameExtents_ = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    netWmName_ = XInternAtom(display, "_NET_WM_NAME", False);
    netWmState_ = XInternAtom(display, "_NET_WM_STATE", False);
    netWmStateHidden_ = XInternAtom(display, "_NET_WM_STATE_HIDDEN", False);
    netWmStateMaximisedHorizontally_ = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    netWmStateMaximisedVertically_ = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    netSupportingWmCheck_ = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    utf8String_ = XInternAtom(display, "UTF8_STRING", False);
    wmState_ = XInternAtom(display, "WM_STATE", False);
}

// ---- the window tree ----

bool X11Windows::attributes(Window window, XWindowAttributes& attrs) const {
    if (!x_.connected() || window == None) return false;
    return XGetWindowAttributes(x_.display(), window, &attrs) != 0;
}

bool X11Windows::hasWmState(Window window) const {
    Property p;
    return readProperty(x_.display(), window, wmState_, AnyPropertyType, p, 2);
}

Window X11Windows::xParent(Window window) const {
    Window rootReturn = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x_.display(), window, &rootReturn, &parent, &children, &count)) return None;
    if (children) XFree(children);
    return parent;
}

std::vector<Window> X11Windows::xChildren(Window window) const {
    Window rootReturn = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> out;
    if (!XQueryTree(x_.display(), window, &rootReturn, &parent, &children, &count)) return out;
    out.assign(children, children + count);
    if (children) XFree(children);
    return out;  // bottom to top
}

// The client window (the one with WM_STATE) inside a window manager's frame, or None.
Window X11Windows::clientInside(Window window, int depth) const {
    if (hasWmState(window)) return window;
    if (depth > 8) return None;
    std::vector<Window> children = xChildren(window);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (Window found = clientInside(*it, depth + 1)) return found;
    }
    return None;
}

// The top-level client (or unmanaged root child) that holds `window`.
Window X11Windows::topLevelOf(Window window) const {
    Window current = window;
    for (int depth = 0; depth < 64 && current != None && current != x_.root(); ++depth) {
        if (hasWmState(current)) return current;
        const Window parent = xParent(current);
        if (parent == x_.root()) return clientInside(current) ? clientInside(current) : current;
        current = parent;
    }
    return None;
}

std::vector<WindowHandle> X11Windows::topLevelWindows() const {
    std::vector<WindowHandle> out;
    if (!x_.connected()) return out;
    Property p;
    if (readProperty(x_.display(), x_.root(), netClientListStacking_, XA_WINDOW, p) && p.format == 32) {
        for (unsigned long i = p.count; i > 0; --i) out.push_back(static_cast<WindowHandle>(p.longs()[i - 1]));
        return out;
    }
    // Without a window manager the root's children are the top-level windows.
    std::vector<Window> children = xChildren(x_.root());
    for (auto it = children.rbegin(); it != children.rend(); ++it) out.push_back(*it);
    return out;
}

std::vector<WindowHandle> X11Windows::descendantWindows(WindowHandle parent) const {
    std::vector<WindowHandle> out;
    if (!x_.connected() || parent == None) return out;
    // Depth-first, frontmost child first, each parent before its children.
    std::vector<std::pair<Window, int>> stack;
    for (Window child : xChildren(parent)) stack.emplace_back(child, 1);
    while (!stack.empty()) {
        const auto [window, depth] = stack.back();
        stack.pop_back();
        out.push_back(window);
        if (depth < 64) {
            for (Window child : xChildren(window)) stack.emplace_back(child, depth + 1);
        }
    }
    return out;
}

WindowHandle X11Windows::parentWindow(WindowHandle window) const {
    if (!x_.connected() || window == x_.root() || !isWindow(window)) return kNoWindow;
    // A managed client's X parent is the window manager's frame; report the desktop instead.
    if (hasWmState(window)) return x_.root();
    const Window parent = xParent(window);
    return parent == None ? kNoWindow : parent;
}

WindowHandle X11Windows::windowFromPoint(Point screen) const {
    if (!x_.connected()) return kNoWindow;
    Window current = x_.root();
    Window deepest = x_.root();
    bool passedClient = false;
    Window rootChild = None;
    for (int depth = 0; depth < 64; ++depth) {
        int x = 0, y = 0;
        Window child = None;
        if (!XTranslateCoordinates(x_.display(), x_.root(), current, screen.x, screen.y, &x, &y, &child) ||
            child == None) {
            break;
        }
        if (rootChild == None) rootChild = child;
        if (hasWmState(child)) passedClient = true;
        deepest = child;
        current = child;
    }
    // A point on a frame's decoration belongs to the client inside that frame.
    if (!passedClient && rootChild != None) {
        if (Window client = clientInside(rootChild)) return client;
    }
    return deepest;
}

// ---- a window's rectangle and state ----

std::optional<ScreenRect> X11Windows::windowRect(WindowHandle window) const {
    if (!x_.connected() || window == None) return std::nullopt;
    // The three requests go out together and cost one round trip.
    xcb_connection_t* c = x_.xcb();
    const auto geometryCookie = xcb_get_geometry(c, static_cast<xcb_drawable_t>(window));
    const auto positionCookie = xcb_translate_coordinates(c, static_cast<xcb_window_t>(window),
                                                          static_cast<xcb_window_t>(x_.root()), 0, 0);
    const auto extentsCookie = xcb_get_property(c, 0, static_cast<xcb_window_t>(window),
                                                static_cast<xcb_atom_t>(netFrameExtents_), XCB_ATOM_CARDINAL, 0, 4);
    const XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply, c, geometryCookie);
    const XcbReply<xcb_translate_coordinates_reply_t> position(xcb_translate_coordinates_reply, c, positionCookie);
    const XcbReply<xcb_get_property_reply_t> extents(xcb_get_property_reply, c, extentsCookie);
    if (!geometry) return std::nullopt;
    if (window == x_.root()) return ScreenRect{0, 0, geometry->width, geometry->height};
    if (!position || !position->same_screen) return std::nullopt;
    // left, right, top, bottom; none without a window manager
    std::int32_t ext[4] = {0, 0, 0, 0};
    if (extents && extents->format == 32 && xcb_get_property_value_length(extents.get()) >= 16) {
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(extents.get()));
        for (int i = 0; i < 4; ++i) ext[i] = static_cast<std::int32_t>(values[i]);
    }
    const std::int32_t x = position->dst_x, y = position->dst_y;
    const std::int32_t border = geometry->border_width;
    return ScreenRect{x - border - ext[0], y - border - ext[2], x + geometry->width + border + ext[1],
                      y + geometry->height + border + ext[3]};
}

std::optional<std::vector<ScreenRect>> X11Windows::windowsInFront(WindowHandle window) const {
    if (!x_.connected() || window == None || window == x_.root()) return std::nullopt;
    // The root's child that holds the window: its frame, or the window itself when unmanaged.
    Window top = window;
    for (int depth = 0;; ++depth) {
        const Window parent = xParent(top);
        if (parent == x_.root()) break;
        if (parent == None || depth >= 64) return std::nullopt;
        top = parent;
    }
    const std::vector<Window> children = xChildren(x_.root());  // bottom to top
    const auto it = std::find(children.begin(), children.end(), top);
    if (it == children.end()) return std::nullopt;
    // Every window above it that is mapped and draws; the requests go out together.
    xcb_connection_t* c = x_.xcb();
    std::vector<std::pair<xcb_get_window_attributes_cookie_t, xcb_get_geometry_cookie_t>> cookies;
    for (auto above = it + 1; above != children.end(); ++above) {
        const auto w = static_cast<xcb_window_t>(*above);
        cookies.emplace_back(xcb_get_window_attributes(c, w), xcb_get_geometry(c, w));
    }
    std::vector<ScreenRect> inFront;
    for (const auto& [attributesCookie, geometryCookie] : cookies) {
        const XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply, c,
                                                                     attributesCookie);
        const XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply, c, geometryCookie);
        if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
            attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT) {
            continue;
        }
        const std::int32_t border = geometry->border_width;
        inFront.push_back({geometry->x, geometry->y, geometry->x + geometry->width + 2 * border,
                           geometry->y + geometry->height + 2 * border});
    }
    return inFront;
}

bool X11Windows::isWindow(WindowHandle window) const {
    XWindowAttributes attrs;
    return attributes(window, attrs);
}

bool X11Windows::isVisible(WindowHandle window) const {
    XWindowAttributes attrs;
    if (!attributes(window, attrs)) return false;
    // A minimised window is unmapped on X11 but still counts as visible, as on Windows.
    return attrs.map_state == IsViewable || isMinimised(window);
}

// Minimised is iconic in WM_STATE, or hidden in _NET_WM_STATE. askMinimised sends both
// requests; minimised waits for their replies.
X11Windows::MinimisedQuery X11Windows::askMinimised(Window window) const {
    xcb_connection_t* c = x_.xcb();
    const auto w = static_cast<xcb_window_t>(window);
    const auto state = static_cast<xcb_atom_t>(wmState_);
    return {xcb_get_property(c, 0, w, state, state, 0, 2),
            xcb_get_property(c, 0, w, static_cast<xcb_atom_t>(netWmState_), XCB_ATOM_ATOM, 0, 1 << 16)};
}

bool X11Windows::minimised(const MinimisedQuery& query) const {
    xcb_connection_t* c = x_.xcb();
    const XcbReply<xcb_get_property_reply_t> state(xcb_get_property_reply, c, query.wmState);
    const XcbReply<xcb_get_property_reply_t> net(xcb_get_property_reply, c, query.netWmState);
    if (state && state->format == 32 && xcb_get_property_value_length(state.get()) >= 4 &&
        *static_cast<const std::uint32_t*>(xcb_get_property_value(state.get())) == IconicState) {
        return true;
    }
    if (!net || net->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(net.get()));
    const int count = xcb_get_property_value_length(net.get()) / 4;
    return std::find(atoms, atoms + count, static_cast<xcb_atom_t>(netWmStateHidden_)) != atoms + count;
}

bool X11Windows::isMinimised(WindowHandle window) const {
    if (!x_.connected() || window == None) return false;
    return minimised(askMinimised(window));
}

// Maximised: both maximised flags in _NET_WM_STATE.
bool X11Windows::isMaximised(WindowHandle window) const {
    if (!x_.connected() || window == None) return false;
    xcb_connection_t* c = x_.xcb();
    const XcbReply<xcb_get_property_reply_t> net(
        xcb_get_property_reply, c,
        xcb_get_property(c, 0, static_cast<xcb_window_t>(window), static_cast<xcb_atom_t>(netWmState_),
                         XCB_ATOM_ATOM, 0, 1 << 16));
    if (!net || net->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(net.get()));
    const auto* end = atoms + xcb_get_property_value_length(net.get()) / 4;
    const auto has = [&](Atom atom) { return std::find(atoms, end, static_cast<xcb_atom_t>(atom)) != end; };
    return has(netWmStateMaximisedHorizontally_) && has(netWmStateMaximisedVertically_);
}

bool X11Windows::isShown(WindowHandle window) const {
    if (!x_.connected() || window == None) return false;
    // Viewable and not minimised: the three requests go out together, one round trip.
    xcb_connection_t* c = x_.xcb();
    const auto attributesCookie = xcb_get_window_attributes(c, static_cast<xcb_window_t>(window));
    const MinimisedQuery query = askMinimised(window);
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply, c,
                                                                 attributesCookie);
    const bool isMinimised = minimised(query);
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && !isMinimised;
}

std::string X11Windows::className(WindowHandle window) const {
    if (!x_.connected() || window == None) return {};
    XClassHint hint{nullptr, nullptr};
    if (!XGetClassHint(x_.display(), window, &hint)) return {};
    // The class part: Chromium's instance part carries its profile path.
    std::string result = hint.res_class ? hint.res_class : "";
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return result;
}

std::string X11Windows::windowTitle(WindowHandle window) const {
    if (!x_.connected() || window == None) return {};
    Property utf8;
    if (readProperty(x_.display(), window, netWmName_, utf8String_, utf8) && utf8.format == 8) {
        return std::string(reinterpret_cast<const char*>(utf8.data), utf8.count);
    }
    Property legacy;
    if (readProperty(x_.display(), window, XA_WM_NAME, AnyPropertyType, legacy) && legacy.format == 8) {
        if (legacy.type == XA_STRING) return latin1ToUtf8(legacy.data, legacy.count);
        return std::string(reinterpret_cast<const char*>(legacy.data), legacy.count);
    }
    return {};
}

// ---- the active window ----

bool X11Windows::windowManagerRunning() const {
    Property p;
    return readProperty(x_.display(), x_.root(), netSupportingWmCheck_, XA_WINDOW, p, 1) && p.format == 32 &&
           p.count >= 1;
}

// The window the window manager calls active, if it names one. Root property changes are
// reported, so the property is read again only after it changed.
std::optional<Window> X11Windows::activeClient() {
    X11EventWatch& events = *x_.events();
    events.absorb();
    if (events.takeRootPropertyChanged(netActiveWindow_) || !activeWindowKnown_) {
        Property p;
        activeWindow_.reset();
        if (readProperty(x_.display(), x_.root(), netActiveWindow_, XA_WINDOW, p, 1) && p.format == 32 &&
            p.count >= 1) {
            activeWindow_ = static_cast<Window>(p.longs()[0]);
        }
        activeWindowKnown_ = true;
    }
    return activeWindow_;
}

WindowHandle X11Windows::foregroundWindow() {
    if (!x_.connected()) return kNoWindow;
    if (const std::optional<Window> active = activeClient()) return static_cast<WindowHandle>(*active);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(x_.display(), &focus, &revert);
    if (focus == None || focus == PointerRoot) return kNoWindow;
    const Window top = topLevelOf(focus);
    return top == None ? kNoWindow : top;
}

bool X11Windows::setForegroundWindow(WindowHandle window) {
    Display* display = x_.display();
    if (!display || window == None || !isWindow(window)) return false;
    const Window target = topLevelOf(window) ? topLevelOf(window) : window;
    if (windowManagerRunning()) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.serial = 0;
        event.xclient.send_event = True;
        event.xclient.display = display;
        event.xclient.window = target;
        event.xclient.message_type = netActiveWindow_;
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;  // source: a pager, so the window manager does not refuse
        event.xclient.data.l[1] = CurrentTime;
        event.xclient.data.l[2] = 0;
        return x_.checked([&] {
            XSendEvent(display, x_.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        });
    }
    return x_.checked([&] {
        XMapRaised(display, target);
        XSetInputFocus(display, target, RevertToParent, CurrentTime);
    });
}

bool X11Windows::resizeWindow(WindowHandle window, std::int32_t width, std::int32_t height) {
    XWindowAttributes attrs;
    if (window == x_.root() || !attributes(window, attrs)) return false;
    const std::optional<ScreenRect> outer = windowRect(window);
    if (!outer) return false;
    // The frame and the border around the client area keep their size.
    const long clientWidth = width - (outer->right - outer->left - attrs.width);
    const long clientHeight = height - (outer->bottom - outer->top - attrs.height);
    return x_.checked([&] {
        XResizeWindow(x_.display(), window, static_cast<unsigned>(std::max(clientWidth, 1L)),
                      static_cast<unsigned>(std::max(clientHeight, 1L)));
    });
}

// ---- the screen ----

ScreenSize X11Windows::screenSize() const {
    if (!x_.connected()) return {};
    return {DisplayWidth(x_.display(), x_.screen()), DisplayHeight(x_.display(), x_.screen())};
}

std::int32_t X11Windows::dpiSum() const {
    if (!x_.connected()) return 0;
    if (const char* resources = XResourceManagerString(x_.display())) {
        XrmInitialize();
        XrmDatabase db = XrmGetStringDatabase(resources);
        char* type = nullptr;
        XrmValue value{};
        std::int32_t dpi = 0;
        if (db && XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
            dpi = static_cast<std::int32_t>(std::lround(std::atof(value.addr)));
        }
        if (db) XrmDestroyDatabase(db);
        if (dpi > 0) return 2 * dpi;
    }
    return 2 * kUnscaledDpi;
}

const BrowserClassNames& X11Windows::browserClassNames() {
    static const BrowserClassNames names{
        {"Chromium", "Google-chrome", "Brave-browser", "Microsoft-edge", "Vivaldi-stable", "Opera"},
        {"firefox", "Firefox"},
    };
    return names;
}
