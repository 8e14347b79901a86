/*
 * Implements the test desktop on one map of Window records keyed by handle, plus front-to-back
 * handle lists: topLevel_ for top-level windows and each record's children. Building calls,
 * queries, painting and input all resolve handles through find and walk parent links or child
 * lists, so every listed handle must be present in the map. Input updates the cursor, picks the
 * target with windowFromPoint, appends an InputRecord, then hands the event to the nearest content
 * up the parent chain. The tick count changes only through advance, sleep and setTickCount, and
 * localTime is computed from it.
 */
#include "platform/memory/MemoryDesktop.h"

#include <algorithm>
#include <chrono>

namespace {

// Values outside 0 to 2 fall back to slot 0, so buttonDown_ is never indexed out of range.
std::size_t buttonIndex(MouseButton button) {
    const auto i = static_cast<std::int32_t>(button);
    return (i >= 0 && i < 3) ? static_cast<std::size_t>(i) : 0;
}

}  // namespace

// Sizes below 1 become 1, which keeps width - 1 and height - 1 in setCursorDirect and
// composeScreen from going negative.
MemoryDesktop::MemoryDesktop(ScreenSize screen, Bgr background)
    : screen_{std::max(screen.width, 1), std::max(screen.height, 1)}, background_(background) {}

MemoryDesktop::~MemoryDesktop() = default;

