#include "platform/x11/X11Capture.h"

// Xutil.h names its region type Region, like our geometry type: rename it while it loads.
#define Region XlibRegion
#include <X11/Xutil.h>
#undef Region
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>

#include "imaging/BgrxRepack.h"
#include "imaging/ScreenSource.h"

namespace {

int shift(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// The usual 32-bit TrueColor layout, stored as B, G, R, pad in memory: a plain repacking.
bool isPackedBgrx(const XImage* image) {
    return image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xFF0000 &&
           image->green_mask == 0x00FF00 && image->blue_mask == 0x0000FF;
}

// Row y of an XImage as 24-bit BGR pixels.
void convertRow(XImage* image, int y, std::uint8_t* dst) {
    if (isPackedBgrx(image)) {
        repackBgrxRow(reinterpret_cast<const std::uint8_t*>(image->data) +
                          static_cast<std::size_t>(y) * static_cast<std::size_t>(image->bytes_per_line),
                      dst, image->width);
        return;
    }
    const int rs = shift(image->red_mask), gs = shift(image->green_mask), bs = shift(image->blue_mask);
    const unsigned long rm = image->red_mask >> rs, gm = image->green_mask >> gs, bm = image->blue_mask >> bs;
    const auto scale = [](unsigned long v, unsigned long max) -> std::uint8_t {
        return max ? static_cast<std::uint8_t>(v * 255 / max) : 0;
    };
    for (int x = 0; x < image->width; ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        dst[0] = scale((p >> bs) & bm, bm);
        dst[1] = scale((p >> gs) & gm, gm);
        dst[2] = scale((p >> rs) & rm, rm);
        dst += 3;
    }
}

// Copies an XImage into the bitmap at (dx, dy).
void convertImage(XImage* image, PixelBitmap& out, std::int32_t dx, std::int32_t dy) {
    for (int y = 0; y < image->height; ++y) convertRow(image, y, out.row(dy + y) + static_cast<std::size_t>(dx) * 3);
}

}  // namespace

X11Capture::X11Capture(const X11Connection& connection) : x_(connection) {
    if (x_.connected()) setUpSharedMemory();
}

X11Capture::~X11Capture() {
    if (shmBytes_ != 0) {
        XShmDetach(x_.display(), &shm_);
        XSync(x_.display(), False);
    }
    if (shm_.shmaddr && shm_.shmaddr != reinterpret_cast<char*>(-1)) shmdt(shm_.shmaddr);
}

void X11Capture::setUpSharedMemory() {
    Display* display = x_.display();
    int major = 0, minor = 0;
    Bool pixmaps = False;
    // Asked first, so that a server without the extension gets no complaint from Xlib.
    if (!XShmQueryExtension(display) || !XShmQueryVersion(display, &major, &minor, &pixmaps)) return;
    const std::size_t bytes = static_cast<std::size_t>(DisplayWidth(display, x_.screen())) *
                              static_cast<std::size_t>(DisplayHeight(display, x_.screen())) * 4;
    shm_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (shm_.shmid < 0) return;
    shm_.shmaddr = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
    if (shm_.shmaddr == reinterpret_cast<char*>(-1)) {
        shmctl(shm_.shmid, IPC_RMID, nullptr);
        shm_.shmaddr = nullptr;
        return;
    }
    shm_.readOnly = False;
    const bool attached = x_.checked([&] { XShmAttach(display, &shm_); });
    // Marked for removal now; the segment lives until both sides have detached.
    shmctl(shm_.shmid, IPC_RMID, nullptr);
    if (!attached) {
        shmdt(shm_.shmaddr);
        shm_.shmaddr = nullptr;
        return;
    }
    shmBytes_ = bytes;
    shmAvailable_ = true;
}

std::optional<Region> X11Capture::screenPart(const Region& region) const {
    // Both capture calls fail for rectangles that leave the root window.
    return clipRegion(region,
                      originRegion(DisplayWidth(x_.display(), x_.screen()), DisplayHeight(x_.display(), x_.screen())));
}

template <typename Use>
bool X11Capture::captureArea(const Region& area, Use&& use) {
    Display* display = x_.display();
    const auto width = static_cast<unsigned>(area.width());
    const auto height = static_cast<unsigned>(area.height());
    if (shmAvailable_ && static_cast<std::size_t>(width) * height * 4 <= shmBytes_) {
        Visual* visual = DefaultVisual(display, x_.screen());
        const int depth = DefaultDepth(display, x_.screen());
        XImage* image =
            XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &shm_, width, height);
        if (image) {
            bool ok = false;
            if (static_cast<std::size_t>(image->bytes_per_line) * height <= shmBytes_) {
                image->data = shm_.shmaddr;
                ok = XShmGetImage(display, x_.root(), image, area.left, area.top, AllPlanes) != 0;
                if (ok) use(image);
            }
            // The segment belongs to us, not to the image header.
            image->data = nullptr;
            image->obdata = nullptr;
            XDestroyImage(image);
            if (ok) return true;
        }
    }
    XImage* image = XGetImage(display, x_.root(), area.left, area.top, width, height, AllPlanes, ZPixmap);
    if (!image) return false;
    use(image);
    XDestroyImage(image);
    return true;
}