MemoryDesktop::Window* MemoryDesktop::find(WindowHandle window) {
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

const MemoryDesktop::Window* MemoryDesktop::find(WindowHandle window) const {
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

std::vector<WindowHandle>& MemoryDesktop::siblingsOf(const Window& window) {
    if (window.parent == kNoWindow) return topLevel_;
    return find(window.parent)->children;
}

WindowHandle MemoryDesktop::createWindow(const std::string& className, const std::string& title, ScreenRect outer,
                                         WindowHandle parent) {
    Window* parentWindow = nullptr;
    // kDesktop and kNoWindow both make a top-level window; an unknown parent fails before a handle
    // is used up.
    if (parent != kNoWindow && parent != kDesktop) {
        parentWindow = find(parent);
        if (!parentWindow) return kNoWindow;
    }
    Window w;
    w.handle = nextHandle_++;
    w.parent = parentWindow ? parent : kNoWindow;
    w.className = className;
    w.title = title;
    w.outer = outer;
    const WindowHandle handle = w.handle;
    windows_.emplace(handle, std::move(w));
    insertInFront(windows_.at(handle));
    return handle;
}

void MemoryDesktop::destroyWindow(WindowHandle window) {
    Window* w = find(window);
    if (!w) return;
    // Copied before recursing because each child's destruction erases it from this list.
    const std::vector<WindowHandle> children = w->children;
    for (WindowHandle child : children) destroyWindow(child);
    w = find(window);
    auto& siblings = siblingsOf(*w);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    if (foreground_ == window) foreground_ = kNoWindow;
    windows_.erase(window);
}

void MemoryDesktop::setTitle(WindowHandle window, const std::string& title) {
    if (Window* w = find(window)) w->title = title;
}

void MemoryDesktop::setClassName(WindowHandle window, const std::string& className) {
    if (Window* w = find(window)) w->className = className;
}

void MemoryDesktop::setVisible(WindowHandle window, bool visible) {
    if (Window* w = find(window)) w->visible = visible;
}

void MemoryDesktop::setMinimised(WindowHandle window, bool minimised) {
    if (Window* w = find(window)) w->minimised = minimised;
}

void MemoryDesktop::setMaximised(WindowHandle window, bool maximised) {
    if (Window* w = find(window)) w->maximised = maximised;
}

// Child rectangles are in screen coordinates, so the whole subtree moves by the same offset.
void MemoryDesktop::shiftTree(Window& window, std::int32_t dx, std::int32_t dy) {
    window.outer.left += dx;
    window.outer.right += dx;
    window.outer.top += dy;
    window.outer.bottom += dy;
    for (WindowHandle child : window.children) shiftTree(*find(child), dx, dy);
}

void MemoryDesktop::setWindowRect(WindowHandle window, ScreenRect outer) {
    Window* w = find(window);
    if (!w) return;
    shiftTree(*w, outer.left - w->outer.left, outer.top - w->outer.top);
    // Moving first lets resizeWindow keep the new left and top while it also stretches marked
    // children.
    resizeWindow(window, outer.right - outer.left, outer.bottom - outer.top);
    --resizeCount_;  // only resizes requested through the window system interface are counted
}

void MemoryDesktop::setStretchWithParent(WindowHandle child, bool stretch) {
    if (Window* w = find(child)) w->stretch = stretch;
}

// A topmost window goes to the very front; any other goes just behind the leading run of topmost
// siblings. Example: siblings [T1, T2, A] with T1 and T2 topmost put a new normal window at index
// 2.
void MemoryDesktop::insertInFront(const Window& window) {
    auto& siblings = siblingsOf(window);
    auto position = siblings.begin();
    if (!window.topmost) {
        while (position != siblings.end() && find(*position)->topmost) ++position;
    }
    siblings.insert(position, window.handle);
}

void MemoryDesktop::setTopmost(WindowHandle window, bool topmost) {
    Window* w = find(window);
    if (!w) return;
    w->topmost = topmost;
    // Re-inserting places the window at the front of its new band: the topmost band when set, the
    // normal band when cleared.
    raiseWindow(window);
}

void MemoryDesktop::raiseWindow(WindowHandle window) {
    Window* w = find(window);
    if (!w) return;
    auto& siblings = siblingsOf(*w);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    insertInFront(*w);
}

void MemoryDesktop::lowerWindow(WindowHandle window) {
    Window* w = find(window);
    if (!w) return;
    auto& siblings = siblingsOf(*w);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    // A normal window goes to the very end; a topmost one goes only to the end of the topmost
    // band, just before the first normal sibling.
    auto position = siblings.end();
    if (w->topmost) {
        position = siblings.begin();
        while (position != siblings.end() && find(*position)->topmost) ++position;
    }
    siblings.insert(position, window);
}

void MemoryDesktop::setFill(WindowHandle window, Bgr fill) {
    if (Window* w = find(window)) w->fill = fill;
}

void MemoryDesktop::setContent(WindowHandle window, std::shared_ptr<WindowContent> content) {
    if (Window* w = find(window)) w->content = std::move(content);
}

void MemoryDesktop::setUserButton(MouseButton button, bool down) { buttonDown_[buttonIndex(button)] = down; }

void MemoryDesktop::setCursorDirect(Point screen) {
    cursor_ = {std::clamp(screen.x, 0, screen_.width - 1), std::clamp(screen.y, 0, screen_.height - 1)};
}

std::vector<InputRecord> MemoryDesktop::clicks() const {
    std::vector<InputRecord> out;
    for (const InputRecord& r : inputLog_) {
        if (r.kind == InputRecord::Kind::ButtonDown && !r.dropped) out.push_back(r);
    }
    return out;
}

void MemoryDesktop::advance(std::uint32_t milliseconds) {
    // The counter wraps at 2^32 like a real 32-bit tick count, and the listener sees the wrapped
    // value.
    tick_ += milliseconds;
    if (tickListener_) tickListener_(tick_);
}

LocalDateTime MemoryDesktop::localTime() const {
    using namespace std::chrono;
    // The base fields become milliseconds since the epoch through sys_days with no time zone
    // involved, so local time is plain calendar arithmetic on the base.
    const sys_days day = year_month_day{year{timeBase_.year}, month{static_cast<unsigned>(timeBase_.month)},
                                        std::chrono::day{static_cast<unsigned>(timeBase_.day)}};
    const milliseconds base = duration_cast<milliseconds>(day.time_since_epoch()) + hours{timeBase_.hour} +
                              minutes{timeBase_.minute} + seconds{timeBase_.second} +
                              milliseconds{timeBase_.millisecond};
    // Unsigned subtraction keeps the elapsed time right across one wrap of tick_; by default both
    // ticks start equal, so the base time is reported until the clock advances.
    const milliseconds now = base + milliseconds{static_cast<std::uint32_t>(tick_ - timeBaseTick_)};
    const sys_days nowDay = floor<days>(sys_time<milliseconds>{now});
    const year_month_day ymd{nowDay};
    // The time of day is split by successive subtraction. Example: rest 45296789 ms gives 12 h,
    // then 34 min, 56 s and 789 ms.
    milliseconds rest = now - duration_cast<milliseconds>(nowDay.time_since_epoch());
    LocalDateTime t;
    t.year = static_cast<int>(ymd.year());
    t.month = static_cast<std::int32_t>(static_cast<unsigned>(ymd.month()));
    t.day = static_cast<std::int32_t>(static_cast<unsigned>(ymd.day()));
    t.hour = static_cast<std::int32_t>(duration_cast<hours>(rest).count());
    rest -= hours{t.hour};
    t.minute = static_cast<std::int32_t>(duration_cast<minutes>(rest).count());
    rest -= minutes{t.minute};
    t.second = static_cast<std::int32_t>(duration_cast<seconds>(rest).count());
    rest -= seconds{t.second};
    t.millisecond = static_cast<std::int32_t>(rest.count());
    return t;
}

// ---- window queries ----

std::optional<ScreenRect> MemoryDesktop::windowRect(WindowHandle window) const {
    if (window == kDesktop) return ScreenRect{0, 0, screen_.width, screen_.height};
    const Window* w = find(window);
    if (!w) return std::nullopt;
    return w->outer;
}

std::vector<WindowHandle> MemoryDesktop::topLevelWindows() const { return topLevel_; }

// Depth-first pre-order: each child is followed at once by its own descendants, with siblings
// front to back.
void MemoryDesktop::collectDescendants(const Window& window, std::vector<WindowHandle>& out) const {
    for (WindowHandle child : window.children) {
        out.push_back(child);
        collectDescendants(*find(child), out);
    }
}

std::vector<WindowHandle> MemoryDesktop::descendantWindows(WindowHandle parent) const {
    std::vector<WindowHandle> out;
    if (parent == kDesktop) {
        // For the desktop, top-level windows act as its children, so the result starts with the
        // frontmost top-level window.
        for (WindowHandle top : topLevel_) {
            out.push_back(top);
            collectDescendants(*find(top), out);
        }
    } else if (const Window* w = find(parent)) {
        collectDescendants(*w, out);
    }
    return out;
}

bool MemoryDesktop::isWindow(WindowHandle window) const { return window == kDesktop || find(window) != nullptr; }

// True only when the window and every ancestor have visible set; unlike shown, this does not test
// minimised.
bool MemoryDesktop::isVisible(WindowHandle window) const {
    if (window == kDesktop) return true;
    const Window* w = find(window);
    while (w) {
        if (!w->visible) return false;
        if (w->parent == kNoWindow) return true;
        w = find(w->parent);
    }
    return false;
}

bool MemoryDesktop::isMaximised(WindowHandle window) const {
    const Window* w = find(window);
    return w && w->maximised;
}

bool MemoryDesktop::isMinimised(WindowHandle window) const {
    const Window* w = find(window);
    return w && w->minimised;
}

bool MemoryDesktop::shown(const Window& window) const {
    const Window* w = &window;
    while (w) {
        if (!w->visible || w->minimised) return false;
        if (w->parent == kNoWindow) return true;
        w = find(w->parent);
    }
    return false;
}

std::string MemoryDesktop::className(WindowHandle window) const {
    if (window == kDesktop) return "#32769";
    const Window* w = find(window);
    return w ? w->className : std::string();
}

std::string MemoryDesktop::windowTitle(WindowHandle window) const {
    const Window* w = find(window);
    return w ? w->title : std::string();
}

WindowHandle MemoryDesktop::parentWindow(WindowHandle window) const {
    const Window* w = find(window);
    if (!w) return kNoWindow;
    // Top-level windows store kNoWindow but report kDesktop, which is where TopLevelWindow stops
    // climbing.
    return w->parent == kNoWindow ? kDesktop : w->parent;
}

WindowHandle MemoryDesktop::topLevelOf(WindowHandle window) const {
    const Window* w = find(window);
    while (w && w->parent != kNoWindow) w = find(w->parent);
    return w ? w->handle : kNoWindow;
}

// Descends into the frontmost visible, non-minimised child that contains the point; the ancestors
// were checked on the way down. With no such child, the window itself is the answer.
WindowHandle MemoryDesktop::deepestAt(const Window& window, Point screen) const {
    for (WindowHandle childHandle : window.children) {
        const Window& child = *find(childHandle);
        if (child.visible && !child.minimised && PointInRegion(pixelsOf(child.outer), screen)) return deepestAt(child, screen);
    }
    return window.handle;
}

WindowHandle MemoryDesktop::windowFromPoint(Point screen) const {
    for (WindowHandle handle : topLevel_) {
        const Window& w = *find(handle);
        if (shown(w) && PointInRegion(pixelsOf(w.outer), screen)) return deepestAt(w, screen);
    }
    return kDesktop;
}

WindowHandle MemoryDesktop::foregroundWindow() const { return foreground_; }

bool MemoryDesktop::setForegroundWindow(WindowHandle window) {
    // Any window of a tree is accepted; the foreground becomes its top-level window, which is also
    // raised.
    if (!foregroundAllowed_) return false;
    const WindowHandle top = topLevelOf(window);
    if (top == kNoWindow) return false;
    foreground_ = top;
    raiseWindow(top);
    return true;
}

bool MemoryDesktop::resizeWindow(WindowHandle window, std::int32_t width, std::int32_t height) {
    Window* w = find(window);
    if (!w) return false;
    // Every call adds one; the nested calls for stretched children and the call from setWindowRect
    // each take theirs back, so only direct interface calls count.
    ++resizeCount_;
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Each stretched child gets the same size change, which keeps its right and bottom margins.
    // Example: a parent 800 wide grown to 1000 turns a 780-wide stretched child into 980.
    const std::int32_t dw = width - (w->outer.right - w->outer.left);
    const std::int32_t dh = height - (w->outer.bottom - w->outer.top);
    w->outer.right = w->outer.left + width;
    w->outer.bottom = w->outer.top + height;
    const std::vector<WindowHandle> children = w->children;
    for (WindowHandle childHandle : children) {
        Window* child = find(childHandle);
        if (!child->stretch) continue;
        const ScreenRect r = child->outer;
        resizeWindow(childHandle, r.right - r.left + dw, r.bottom - r.top + dh);
        --resizeCount_;
    }
    return true;
}

// ---- pixels ----

void MemoryDesktop::paintTree(const Window& window, const Region& clip, const Region& region, PixelBitmap& out) const {
    if (!window.visible || window.minimised) return;
    // clip is the part of the screen left by the ancestors; each child is clipped to its parent's
    // visible part, and the copy is clipped to region.
    const std::optional<Region> visible = clipRegion(pixelsOf(window.outer), clip);
    const std::optional<Region> wanted = visible ? clipRegion(*visible, region) : std::nullopt;
    if (!wanted) return;
    const std::int32_t width = window.outer.right - window.outer.left;
    const std::int32_t height = window.outer.bottom - window.outer.top;
    // A fresh bitmap in the fill colour is built at every paint, and the content draws on it in
    // window coordinates.
    PixelBitmap pixels(width, height, window.fill);
    if (window.content) window.content->paint(pixels);
    // A content that changed the bitmap's size is ignored rather than read out of bounds.
    if (pixels.width() == width && pixels.height() == height) {
        for (std::int32_t y = wanted->top; y <= wanted->bottom; ++y) {
            // Source rows and columns are shifted from screen to window coordinates and
            // destination ones from screen to region coordinates, at three bytes per pixel.
            const std::uint8_t* src = pixels.row(y - window.outer.top) + static_cast<std::size_t>(wanted->left - window.outer.left) * 3;
            std::uint8_t* dst = out.row(y - region.top) + static_cast<std::size_t>(wanted->left - region.left) * 3;
            std::copy(src, src + static_cast<std::size_t>(wanted->width()) * 3, dst);
        }
    }
    // Children are painted back to front so the frontmost ends up on top, even when this window's
    // own pixels were skipped.
    for (auto it = window.children.rbegin(); it != window.children.rend(); ++it) {
        paintTree(*find(*it), *visible, region, out);
    }
}

bool MemoryDesktop::copyScreen(const Region& region, PixelBitmap& out) {
    // A bitmap of the right size is reused; what lies off the screen is black.
    if (out.width() == region.width() && out.height() == region.height()) {
        std::fill(out.bytes().begin(), out.bytes().end(), std::uint8_t{0});
    } else {
        out = PixelBitmap(region.width(), region.height(), Bgr{});
    }
    if (out.empty()) return false;
    const Region screenPixels = originRegion(screen_.width, screen_.height);
    if (const std::optional<Region> onScreen = clipRegion(region, screenPixels)) {
        // One row of background bytes in blue, green, red order is built once and copied into
        // every on-screen row.
        std::vector<std::uint8_t> line;
        for (std::int32_t x = onScreen->left; x <= onScreen->right; ++x) {
            line.insert(line.end(), {background_.blue, background_.green, background_.red});
        }
        for (std::int32_t y = onScreen->top; y <= onScreen->bottom; ++y) {
            std::copy(line.begin(), line.end(), out.row(y - region.top) + static_cast<std::size_t>(onScreen->left - region.left) * 3);
        }
    }
    // Top-level windows go back to front, from the end of topLevel_, so the frontmost is painted
    // last.
    for (auto it = topLevel_.rbegin(); it != topLevel_.rend(); ++it) paintTree(*find(*it), screenPixels, region, out);
    return true;
}

std::uint64_t MemoryDesktop::drawingMark() {
    if (!reportsDrawing_) return 0;
    PixelBitmap now = composeScreen();
    if (lastComposed_.width() == now.width() && lastComposed_.height() == now.height()) {
        std::optional<Region> changed;
        for (std::int32_t y = 0; y < now.height(); ++y) {
            // Unchanged rows are skipped with one comparison each; only rows that differ are
            // scanned pixel by pixel.
            if (std::equal(now.row(y), now.row(y) + now.stride(), lastComposed_.row(y))) continue;
            for (std::int32_t x = 0; x < now.width(); ++x) {
                if (now.at(x, y) == lastComposed_.at(x, y)) continue;
                const Region pixel{x, y, x, y};
                // All changed pixels merge into one bounding rectangle, so two small changes in
                // opposite corners count as nearly the whole screen drawn.
                changed = changed ? boundingRegion(*changed, pixel) : pixel;
            }
        }
        if (changed) drawings_.add(*changed);
    } else {
        // The first look: whatever was marked before may have changed anywhere.
        drawings_.add({0, 0, now.width() - 1, now.height() - 1});
    }
    lastComposed_ = std::move(now);
    return drawings_.mark();
}

std::optional<Region> MemoryDesktop::drawnWithin(std::uint64_t mark, const Region& region) {
    if (!reportsDrawing_) return region;
    return drawings_.drawnWithin(mark, region);
}

PixelBitmap MemoryDesktop::composeScreen() const {
    PixelBitmap out;
    // copyScreen changes no member of the desktop, only out, which the const_cast relies on.
    const_cast<MemoryDesktop*>(this)->copyScreen({0, 0, screen_.width - 1, screen_.height - 1}, out);
    return out;
}

// ---- input ----

void MemoryDesktop::record(InputRecord::Kind kind, MouseButton button, VirtualKey key, WindowHandle window) {
    InputRecord r;
    r.kind = kind;
    r.button = button;
    r.key = key;
    r.screen = cursor_;
    r.window = window;
    // kDesktop is not in the map, so topLevelOf would give kNoWindow for it; the desktop is
    // therefore its own top level.
    r.topLevel = window == kDesktop ? kDesktop : topLevelOf(window);
    if (const std::optional<ScreenRect> outer = windowRect(window)) {
        r.windowPoint = {cursor_.x - outer->left, cursor_.y - outer->top};
    }
    r.tick = tick_;
    inputLog_.push_back(r);
}

bool MemoryDesktop::injectMouseMove(Point screen) {
    if (inputRefused_) return false;
    setCursorDirect(screen);
    const WindowHandle target = windowFromPoint(cursor_);
    record(InputRecord::Kind::Move, MouseButton::Left, VirtualKey::Control, target);
    // The content that owns the window under the cursor (the window itself or an ancestor) hears the move.
    for (const Window* w = find(target); w; w = w->parent == kNoWindow ? nullptr : find(w->parent)) {
        if (w->content) {
            std::shared_ptr<WindowContent> content = w->content;
            content->mouseMove({cursor_.x - w->outer.left, cursor_.y - w->outer.top});
            break;
        }
    }
    return true;
}

InputDevice::Guarded MemoryDesktop::injectMouseMoveFrom(Point expected, Point screen) {
    // The cursor must match exactly; any other position sends nothing and records nothing.
    if (cursor_ != expected) return Guarded::kPointerElsewhere;
    return injectMouseMove(screen) ? Guarded::kSent : Guarded::kRefused;
}

InputDevice::Guarded MemoryDesktop::injectMouseButtonAt(Point expected, MouseButton button, bool down) {
    if (cursor_ != expected) return Guarded::kPointerElsewhere;
    return injectMouseButton(button, down) ? Guarded::kSent : Guarded::kRefused;
}

bool MemoryDesktop::injectMouseButton(MouseButton button, bool down) {
    if (inputRefused_) return false;
    bool& state = buttonDown_[buttonIndex(button)];
    const WindowHandle target = windowFromPoint(cursor_);
    record(down ? InputRecord::Kind::ButtonDown : InputRecord::Kind::ButtonUp, button, VirtualKey::Control, target);
    // The repeated press is logged and marked dropped, reported as sent, but changes no state,
    // activates nothing and reaches no content.
    if (down && state) {
        inputLog_.back().dropped = true;
        return true;
    }
    state = down;
    // Activation comes before the content hears the press, so the content already sees its window
    // in front; presses on the desktop activate nothing.
    if (down && clickActivates_ && target != kDesktop) {
        const WindowHandle top = topLevelOf(target);
        foreground_ = top;
        raiseWindow(top);
    }
    // Only the nearest content up the parent chain hears the event; contents further out never do.
    for (const Window* w = find(target); w; w = w->parent == kNoWindow ? nullptr : find(w->parent)) {
        if (w->content) {
            // Held by value: the content may destroy or replace its window while it handles the event.
            std::shared_ptr<WindowContent> content = w->content;
            content->mouseButton(button, down, {cursor_.x - w->outer.left, cursor_.y - w->outer.top});
            break;
        }
    }
    return true;
}

void MemoryDesktop::injectKey(VirtualKey key, bool down) {
    // Keys go to the foreground window whatever lies under the cursor and are never refused; with
    // no foreground window they are still logged.
    const WindowHandle target = foreground_;
    InputRecord r;
    r.kind = down ? InputRecord::Kind::KeyDown : InputRecord::Kind::KeyUp;
    r.key = key;
    r.screen = cursor_;
    r.window = target;
    r.topLevel = target;
    r.tick = tick_;
    inputLog_.push_back(r);
    // Only the content on the foreground window itself hears the key; unlike mouse events, no
    // other window in its tree is searched.
    const Window* w = find(target);
    if (w && w->content) {
        std::shared_ptr<WindowContent> content = w->content;
        content->key(key, down);
    }
}

bool MemoryDesktop::isPhysicalButtonDown(MouseButton button) const {
    // One slot per physical button, shared by the user's presses and injected ones; callers such
    // as IsMouseButtonDown apply the swap.
    return buttonDown_[buttonIndex(button)];
}