bool X11Capture::copyScreen(const Region& region, PixelBitmap& out) {
    // A bitmap of the right size is reused: repeated copies of one rectangle allocate nothing.
    const bool sized = out.width() == region.width() && out.height() == region.height();
    if (!sized) out = PixelBitmap(region.width(), region.height(), Bgr{});
    const auto blacken = [&out, sized] {
        if (sized) std::fill(out.bytes().begin(), out.bytes().end(), std::uint8_t{0});
    };
    if (out.empty() || !x_.connected()) {
        blacken();
        return false;
    }
    // The part on the screen is copied, the rest left black.
    const std::optional<Region> shown = screenPart(region);
    if (shown != region) blacken();
    if (!shown) return true;
    const auto convert = [&out, dx = shown->left - region.left, dy = shown->top - region.top](XImage* image) {
        convertImage(image, out, dx, dy);
    };
    if (captureArea(*shown, convert)) return true;
    blacken();
    return false;
}

std::optional<bool> X11Capture::refreshScreen(const Region& region, PixelBitmap& target, Point at) {
    if (!x_.connected()) return std::nullopt;
    bool changed = false;
    // What lies off the screen is black, as in a plain copy.
    const std::optional<Region> shown = screenPart(region);
    if (shown != region) {
        std::vector<std::uint8_t>& black = refreshRow_;
        black.assign(static_cast<std::size_t>(region.width()) * 3, 0);
        for (std::int32_t y = region.top; y <= region.bottom; ++y) {
            std::uint8_t* row = target.row(at.y + y - region.top) + static_cast<std::size_t>(at.x) * 3;
            if (!shown || y < shown->top || y > shown->bottom) {
                changed = copyIfChanged(black.data(), row, black.size()) || changed;
                continue;
            }
            const auto leftBytes = static_cast<std::size_t>(shown->left - region.left) * 3;
            const auto rightBytes = static_cast<std::size_t>(region.right - shown->right) * 3;
            changed = copyIfChanged(black.data(), row, leftBytes) || changed;
            changed = copyIfChanged(black.data(), row + black.size() - rightBytes, rightBytes) || changed;
        }
        if (!shown) return changed;
    }
    // Each row is converted into a scratch row and compared with the target's while both are in
    // the cache: an unchanged screen costs one pass over the pixels and writes nothing.
    std::vector<std::uint8_t>& row = refreshRow_;
    row.resize(static_cast<std::size_t>(shown->width()) * 3);
    const Point to{at.x + shown->left - region.left, at.y + shown->top - region.top};
    const auto compare = [&](XImage* image) {
        for (int y = 0; y < image->height; ++y) {
            convertRow(image, y, row.data());
            std::uint8_t* dst = target.row(to.y + y) + static_cast<std::size_t>(to.x) * 3;
            changed = copyIfChanged(row.data(), dst, row.size()) || changed;
        }
    };
    if (!captureArea(*shown, compare)) return std::nullopt;
    return changed;
}

std::uint64_t X11Capture::drawingMark() {
    X11EventWatch* events = x_.events();
    if (!events) return 0;
    events->absorb();
    return events->drawingMark();
}

std::optional<Region> X11Capture::drawnWithin(std::uint64_t mark, const Region& region) const {
    const X11EventWatch* events = x_.events();
    if (!events) return region;
    return events->drawnWithin(mark, region);
}
